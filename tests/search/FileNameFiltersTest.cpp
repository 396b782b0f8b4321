#include "search/FileNameFilters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FilterCase {
    std::string filters;
    std::string name;
    bool passes;
};

class FileNameFiltersTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileNameFiltersTest, DecidesWhichNamesPass) {
    const FilterCase& c = GetParam();
    FileNameFilters filters;
    std::string warning;
    std::string error;
    ASSERT_TRUE(filters.Build(c.filters, &warning, &error)) << error;
    EXPECT_EQ(warning, "");
    EXPECT_EQ(filters.Matches(c.name), c.passes) << '"' << c.filters << "\" on " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileNameFiltersTest,
    ::testing::Values(
        // An empty box means every file.
        FilterCase{"", "main.c", true}, FilterCase{"", ".hidden", true},
        // Case-blind, and the whole name must match.
        FilterCase{"*.c", "main.c", true}, FilterCase{"*.c", "main.C", true},
        FilterCase{"*.c", "main.cpp", false}, FilterCase{"*.c", "main.c.orig", false},
        FilterCase{"*.C", "main.c", true}, FilterCase{"*.c", "mainxc", false},
        // Several globs, separated by runs of ':', ';', ',' and spaces.
        FilterCase{"*.c *.h", "a.h", true}, FilterCase{"*.c;;*.h", "a.h", true},
        FilterCase{"*.c, :*.h", "a.h", true}, FilterCase{"*.c *.h", "a.cpp", false},
        // Only separators: no glob at all, so nothing passes.
        FilterCase{" ;:,", "a.c", false},
        // Bracket expressions and '?' keep their pattern meaning.
        FilterCase{"*.[ch]", "x.h", true}, FilterCase{"*.[ch]", "x.o", false},
        FilterCase{"ab?c.txt", "ac.txt", true}, FilterCase{"ab?c.txt", "abc.txt", true},
        FilterCase{"ab?c.txt", "abbc.txt", false},
        // A glob with alternatives passes a name any whole alternative matches.
        FilterCase{"a|ab", "ab", true}, FilterCase{"Makefile", "makefile", true}));

TEST(FileNameFilters, ThePatternOfAGlob) {
    EXPECT_EQ(FileNameFilters::Translate("*.c"), ".*\\.c");
    EXPECT_EQ(FileNameFilters::Translate("[ch]?"), "[ch]?");
    // Not cut: a cut could leave half of "\\." at the end.
    EXPECT_EQ(FileNameFilters::Translate(std::string(998, '.')), [] {
        std::string dots;
        for (int i = 0; i < 998; ++i)
            dots += "\\.";
        return dots;
    }());
}

// A glob of 1,000 characters ends the list with a message; the globs before it still count.
TEST(FileNameFilters, AGlobOfAThousandCharactersEndsTheList) {
    for (const size_t length : {999u, 1000u}) {
        const std::string longGlob = std::string(length - 2, 'q') + ".c";
        FileNameFilters filters;
        std::string warning;
        std::string error;
        ASSERT_TRUE(filters.Build("*.h " + longGlob + " *.txt", &warning, &error)) << length;
        const bool tooLong = length == 1000;
        EXPECT_EQ(warning, tooLong ? "File name filter too long (1000 char limit)" : "") << length;
        EXPECT_EQ(filters.Count(), tooLong ? 1u : 3u) << length;
        EXPECT_TRUE(filters.Matches("a.h")) << length;
        EXPECT_EQ(filters.Matches("a.txt"), !tooLong) << length;
        EXPECT_EQ(filters.Matches(longGlob), !tooLong) << length;
    }
}

// A glob that is no pattern is a typing slip: it is named in the error and nothing passes.
TEST(FileNameFilters, AGlobThatDoesNotCompileIsAnError) {
    for (const char* text : {"?.txt", "*.c [ch", "a(b"}) {
        FileNameFilters filters;
        std::string warning;
        std::string error;
        EXPECT_FALSE(filters.Build(text, &warning, &error)) << text;
        EXPECT_NE(error.find("(glob was "), std::string::npos) << error;
        EXPECT_EQ(filters.Count(), 0u) << text;
        EXPECT_FALSE(filters.Matches("a.txt")) << text;
    }
    FileNameFilters filters;
    std::string error;
    filters.Build("*.c [ch", nullptr, &error);
    EXPECT_EQ(error, "File name filter doesn't compile (glob was [ch)");
}

} // namespace
