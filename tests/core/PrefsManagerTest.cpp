/*
 * Tests PrefsManager and its int, float and string items against settings text: built-in defaults,
 * integer clamping, how each loaded line is judged and reported, the order of per-language
 * lookups, and how saving rebuilds the file. RecordedBoxes captures the message boxes each case
 * produces as "Title|text" strings so the warnings can be compared exactly. Fixture files are read
 * from the source folder, and saves are written into a TempFolder so nothing outside it changes.
 */
#include "core/PrefsManager.h"
#include "core/PrefsItemFloat.h"
#include "core/PrefsItemInt.h"
#include "core/PrefsItemString.h"

#include "RecordedBoxes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// SCRIVLET_SOURCE_DIR comes from the build; the trailing slash lets fixture names be appended
// directly.
const std::string kFixtures = std::string(SCRIVLET_SOURCE_DIR) + "/tests/core/settings/";

// One row per built-in setting: its name, the text its default prints as, its item type and
// whether it takes per-language values.
struct DefaultCase {
    const char* name;
    const char* text;
    PrefsItemType type;
    bool perLanguage;
};

TEST(PrefsManagerTest, EverySettingHasItsDefault) {
    const DefaultCase cases[] = {
        {"PropFontSize", "8", PrefsItemType::Int, false},
        {"PropFontName", "Tahoma", PrefsItemType::String, false},
        {"MainFontSize", "10", PrefsItemType::Int, false},
        {"MainFontName", "Courier", PrefsItemType::String, false},
        {"LoadPreviousFilesOnStartup", "1", PrefsItemType::Int, false},
        {"ScrollRate", "1.00", PrefsItemType::Float, false},
        {"HotExit", "0", PrefsItemType::Int, false},
        {"RecoverySnapshotDelay", "2.00", PrefsItemType::Float, false},
        {"GuiWindowBackgroundColour", "null", PrefsItemType::String, false},
        {"GuiFrameColour", "null", PrefsItemType::String, false},
        {"GuiTextColourNormal", "null", PrefsItemType::String, false},
        {"GuiTextColourComment", "null", PrefsItemType::String, false},
        {"GuiTextColourKeyword", "null", PrefsItemType::String, false},
        {"GuiTextColourString", "null", PrefsItemType::String, false},
        {"GuiTextColourNumber", "null", PrefsItemType::String, false},
        {"GuiSelectionBlockColour", "null", PrefsItemType::String, false},
        {"GuiHighlightColour", "null", PrefsItemType::String, false},
        {"GuiStrongHighlightColour", "null", PrefsItemType::String, false},
        {"GuiTextColourFrame", "null", PrefsItemType::String, false},
        {"GuiFocusBoxColour", "null", PrefsItemType::String, false},
        {"DisplayTabs", "0", PrefsItemType::Int, true},
        {"DisplayTrailingSpace", "1", PrefsItemType::Int, true},
        {"TabSize", "4", PrefsItemType::Int, true},
        {"TabsAsSpaces", "1", PrefsItemType::Int, true},
        {"TrimTrailingSpace", "1", PrefsItemType::Int, true},
        {"ConvertTabsToSpacesOnSave", "0", PrefsItemType::Int, true},
        {"RemoveTrailingSpaceOnSave", "0", PrefsItemType::Int, true},
        {"DefaultEncoding", "UTF-8", PrefsItemType::String, false},
    };
    PrefsManager prefs;
    // The count check makes the table complete: a setting added to PrefsManager without a row here
    // fails the test.
    EXPECT_EQ(prefs.Items().Count(), static_cast<int>(std::size(cases)));
    for (const auto& c : cases) {
        const PrefsItem* item = prefs.FindItem(c.name);
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->ToString(), c.text) << c.name;
        EXPECT_EQ(item->Type(), c.type) << c.name;
        EXPECT_EQ(item->IsPerLanguage(), c.perLanguage) << c.name;
        EXPECT_TRUE(item->IsDefined()) << c.name;
    }
    EXPECT_EQ(prefs.GetStringValue("MainFontName"), "Courier");
    // A string setting whose default text is null reads back as no value, not as the word null.
    EXPECT_EQ(prefs.GetStringValue("GuiFrameColour"), std::nullopt);
    EXPECT_DOUBLE_EQ(prefs.GetScrollRate(), 1.0);
}

