// Block comments and multi-line strings carried from line to line, and the state at the top of a
// view worked out from the lines above it.
#include "SyntaxTestHelpers.h"

#include <gtest/gtest.h>

namespace {

// A Python-style language: '#' starts a line comment, three double quotes open or close a string
// that may span lines, and "def" is the only keyword.
constexpr std::string_view kPythonLike = R"(LanguageName PythonLike
LineComment \#
MultilineString \"\"\"
keywords
def
EndMarker
)";

// One case of lines coloured in turn; masks[i] gives the expected colour letter for each byte of
// lines[i], as in SyntaxFormatTest.
struct StateCase {
    const char* what;
    std::string_view syntax;
    std::vector<std::string_view> lines;
    std::vector<std::string_view> masks;
};

const StateCase kStateCases[] = {
    {"block comment over lines",
     kCLikeSyntax,
     {"int a; /* open", "still int", "end */ int", "int"},
     {"kkk....ccccccc", "ccccccccc", "cccccc.kkk", "kkk"}},
    {"line comment hides a block start",
     kCLikeSyntax,
     {"// see /* here", "int"},
     {"cccccccccccccc", "kkk"}},
    {"line comment marker inside a block comment does not hide its end",
     kCLikeSyntax,
     {"/*", "// end */ int"},
     {"cc", "ccccccccc.kkk"}},
    {"reopened on the same line",
     kCLikeSyntax,
     {"/* a */ b /* c", "int", "*/ x /*", "int", "a */ b", "int"},
     {"ccccccc...cccc", "ccc", "cc...cc", "ccc", "cccc..", "kkk"}},
    {"line comment inside a block comment does not hide a later start",
     kCLikeSyntax,
     {"/* a // b */ c /* d", "int */"},
     {"cccccccccccc...cccc", "cccccc"}},
    {"block start inside a string",
     kCLikeSyntax,
     {"s = \"/*\"; int", "int"},
     {"....ssss..kkk", "kkk"}},
    // Stored lines still hold their tabs when the look-back reads them; a tab must separate there
    // just as the spaces it becomes do on screen.
    {"string after a tab", kCLikeSyntax, {"\t\"/*\"", "int"}, {".ssss", "kkk"}},
    {"block end inside a string inside a comment still ends it",
     kCLikeSyntax,
     {"/* \"*/\" int", "int"},
     {"cccccc..kkk", "kkk"}},
    {"multi-line string over lines",
     kPythonLike,
     {"x = \"\"\"doc", "def # not a comment", "end\"\"\" def", "def"},
     {"....ssssss", "sssssssssssssssssss", "ssssss.kkk", "kkk"}},
    {"comment marker inside a multi-line string does not hide its end",
     kPythonLike,
     {"\"\"\"", "# inside \"\"\" def", "def"},
     {"sss", "ssssssssssss.kkk", "kkk"}},
    {"two delimiters on one line leave the state",
     kPythonLike,
     {"a = \"\"\"x\"\"\" def", "def"},
     {"....sssssss.kkk", "kkk"}},
    {"delimiter after a line comment is ignored",
     kPythonLike,
     {"# \"\"\"", "def"},
     {"ccccc", "kkk"}},
    {"delimiter inside an ordinary string is not one",
     kPythonLike,
     {"s = '\"\"\"' # x", "def"},
     {"....sssss.ccc", "kkk"}},
    {"block comment masks multi-line delimiters",
     kCLikeSyntax,
     {"/* \"\"\"", "*/ int"},
     {"cccccc", "cc.kkk"}},
};

class CarriedState : public testing::TestWithParam<StateCase> {};

