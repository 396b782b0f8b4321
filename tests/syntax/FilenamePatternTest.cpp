/*
 * Tests FilenamePattern: Translate turns a filename glob into an anchored regular expression,
 * Compile builds a matcher or returns nothing for a bad expression, and Match gives zero or more
 * on a match, -1 on no match and less than -1 when matching fails.
 */
#include "syntax/FilenamePattern.h"

#include <gtest/gtest.h>

namespace {

TEST(FilenamePattern, Translates) {
    // Only '*' becomes '.*' and '.' is escaped, while '?' and brackets pass through, so "a?.txt"
    // gives "^a?\.txt$", where '?' makes the 'a' optional.
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"*.c", "^.*\\.c$"},
        {"Makefile", "^Makefile$"},
        {"*.[ch]pp", "^.*\\.[ch]pp$"},
        {"a?.txt", "^a?\\.txt$"},
        {"", "^$"},
    };
    for (const auto& [pattern, expected] : rows)
        EXPECT_EQ(FilenamePattern::Translate(pattern), expected) << pattern;
}

TEST(FilenamePattern, MatchesWholeNamesWithoutRegardToCase) {
    struct Row {
        std::string_view pattern;
        std::string_view name;
        bool matches;
    };
    // The anchors reject "main.cpp" and "Makefile.am", and the escaped dot rejects "mainxc".
    const Row rows[] = {
        {"*.c", "main.c", true},
        {"*.c", "main.C", true},
        {"*.H", "x.h", true},
        {"*.c", "main.cpp", false},
        {"*.c", "mainxc", false},
        {"Makefile", "makefile", true},
        {"Makefile", "MAKEFILE", true},
        {"Makefile", "Makefile.am", false},
        {"Makefile", "GNUmakefile", false},
        {"*.[ch]", "a.h", true},
        {"*.[ch]", "a.o", false},
        {"CMakeLists.txt", "cmakelists.txt", true},
    };
    for (const Row& row : rows) {
        const std::optional<FilenamePattern> pattern = FilenamePattern::Compile(row.pattern);
        ASSERT_TRUE(pattern) << row.pattern;
        EXPECT_EQ(pattern->Match(row.name) >= 0, row.matches) << row.pattern << " " << row.name;
    }
}

TEST(FilenamePattern, RejectsInvalidExpressions) {
    for (const std::string_view pattern : {"[a", "(x", "x)", "a{2,1}"})
        EXPECT_FALSE(FilenamePattern::Compile(pattern)) << pattern;
}

TEST(FilenamePattern, RunawayBacktrackingFailsInsteadOfStalling) {
    // Nested repetition over a long name would take ages to fail; the match limit stops it with
    // an error, which is neither a match nor a plain "no match".
    const std::optional<FilenamePattern> pattern = FilenamePattern::Compile("(a|aa)+(a|aa)+[bc]");
    ASSERT_TRUE(pattern);
    // 200 a's with no closing b or c.
    const int result = pattern->Match(std::string(200, 'a'));
    EXPECT_LT(result, -1);
}

} // namespace