// One text fed to an item, whether FromString accepts it, and what ToString shows afterwards.
struct ItemCase {
    const char* text;
    bool accepted;
    const char* stored;
};

TEST(PrefsItemTest, IntegersAreClampedIntoTheirLimits) {
    const ItemCase cases[] = {
        {"7", true, "7"},        {"16", true, "16"},   {"40", false, "16"},
        {"0", false, "1"},       {"-3", false, "1"},   {" 12", true, "12"},
        {"9 apples", true, "9"}, {"junk", false, "9"}, {"99999999999999999999", false, "16"},
    };
    // Default 4, limits 1 to 16.
    PrefsItemInt item(4, 1, 16);
    // Cases run in order on one item, so a refused text leaves the previous value: after "9
    // apples" stores 9, "junk" is refused and 9 remains. Out-of-range text, including a number too
    // big for an int, is clamped to the nearer limit and reported false, while leading spaces and
    // text after the number are accepted.
    for (const auto& c : cases) {
        EXPECT_EQ(item.FromString(c.text), c.accepted) << c.text;
        EXPECT_EQ(item.ToString(), c.stored) << c.text;
    }
}

TEST(PrefsItemTest, FloatsAndStringsAcceptEveryText) {
    PrefsItemFloat rate(1.0);
    // 2.456 is shown with two decimals as 2.46.
    EXPECT_TRUE(rate.FromString("2.456"));
    EXPECT_EQ(rate.ToString(), "2.46");
    // nan is accepted yet leaves the stored 2.46 unchanged.
    EXPECT_TRUE(rate.FromString("nan"));
    EXPECT_EQ(rate.ToString(), "2.46");
    PrefsItemString name(std::string("Tahoma"));
    // null is matched without regard to case; the item then holds no value and prints it as null.
    EXPECT_TRUE(name.FromString("NuLL"));
    EXPECT_EQ(name.Value(), std::nullopt);
    EXPECT_EQ(name.ToString(), "null");
    EXPECT_TRUE(name.FromString("DejaVu Sans"));
    EXPECT_EQ(name.ToString(), "DejaVu Sans");
}

TEST(PrefsManagerTest, CreateItemLikeCopiesTheTypeOfTheGlobalSetting) {
    PrefsManager prefs;
    // The part of the name before the first dot, in any case, picks the global setting; the new
    // item has that setting's type and limits but not its value, so an int with minimum 1 starts
    // at 1, the float at 0.00 and the string at null.
    const auto tab = prefs.CreateItemLike("TabSize.Python");
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->Type(), PrefsItemType::Int);
    EXPECT_EQ(tab->ToString(), "1"); // the minimum
    // 30 is above the limit of 16, so it is refused and clamped, as with the global setting.
    EXPECT_FALSE(tab->FromString("30"));
    EXPECT_EQ(tab->ToString(), "16");
    const auto font = prefs.CreateItemLike("mainfontname.C++.extra");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->ToString(), "null");
    const auto rate = prefs.CreateItemLike("ScrollRate.Python");
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->ToString(), "0.00");
    EXPECT_EQ(prefs.CreateItemLike("NoSuchSetting.Python"), nullptr);
}

// One settings text, the global and Python TabSize it should leave, and the exact boxes it should
// raise.
struct LoadCase {
    const char* file;
    const char* tabSize;       // global TabSize afterwards
    const char* pythonTabSize; // TabSize for Python afterwards
    std::vector<std::string> boxes;
};