TEST_P(CarriedState, ColoursEachLine) {
    const StateCase& c = GetParam();
    const auto language = SyntaxFileLoader::LoadText("case.syn", std::string(c.syntax));
    // Starts outside any comment or string and is updated by each call, carrying an open block or
    // string to the next line.
    HighlightState state;
    for (size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(MaskOfLine(language.get(), c.lines[i], state), c.masks[i])
            << c.what << ", line " << i << ": " << c.lines[i];
}

// Starting a view at any line must give that line the state it has when every line above it is
// coloured in turn: colours must not change as lines scroll out of view.
TEST_P(CarriedState, LookBackAgreesWithColouring) {
    const StateCase& c = GetParam();
    const auto language = SyntaxFileLoader::LoadText("case.syn", std::string(c.syntax));
    const LineHighlighter highlighter(language.get());
    const LineFetcher fetch = [&](int i) { return c.lines[static_cast<size_t>(i)]; };
    HighlightState carried;
    std::vector<ColourRun> runs;
    for (size_t first = 0; first <= c.lines.size(); ++first) {
        EXPECT_EQ(highlighter.GetStartState(static_cast<int>(first), fetch), carried)
            << c.what << ", view starting at line " << first;
        if (first < c.lines.size())
            highlighter.ColourLine(c.lines[first], carried, runs);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CarriedState, testing::ValuesIn(kStateCases));

TEST(CarriedState, StartStateGivesTheColourOfTheFirstLine) {
    // A view starting inside a block comment or a multi-line string colours its first bytes as
    // comment or string.
    EXPECT_EQ((HighlightState{true, false}.GetColour()), TextColour::Comment);
    EXPECT_EQ((HighlightState{false, true}.GetColour()), TextColour::String);
    EXPECT_EQ(HighlightState{}.GetColour(), TextColour::Normal);
}

TEST(CarriedState, LookBackReachesTwoThousandLines) {
    const auto language = LoadCLike();
    const LineHighlighter highlighter(language.get());
    std::vector<std::string> lines(2100, "x");
    lines[50] = "/* opened here";
    std::vector<int> fetched;
    const LineFetcher fetch = [&](int i) {
        fetched.push_back(i);
        return std::string_view(lines[static_cast<size_t>(i)]);
    };
    // From 2050 the look-back starts at 2050 - 2000 = 50 and sees the opening; from 2051 it starts
    // at 51 and misses it.
    EXPECT_TRUE(highlighter.GetStartState(2050, fetch).inBlockComment);
    EXPECT_EQ(fetched.front(), 50);
    EXPECT_EQ(fetched.back(), 2049);
    EXPECT_EQ(fetched.size(), 2000u);
    fetched.clear();
    EXPECT_FALSE(highlighter.GetStartState(2051, fetch).inBlockComment);
    EXPECT_EQ(fetched.front(), 51);
}

TEST(CarriedState, NoLanguageOrTopLineFetchesNothing) {
    const auto language = LoadCLike();
    int calls = 0;
    const LineFetcher fetch = [&](int) {
        ++calls;
        return std::string_view("/*");
    };
    // Without a language, or at the top line, there is nothing to look back over, so the default
    // state comes without any fetch.
    EXPECT_EQ(LineHighlighter(nullptr).GetStartState(10, fetch), HighlightState{});
    EXPECT_EQ(LineHighlighter(language.get()).GetStartState(0, fetch), HighlightState{});
    EXPECT_EQ(calls, 0);
}

// The plain substring scans a language offers, as their own functions.
TEST(LineScans, BlockCommentChange) {
    const auto language = LoadCLike();
    const std::pair<std::string_view, int> rows[] = {
        {"// see /* here", 0}, {"// end */", -1}, {"/* a */ b /* c", 1}, {"*/ x /*", 1},
        {"a */ b", -1},        {"plain", 0},      {"/**/", -1},
    };
    for (const auto& [text, change] : rows)
        EXPECT_EQ(language->GetBlockCommentChange(text), change) << text;
    const auto noEnd = SyntaxFileLoader::LoadText("x", "BlockCommentStart /*\n");
    // With no BlockCommentEnd the change is 0 even for a start.
    EXPECT_EQ(noEnd->GetBlockCommentChange("/*"), 0);
}

TEST(LineScans, MultilineStringToggle) {
    // True when the line holds an odd number of delimiters before any line comment marker: five
    // quotes hold one full delimiter, six hold two.
    const auto language = LoadCLike();
    const std::pair<std::string_view, bool> rows[] = {
        {"\"\"\"", true},        {"\"\"\" x \"\"\"", false},
        {"// \"\"\"", false},    {"\"\"\" // \"\"\"", true},
        {"\"\"\"\"\"\"", false}, {"\"\"\"\"\"", true},
        {"none", false},
    };
    for (const auto& [text, toggles] : rows)
        EXPECT_EQ(language->TogglesMultilineString(text), toggles) << text;
}

} // namespace
