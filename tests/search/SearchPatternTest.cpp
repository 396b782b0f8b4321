#include "search/SearchPattern.h"

#include <gtest/gtest.h>

namespace {

struct CompileCase {
    const char* text;
    bool regex;
    bool matchCase;
    const char* subject;
    int expectedStart; // -1: no match
};

class CompileSearchPatternTest : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CompileSearchPatternTest, FindsWhatTheTicksMean) {
    const CompileCase& c = GetParam();
    SearchOptions options;
    options.regex = c.regex;
    options.matchCase = c.matchCase;
    std::string message;
    auto pattern = CompileSearchPattern(c.text, options, &message);
    ASSERT_TRUE(pattern) << message;
    MatchVector vector{};
    // The search starts at offset 0 with room for 30 ints, and only the first match's start is
    // compared.
    const int found = FindRegexMatch(*pattern, c.subject, 0, vector.data(), 30, false);
    EXPECT_EQ(found > 0 ? vector[0] : -1, c.expectedStart) << c.text << " in " << c.subject;
}

// "a.b" matches literally at 4 without regex and at 0 with it. Every metacharacter stays literal
// without regex. "ABC" finds "abc" only when case is ignored.
INSTANTIATE_TEST_SUITE_P(Table, CompileSearchPatternTest,
                         ::testing::Values(CompileCase{"a.b", false, true, "axb a.b", 4},
                                           CompileCase{"a.b", true, true, "axb a.b", 0},
                                           CompileCase{"(x", false, true, "y(x", 1},
                                           CompileCase{"^[]()?{$.*+|\\", false, true,
                                                       "q^[]()?{$.*+|\\", 1},
                                           CompileCase{"ABC", false, false, "xabc", 1},
                                           CompileCase{"ABC", false, true, "xabc", -1},
                                           CompileCase{"a+", true, false, "bAA", 1}));

TEST(CompileSearchPattern, ABadExpressionSaysWhyAndWhere) {
    SearchOptions options;
    options.regex = true;
    std::string message;
    // "ab(c" does not compile. The message must begin with the given prefix and the offset 4,
    // which is the length of the text.
    EXPECT_FALSE(CompileSearchPattern("ab(c", options, &message));
    EXPECT_EQ(message.rfind("Regular expression compilation failed at offset 4: ", 0), 0u)
        << message;
}

struct ExpandCase {
    const char* replacement;
    const char* expected;
    const char* error; // "" when none
};

class ExpandReplacementTest : public ::testing::TestWithParam<ExpandCase> {};

// Subject "key=value" matched by "(\w+)=(\w+)(x)?": group 3 takes no part.
TEST_P(ExpandReplacementTest, ExpandsReferencesOverTheMatch) {
    const ExpandCase& c = GetParam();
    const std::string subject = "key=value";
    // The pairs are the whole match 0..9, group 1 at 0..3 ("key"), group 2 at 4..9 ("value") and
    // group 3 unset at -1,-1, with 4 pairs counted.
    const int vector[] = {0, 9, 0, 3, 4, 9, -1, -1};
    std::string error;
    EXPECT_EQ(ExpandReplacement(c.replacement, subject, vector, 4, &error), c.expected)
        << c.replacement;
    EXPECT_EQ(error, c.error);
}

// "\01" reads as group 1. References too large to fit in 32 bits are reported with their full
// digits. A reference past the groups adds nothing to the output but keeps the text around it, so
// "x\4y" becomes "xy".
INSTANTIATE_TEST_SUITE_P(
    Table, ExpandReplacementTest,
    ::testing::Values(
        ExpandCase{"\\2:\\1", "value:key", ""}, ExpandCase{"[\\0]", "[key=value]", ""},
        ExpandCase{"a\\\\b", "a\\b", ""}, ExpandCase{"\\n\\t", "\\n\\t", ""},
        ExpandCase{"end\\", "end\\", ""}, ExpandCase{"<\\3>", "<>", ""},
        ExpandCase{"\\01", "key", ""},
        ExpandCase{"x\\4y", "xy",
                   "Regular expression didn't capture enough substrings for \\4 to be valid"},
        ExpandCase{
            "\\2147483648", "",
            "Regular expression didn't capture enough substrings for \\2147483648 to be valid"},
        ExpandCase{
            "\\4294967296!", "!",
            "Regular expression didn't capture enough substrings for \\4294967296 to be valid"}));

} // namespace