TEST(PrefsManagerTest, LoadingReportsBadUnknownAndOutOfRangeLines) {
    // A global value out of range is clamped silently, and Python, with no value of its own, then
    // reads the same 16; a per-language one is clamped and warned about. A line needs whitespace
    // on both sides of = and a value, names match in any case, a CR before the line feed is
    // dropped, and # starts a comment only at the start of a line, so "2 # not a comment here"
    // still reads as 2.
    const LoadCase cases[] = {
        {"TabSize = 40\n", "16", "16", {}},
        {"TabSize.Python = 40\n",
         "4",
         "16",
         {"Warning|Local settings file contained out of range value:TabSize.Python = 40\n"}},
        {"TabSize=4\n", "4", "4", {"Warning|Local settings file contained bad line:\nTabSize=4"}},
        {"TabSize =\n", "4", "4", {"Warning|Local settings file contained bad line:\nTabSize ="}},
        {"TabSize 8\n", "4", "4", {"Warning|Local settings file contained bad line:\nTabSize 8"}},
        {"Bogus = 1\n",
         "4",
         "4",
         {"Warning|Local settings file contains an unrecognized setting:Bogus = 1\n"}},
        {"Bogus.Python = 1\n",
         "4",
         "4",
         {"Warning|Local settings file contains an unrecognized setting:Bogus.Python = 1\n"}},
        {"  # TabSize = 9\n\n   \n-- = --\n", "4", "4", {}},
        {"tabsize\t=\t 7\r\nTabSize.Python = 3", "7", "3", {}},
        {"TabSize = 2 # not a comment here\n", "2", "2", {}},
    };
    for (const auto& c : cases) {
        // Made before the PrefsManager so that every box raised while loading is recorded for this
        // case only.
        RecordedBoxes boxes;
        PrefsManager prefs;
        prefs.LoadSettingsText(c.file);
        EXPECT_EQ(prefs.GetString("TabSize")->ToString(), c.tabSize) << c.file;
        // With no language-specific value, the Python lookup returns the global one.
        EXPECT_EQ(prefs.GetString("TabSize", "Python")->ToString(), c.pythonTabSize) << c.file;
        EXPECT_EQ(boxes.boxes, c.boxes) << c.file;
    }
}

TEST(PrefsManagerTest, LastLineWithoutLineFeedKeepsItsWholeValue) {
    PrefsManager prefs;
    prefs.LoadSettingsText("PropFontName = DejaVu Sans Condensed");
    EXPECT_EQ(prefs.GetStringValue("PropFontName"), "DejaVu Sans Condensed");
}

TEST(PrefsManagerTest, LongSettingsLinesAreReadWhole) {
    PrefsManager prefs;
    // A 400-character value must come through loading, reading back and saving without being cut
    // short.
    const std::string name(400, 'n');
    prefs.LoadSettingsText("MainFontName = " + name + "\nTabSize = 3\n");
    EXPECT_EQ(prefs.GetStringValue("MainFontName"), name);
    EXPECT_EQ(prefs.GetInt("TabSize"), 3);
    EXPECT_NE(prefs.BuildSettingsText().find("MainFontName = " + name + "\n"), std::string::npos);
}

// Null in either field means that source gives Python no value.
struct LookupCase {
    const char* settingsFile; // per-language value in local_settings.txt, or null
    const char* syntaxFile;   // value from the language's syntax file, or null
    int expected;
};

TEST(PrefsManagerTest, PerLanguageLookupPrefersSettingsFileThenSyntaxFileThenGlobal) {
    const LookupCase cases[] = {
        {"6", "8", 6},
        {nullptr, "8", 8},
        {nullptr, nullptr, 2},
        {"6", nullptr, 6},
    };
    for (const auto& c : cases) {
        PrefsManager prefs;
        // The global TabSize is 2 in every case; the Python line, when present, is the last line
        // and has no line feed.
        prefs.LoadSettingsText(
            std::string("TabSize = 2\n") +
            (c.settingsFile ? std::string("TabSize.Python = ") + c.settingsFile : std::string()));
        if (c.syntaxFile) {
            EXPECT_EQ(prefs.SetLanguageFileValue("TabSize", "Python", c.syntaxFile),
                      PrefsSetResult::Accepted);
        }
        // Language names match in any case, so python finds the Python values; in the second case
        // no settings line exists, so the syntax file's 8 wins over the global 2, and Ruby, with
        // no values at all, gets the global 2.
        EXPECT_EQ(prefs.GetInt("TabSize", "python"), c.expected);
        EXPECT_EQ(prefs.GetInt("TabSize", "Ruby"), 2);
        EXPECT_EQ(prefs.GetInt("TabSize"), 2);
    }
}

