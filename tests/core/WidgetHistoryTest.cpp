/*
 * Checks the widget history store: how a "key = value" line becomes an integer, real or text
 * entry, case-insensitive key lookup, and texts making the round trip through SaveText and
 * LoadText. Further cases cover which line wins for a repeated key, the order entries are saved
 * in, the answers to GetInt commands, and saving to and loading from a file.
 */
#include "core/WidgetHistory.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

using Kind = WidgetHistory::Kind;

struct ParseCase {
    const char* line;
    std::optional<Kind> kind;
    int integer;                     // GetInt(key, -1)
    std::optional<std::string> text; // GetText(key)
};

TEST(WidgetHistoryTest, ReadsValuesOfEveryKind) {
    // A value is an integer only when it is an optional minus and digits; a trailing blank, a
    // second dot, an exponent or letters make it text. 99999999999 overflows int and reads as
    // INT_MAX. "-a\\nb" reads back with a real newline, while "a\\tb\\" keeps its backslashes.
    // Extra '=' and blanks after the first '=' are skipped, and comment or blank lines add no
    // entry.
    const ParseCase cases[] = {
        {"k = 42", Kind::Integer, 42, "42"},
        {"k=42", Kind::Integer, 42, "42"},
        {"k   =1", Kind::Integer, 1, "1"},
        {"k = -7", Kind::Integer, -7, "-7"},
        {"k = -", Kind::Text, -1, "-"},
        {"k = 2023-12-16", Kind::Text, -1, "2023-12-16"},
        {"k = 555-1234", Kind::Text, -1, "555-1234"},
        {"k = 12-", Kind::Text, -1, "12-"},
        {"k = 3.", Kind::Text, -1, "3."},
        {"k = .5", Kind::Text, -1, ".5"},
        {"k = 1e5", Kind::Text, -1, "1e5"},
        {"k = 7 ", Kind::Text, -1, "7 "},
        {"k = -0.25", Kind::Real, -1, "-0.25"},
        {"k = 99999999999", Kind::Integer, INT_MAX, "99999999999"},
        {"k = 3.5", Kind::Real, -1, "3.5"},
        {"k = 1.2.3", Kind::Text, -1, "1.2.3"},
        {"k = 12abc", Kind::Text, -1, "12abc"},
        {"k = -a\\nb", Kind::Text, -1, "-a\nb"},
        {"k = some words", Kind::Text, -1, "some words"},
        {"k =  = = spaced", Kind::Text, -1, "spaced"},
        {"k = a\\tb\\", Kind::Text, -1, "a\\tb\\"},
        {"k =", Kind::Text, -1, ""},
        {"k", Kind::Text, -1, ""},
        {"k = 1\r\n", Kind::Integer, 1, "1"},
        {"  k = 5", Kind::Integer, 5, "5"},
        {"# k = 1", std::nullopt, -1, std::nullopt},
        {"  # k = 1", std::nullopt, -1, std::nullopt},
        {"   ", std::nullopt, -1, std::nullopt},
    };
    for (const auto& c : cases) {
        WidgetHistory history;
        history.LoadText(c.line);
        // The line stores "k", and "K" still finds it.
        EXPECT_EQ(history.GetKind("K"), c.kind) << c.line;
        EXPECT_EQ(history.GetInt("k", -1), c.integer) << c.line;
        EXPECT_EQ(history.GetText("k"), c.text) << c.line;
    }
}

TEST(WidgetHistoryTest, HiddenFlagIsReadWithOrWithoutSpacesAroundTheEquals) {
    for (const char* line : {"DocViewManagerHidden = 1\n", "DocViewManagerHidden=1\n",
                             "DocViewManagerHidden= 1\r\n", "DocViewManagerHidden\t=\t1"}) {
        WidgetHistory history;
        history.LoadText(line);
        EXPECT_EQ(history.GetInt("DocViewManagerHidden", 0), 1) << line;
    }
}

TEST(WidgetHistoryTest, KeysWithAnyCharactersReadBackWhole) {
    WidgetHistory history;
    history.SetInt("blank_Hidden", 1);
    history.SetInt("Find-Box.x", 2);
    WidgetHistory again;
    again.LoadText(history.SaveText());
    EXPECT_EQ(again.GetInt("blank_Hidden", 0), 1);
    // "blank" does not find "blank_Hidden": keys match whole, never by prefix.
    EXPECT_EQ(again.GetInt("blank", 0), 0);
    EXPECT_EQ(again.GetInt("find-box.X", 0), 2);
}

TEST(WidgetHistoryTest, TheFirstLineForAKeyWins) {
    WidgetHistory history;
    history.LoadText("Width = 10\nwidth = 20\nWIDTH = text\n");
    // Later lines whose key differs only in case are ignored, even one of another kind.
    EXPECT_EQ(history.GetInt("width", 0), 10);
    // Only the first line is saved, with its own spelling of the key.
    EXPECT_EQ(history.SaveText(), "Width = 10\n");
}

