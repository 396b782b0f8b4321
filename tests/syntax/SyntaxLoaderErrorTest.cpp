// Broken syntax files: each problem is shown with the file name and line, the bad line or pattern
// is left out, and the rest of the file still counts.
#include "SyntaxTestHelpers.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_view_literals;

struct BrokenCase {
    const char* what;
    std::string_view syntax;
    // Message-box texts in the order they must appear; an empty list means the file must load
    // without showing any message.
    std::vector<std::string> messages;
    // A line coloured afterwards, to show what the rest of the file still did.
    std::string_view probe;
    // Must have exactly probe.size() letters, because ColourMask makes one letter per byte of the
    // coloured line.
    std::string_view mask;
};

std::string LineError(int line) {
    return "Syntax file 'bad.syn' contains an error on line " + std::to_string(line);
}

const BrokenCase kBrokenCases[] = {
    {"unknown setting", "Colourfulness 3\nLineComment //\n", {LineError(1)}, "a // b", "..cccc"},
    {"setting without a value",
     "TabSize\nTabSize =  \nLineComment //\n",
     {LineError(1), LineError(2)},
     "a // b",
     "..cccc"},
    {"setting with a value that is not a number",
     "TabSize four\nLineComment //\n",
     {LineError(1)},
     "a // b",
     "..cccc"},
    {"marker without a value",
     "LineComment\nBlockCommentStart =\nLineComment ;\n",
     {LineError(1), LineError(2)},
     "a ; /* b",
     "..cccccc"},
    {"delimiter of backslashes only",
     "MultilineString \\\\\nLineComment ;\n",
     {LineError(1)},
     "a ; b",
     "..ccc"},
    {"name and pattern without a value",
     "LanguageName\nFilenamePattern\nLineComment ;\n",
     {LineError(1), LineError(2)},
     "a ; b",
     "..ccc"},
    {"keyword block without an end",
     "LineComment ;\nkeywords\nint\nfloat\n",
     {LineError(2)},
     "int float ; x",
     "kkk.kkkkk.ccc"},
    {"empty and comment lines inside a keyword block",
     "keywords\nint\n\n# types\nfloat\nEndMarker\nLineComment ;\n",
     {LineError(3), LineError(4)},
     "int float ; x",
     "kkk.kkkkk.ccc"},
    {"invalid file-name pattern",
     "FilenamePattern [a\nFilenamePattern *.(c\nLineComment ;\n",
     {"PCRE couldn't compile the regular expression '^[a$'",
      "PCRE couldn't compile the regular expression '^.*\\.(c$'"},
     "a ; b",
     "..ccc"},
    {"NUL byte in a line",
     "Line\0Comment //\nLineComment ;\n"sv,
     {LineError(1)},
     "a // ; b",
     ".....ccc"},
    {"NUL byte in a keyword line",
     "keywords\nin\0t\nfor\nEndMarker\n"sv,
     {LineError(2)},
     "in for",
     "...kkk"},
    {"CR LF line ends are plain line ends",
     "LineComment ;\r\nkeywords\r\nint\r\nEndMarker\r\n",
     {},
     "int ; x",
     "kkk.ccc"},
};

// Runs the single test below once for each entry of kBrokenCases.
class BrokenSyntaxFile : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSyntaxFile, IsReportedAndTheRestLoads) {
    const BrokenCase& c = GetParam();
    // Installed before loading so that it captures every message the loader shows; its destructor
    // puts back the previous handler.
    RecordingMessageBox box;
    // The copy takes its length from the view, so embedded NUL bytes reach the loader.
    const auto language = SyntaxFileLoader::LoadText("bad.syn", std::string(c.syntax));
    // ASSERT rather than EXPECT, because the mask check below passes this language to the
    // highlighter.
    ASSERT_TRUE(language);
    EXPECT_EQ(box.Messages(), c.messages) << c.what;
    // A fresh start state, so only the markers the file still defined decide the probe's mask.
    HighlightState state;
    EXPECT_EQ(MaskOfLine(language.get(), c.probe, state), c.mask) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSyntaxFile, testing::ValuesIn(kBrokenCases));

// Unlike broken text, an unreadable file gives no language at all, and one message that names the
// path.
TEST(BrokenSyntaxFile, MissingFileIsReportedAndGivesNoLanguage) {
    RecordingMessageBox box;
    EXPECT_FALSE(SyntaxFileLoader::LoadFile("/nonexistent/folder/c.syn"));
    EXPECT_EQ(box.Messages(),
              std::vector<std::string>{
                  "Couldn't open syntax file '/nonexistent/folder/c.syn' for reading"});
}

TEST(BrokenSyntaxFile, SettingsTheStoreRejectsAreReported) {
    RecordingMessageBox box;
    PrefsManager prefs;
    const auto language = SyntaxFileLoader::LoadText(
        "bad.syn", "LanguageName L\nTabSize 40\nMainFontName Mono\nNoSuchSetting 1\nTabSize 3\n",
        &prefs);
    const std::vector<std::string> expected = {LineError(2), LineError(4)};
    EXPECT_EQ(box.Messages(), expected);
    // The clamped value was reported, and the later line replaced it.
    EXPECT_EQ(prefs.GetInt("TabSize", "L"), 3);
    // ASSERT first, so the dereference on the next line only runs when the preference was found.
    ASSERT_TRUE(language->FindPreference("MainFontName.L"));
    EXPECT_EQ(*language->FindPreference("MainFontName.L"), "Mono");
    // The rejected setting leaves no entry behind.
    EXPECT_FALSE(language->FindPreference("NoSuchSetting.L"));
}

} // namespace