TEST(PrefsManagerTest, SyntaxFileValuesAreCheckedButNeverSaved) {
    PrefsManager prefs;
    // 99 is above 16, so it is clamped and reported as Clamped rather than refused, and GetInt for
    // C then returns 16.
    EXPECT_EQ(prefs.SetLanguageFileValue("TabSize", "C", "99"), PrefsSetResult::Clamped);
    EXPECT_EQ(prefs.SetLanguageFileValue("NoSuch", "C", "1"), PrefsSetResult::Unknown);
    EXPECT_EQ(prefs.GetInt("TabSize", "C"), 16);
    // Syntax-file items are found without regard to case of setting or language.
    ASSERT_NE(prefs.FindLanguageFileItem("tabsize", "c"), nullptr);
    // Syntax-file values are kept apart from the settings file, so no TabSize.C line is written.
    EXPECT_EQ(prefs.BuildSettingsText().find("TabSize.C"), std::string::npos);
}

TEST(PrefsManagerTest, AskingForAnUndefinedSettingIsASeriousError) {
    RecordedBoxes boxes;
    PrefsManager prefs;
    // The missing name raises a Serious Error box asking whether to quit; RecordedBoxes answers
    // No, so the call carries on and returns null, and GetInt falls back to 0.
    EXPECT_EQ(prefs.GetString("NoSuchSetting"), nullptr);
    EXPECT_EQ(prefs.GetInt("NoSuchSetting"), 0);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes[0], "Serious Error|PrefsManager::GetString: 'NoSuchSetting' not found\n"
                              "Do you want to quit?");
}

TEST(PrefsManagerTest, SavedFileKeepsCommentsAndOrderAndAppendsTheRest) {
    TempFolder folder;
    const std::string path =
        folder.Write("local_settings.txt", ReadTestFile(kFixtures + "example_settings.txt"));
    RecordedBoxes boxes;
    PrefsManager prefs;
    ASSERT_TRUE(prefs.LoadSettings(path));
    // The fixture holds exactly one setting the manager does not know, which is warned about once.
    EXPECT_EQ(boxes.boxes.size(), 1u); // the unknown setting
    prefs.SetValue("MainFontSize", "11");
    ASSERT_TRUE(prefs.SaveSettings());
    std::string expected = ReadTestFile(kFixtures + "example_settings_saved.txt");
    // 17 is the length of "MainFontSize = 10", so only that line of the expected text changes to
    // the new value.
    expected.replace(expected.find("MainFontSize = 10"), 17, "MainFontSize = 11");
    EXPECT_EQ(ReadTestFile(path), expected);
}

struct SaveCase {
    const char* file;
    const char* savedStart; // the saved text starts with this; every other setting follows
};

TEST(PrefsManagerTest, SavingDropsUnknownAndDuplicateLinesAndKeepsTheirNeighbours) {
    // The later of two lines for one setting wins and is written once under the canonical name;
    // trailing spaces go, a missing final line feed and a CRLF both become a plain line feed,
    // unknown lines go, and a per-language line keeps its place. The malformed TabSize=9 does not
    // survive and TabSize = 4 is written instead, while plain garbage stays with a line feed
    // added.
    const SaveCase cases[] = {
        {"TabSize = 3\ntabsize = 5\n", "TabSize = 5\n"},
        {"# top\n\nMainFontSize = 12 \n#end", "# top\n\nMainFontSize = 12\n#end\n"},
        {"Unknown = 1\nTabSize.Python = 3\n", "TabSize.Python = 3\n"},
        {"TabSize.C++ = 3\nTabSize = 5\n", "TabSize.C++ = 3\nTabSize = 5\n"},
        {"TabSize=9\n", "TabSize = 4\n"},
        {"garbage", "garbage\n"},
        {"PropFontName = x\r\n", "PropFontName = x\n"},
    };
    for (const auto& c : cases) {
        RecordedBoxes boxes;
        PrefsManager prefs;
        prefs.LoadSettingsText(c.file);
        const std::string saved = prefs.BuildSettingsText();
        EXPECT_EQ(saved.substr(0, std::string(c.savedStart).size()), c.savedStart) << c.file;
        // Every defined setting appears exactly once.
        for (int slot = 0; slot < prefs.Items().Size(); ++slot) {
            if (!prefs.Items().IsUsed(slot))
                continue;
            // A line feed is put in front of both the key and the saved text, so only a key at the
            // start of a line matches, never one that merely ends with the same letters.
            const std::string line = "\n" + prefs.Items().KeyAt(slot) + " = ";
            const size_t first = ("\n" + saved).find(line);
            EXPECT_NE(first, std::string::npos) << c.file << ": " << line;
            // Searching again from just past the first match finds any second line for the same
            // key.
            EXPECT_EQ(("\n" + saved).find(line, first + 1), std::string::npos) << c.file << line;
        }
        // Reading the saved text back gives the same text again.
        PrefsManager again;
        // Loading the saved text and saving again must give it back unchanged, so a second save
        // changes nothing.
        again.LoadSettingsText(saved);
        EXPECT_EQ(again.BuildSettingsText(), saved) << c.file;
    }
}