TEST(WidgetHistoryTest, TextsSurviveTheRoundTrip) {
    const std::string texts[] = {
        "line one\nline two\r\nend\\",
        "back\\slash \\n not a newline",
        "-minus\nwith a letter",
        "#not a comment",
        std::string(400, 'w') + "\n" + std::string(300, 'z'),
        "",
        "trailing spaces   ",
    };
    WidgetHistory history;
    for (size_t i = 0; i < std::size(texts); ++i)
        history.SetText("FindBoxHistory" + std::to_string(i), texts[i]);
    WidgetHistory again;
    again.LoadText(history.SaveText());
    for (size_t i = 0; i < std::size(texts); ++i) {
        const std::string key = "findboxhistory" + std::to_string(i);
        // Even the empty text and the one starting with '#' come back as Text.
        EXPECT_EQ(again.GetKind(key), Kind::Text) << i;
        EXPECT_EQ(again.GetText(key), texts[i]) << i;
    }
    // Saving what was loaded gives exactly the same text again.
    EXPECT_EQ(again.SaveText(), history.SaveText());
}

TEST(WidgetHistoryTest, NumericTextsComeBackAsNumbersWithTheirText) {
    WidgetHistory history;
    history.SetText("Box0", "404");
    history.SetText("Box1", "2.456");
    history.SetText("Box2", "  padded");
    WidgetHistory again;
    again.LoadText(history.SaveText());
    // A text made only of digits comes back as an Integer.
    EXPECT_EQ(again.GetKind("Box0"), Kind::Integer);
    EXPECT_EQ(again.GetInt("Box0", 0), 404);
    EXPECT_EQ(again.GetText("Box0"), "404");
    EXPECT_EQ(again.GetKind("Box1"), Kind::Real);
    EXPECT_FLOAT_EQ(again.GetReal("Box1", 0), 2.456f);
    EXPECT_EQ(again.GetText("Box1"), "2.456");
    EXPECT_EQ(again.GetText("Box2"), "padded"); // leading blanks are not kept by the format
    // The real is written with two decimals, so 2.456 is saved as 2.46 even though GetText still
    // gives 2.456 right after loading.
    EXPECT_NE(again.SaveText().find("Box1 = 2.46\n"), std::string::npos);
}

TEST(WidgetHistoryTest, SettingAKindReplacesTheOldOne) {
    WidgetHistory history;
    history.SetText("Box", "words");
    history.SetInt("box", 3);
    EXPECT_EQ(history.GetInt("BOX", 0), 3);
    // The integer replaces the text yet keeps the first spelling, "Box".
    EXPECT_EQ(history.SaveText(), "Box = 3\n");
    history.SetText("box", "again");
    // Setting text again drops the integer, so GetInt falls back to its default.
    EXPECT_EQ(history.GetInt("Box", -1), -1);
    EXPECT_EQ(history.SaveText(), "Box = again\n");
}

TEST(WidgetHistoryTest, SavesInSlotOrder) {
    // In the first table of four slots "a" hashes to slot 1 and "b" to slot 2.
    WidgetHistory history;
    history.SetInt("b", 2);
    history.SetInt("a", 1);
    // Though "b" was set first, "a" is written first.
    EXPECT_EQ(history.SaveText(), "a = 1\nb = 2\n");
}

struct CommandCase {
    const char* command;
    std::optional<std::string_view> arguments;
    CommandResult expected;
};

TEST(WidgetHistoryTest, AnswersGetIntCommands) {
    WidgetHistory history;
    EXPECT_EQ(history.Name(), "WidgetHistory");
    history.LoadText("MainWindowWidth = 800\nFindBox = hello\n");
    // Command names and keys match in any case. A missing key, a text value or absent arguments
    // all answer "0", and SetInt answers Nothing.
    const CommandCase cases[] = {
        {"GetInt", "MainWindowWidth", CommandResult::Value("800")},
        {"getint", "mainwindowwidth", CommandResult::Value("800")},
        {"GetInt", "Missing", CommandResult::Value("0")},
        {"GetInt", "FindBox", CommandResult::Value("0")},
        {"GetInt", std::nullopt, CommandResult::Value("0")},
        {"SetInt", "MainWindowWidth", CommandResult::Nothing()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(history.ReceiveCommand("test", c.command, c.arguments), c.expected) << c.command;
}

TEST(WidgetHistoryTest, SavesAndLoadsTheFileSafely) {
    TempFolder folder;
    folder.Write("widget_history.txt.tmp", "a file of the user's");
    WidgetHistory history;
    history.SetPath(folder / "widget_history.txt");
    // Load fails because the file does not exist yet; Save below still creates it.
    EXPECT_FALSE(history.Load());
    history.SetInt("MainWindowMaximised", 1);
    history.SetText("CommandLineBox", "x = y\\z");
    ASSERT_TRUE(history.Save());
    // The user's file with the name ending in ".tmp" is left untouched by Save.
    EXPECT_EQ(ReadTestFile(folder / "widget_history.txt.tmp"), "a file of the user's");

    WidgetHistory again;
    again.SetPath(history.Path());
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetInt("MainWindowMaximised", 0), 1);
    // A text holding '=' and a backslash reads back unchanged.
    EXPECT_EQ(again.GetText("CommandLineBox"), "x = y\\z");

    WidgetHistory nowhere;
    nowhere.SetPath(folder / "missing/widget_history.txt");
    nowhere.SetInt("x", 1);
    // Save fails when the folder the file should go in does not exist.
    EXPECT_FALSE(nowhere.Save());
}

} // namespace