TEST(PrefsManagerTest, ItemsSetAtRunTimeAreNotSaved) {
    PrefsManager prefs;
    // ScratchValue is not a built-in setting, yet SetInt still stores a value that GetInt returns;
    // only built-in settings are written, so it is left out while the changed DisplayTabs is
    // saved.
    prefs.SetInt("ScratchValue", 5);
    prefs.SetInt("DisplayTabs", 2);
    EXPECT_EQ(prefs.GetInt("ScratchValue"), 5);
    const std::string saved = prefs.BuildSettingsText();
    EXPECT_EQ(saved.find("ScratchValue"), std::string::npos);
    EXPECT_NE(saved.find("DisplayTabs = 2\n"), std::string::npos);
}

TEST(PrefsManagerTest, SavingGoesThroughASafeTemporaryFile) {
    TempFolder folder;
    const std::string path = folder / "local_settings.txt";
    // A file of the user's that happens to bear the old temporary name is left alone.
    folder.Write("local_settings.txt.tmp", "mine");
    PrefsManager prefs;
    // No settings file exists yet, so loading reports false, but saving still creates the file.
    EXPECT_FALSE(prefs.LoadSettings(path));
    ASSERT_TRUE(prefs.SaveSettings());
    EXPECT_EQ(ReadTestFile(folder / "local_settings.txt.tmp"), "mine");
    EXPECT_NE(ReadTestFile(path).find("TabSize = 4\n"), std::string::npos);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    // Only the user's file and the saved settings remain, so no temporary file is left behind.
    EXPECT_EQ(entries, 2);

    PrefsManager nowhere;
    nowhere.LoadSettings(folder / "missing-folder/local_settings.txt");
    // Saving into a folder that does not exist fails, and the folder is not created.
    EXPECT_FALSE(nowhere.SaveSettings());
    EXPECT_FALSE(std::filesystem::exists(folder / "missing-folder"));
}

struct CommandCase {
    const char* command;
    std::optional<std::string_view> arguments;
    CommandResult expected;
};

TEST(PrefsManagerTest, AnswersGetIntCommands) {
    RecordedBoxes boxes;
    PrefsManager prefs;
    prefs.LoadSettingsText("TabSize.Python = 8\n");
    EXPECT_EQ(prefs.Name(), "LocalSettings");
    // GetInt answers in text, with a per-language setting named in the dot form, and the float
    // 1.00 answers 1. A string setting, an unknown name or missing arguments give Null, any other
    // command gives Nothing, and none of them shows a box.
    const CommandCase cases[] = {
        {"GetInt", "TabSize", CommandResult::Value("4")},
        {"getint", "tabsize.python", CommandResult::Value("8")},
        {"GetInt", "ScrollRate", CommandResult::Value("1")},
        {"GetInt", "MainFontName", CommandResult::Null()},
        {"GetInt", "NoSuchSetting", CommandResult::Null()},
        {"GetInt", std::nullopt, CommandResult::Null()},
        {"SetInt", "TabSize", CommandResult::Nothing()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prefs.ReceiveCommand("test", c.command, c.arguments), c.expected) << c.command;
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
