/*
 * Tests LanguageRegistry: LoadFolder reads the files of a folder in case-blind name order, and the
 * registry then picks a language by file name or by language name. Broken files raise messages,
 * caught by RecordingMessageBox, without stopping the rest. Settings read from a syntax file are
 * kept under "Setting.Language" keys, and PrefsManager consults them between its own
 * language-specific and global values.
 */
#include "syntax/LanguageRegistry.h"
#include "SyntaxTestHelpers.h"
#include "core/PrefsManager.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// A fresh folder of syntax files, removed afterwards.
const char* NameOf(const HighlighterLanguage* language) {
    // Gives "(none)" for no language, so results compare as plain strings with EXPECT_STREQ.
    return language ? language->GetName().c_str() : "(none)";
}

class LanguageRegistryTest : public testing::Test {
protected:
    // Two files claim *.h to show which wins, d_unnamed.syn has no LanguageName, e_none.syn names
    // its language "none", and subfolder.syn is a folder that loading must skip.
    void SetUp() override {
        // File names decide the order: case-blind, so "B" comes between "a" and "c".
        m_folder.Write("a_headers.syn", "LanguageName First\nFilenamePattern *.h\n");
        m_folder.Write("B_cpp.syn",
                       "LanguageName Second\nFilenamePattern *.h\nFilenamePattern *.hpp\n"
                       "FilenamePattern *.c\n");
        m_folder.Write("c_make.syn", "LanguageName Make\nFilenamePattern Makefile\n"
                                     "FilenamePattern *.mk\n");
        m_folder.Write("d_unnamed.syn", "FilenamePattern *.unnamed\n");
        m_folder.Write("e_none.syn", "LanguageName none\nFilenamePattern *.none\n");
        std::filesystem::create_directory(m_folder.Path() + "/subfolder.syn");
        m_registry.LoadFolder(m_folder.Path());
    }

    TempFolder m_folder;
    RecordingMessageBox m_box;
    LanguageRegistry m_registry;
};

TEST_F(LanguageRegistryTest, LoadsEveryFileInNameOrderAndSkipsFolders) {
    ASSERT_EQ(m_registry.GetCount(), 5);
    // "Unknown" is the default name of d_unnamed.syn, which sets no name.
    const char* expected[] = {"First", "Second", "Make", "Unknown", "none"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_registry.GetLanguage(i).GetName(), expected[i]);
    EXPECT_TRUE(m_box.Messages().empty());
}

TEST_F(LanguageRegistryTest, ChoosesByFileName) {
    // Patterns are matched against the part after the last slash, so "/abs/Makefile" finds Make,
    // "dir.h/file" finds nothing and "trailing/" has an empty name; anchoring keeps "Makefile.am"
    // from matching Makefile.
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"x.h", "First"}, // both claim *.h: the first loaded wins
        {"X.H", "First"},          {"x.hpp", "Second"},      {"src/deep/a.c", "Second"},
        {"/abs/Makefile", "Make"}, {"makefile", "Make"},     {"Makefile.am", "(none)"},
        {"rules.mk", "Make"},      {"a.unnamed", "Unknown"}, {"README", "(none)"},
        {"dir.h/file", "(none)"},  {"", "(none)"},           {"trailing/", "(none)"},
    };
    for (const auto& [path, language] : rows)
        EXPECT_STREQ(NameOf(m_registry.FindLanguageForFilename(path)), language.data()) << path;
}

TEST_F(LanguageRegistryTest, ChoosesByNameAndNoneClears) {
    // Names compare without regard to case; "none" in any case finds nothing even though
    // e_none.syn declares a language of that name, and "unknown" finds the unnamed one.
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"second", "Second"}, {"MAKE", "Make"},    {"unknown", "Unknown"}, {"none", "(none)"},
        {"NONE", "(none)"},   {"Third", "(none)"}, {"", "(none)"},
    };
    for (const auto& [name, language] : rows)
        EXPECT_STREQ(NameOf(m_registry.FindLanguageByName(name)), language.data()) << name;
}

// LoadSyntaxLanguages reads the syntax subfolder of the folder it is given; the working folder
// must be unchanged afterwards whether that folder exists or not, and a missing one gives one
// message naming the full syntax path.
TEST(LanguageRegistry, LoadingLeavesTheCurrentFolderAlone) {
    RecordingMessageBox box;
    TempFolder data;
    std::filesystem::create_directory(data.Path() + "/syntax");
    std::ofstream(data.Path() + "/syntax/c.syn") << "LanguageName C\n";
    const std::filesystem::path before = std::filesystem::current_path();

    const LanguageRegistry loaded = LoadSyntaxLanguages(data.Path());
    EXPECT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(std::filesystem::current_path(), before);

    const LanguageRegistry missing = LoadSyntaxLanguages(data.Path() + "/missing");
    EXPECT_EQ(missing.GetCount(), 0);
    EXPECT_EQ(std::filesystem::current_path(), before);
    ASSERT_EQ(box.Messages().size(), 1u);
    EXPECT_NE(box.Messages()[0].find(data.Path() + "/missing/syntax"), std::string::npos);
}

TEST(LanguageRegistry, OneBrokenFileDoesNotStopTheOthers) {
    RecordingMessageBox box;
    TempFolder folder;
    folder.Write("a.syn", "LanguageName A\nFilenamePattern *.(a\nFilenamePattern *.a\n");
    folder.Write("b.syn", "LanguageName B\nkeywords\nx\n");
    folder.Write("c.syn", "LanguageName C\nFilenamePattern *.c\n");
    LanguageRegistry registry;
    registry.LoadFolder(folder.Path());
    EXPECT_EQ(registry.GetCount(), 3);
    EXPECT_STREQ(NameOf(registry.FindLanguageForFilename("x.a")), "A");
    EXPECT_STREQ(NameOf(registry.FindLanguageForFilename("x.c")), "C");
    const std::vector<std::string> expected = {
        "PCRE couldn't compile the regular expression '^.*\\.(a$'",
        "Syntax file '" + folder.Path() + "/b.syn' contains an error on line 2"};
    EXPECT_EQ(box.Messages(), expected);
}

TEST(LanguagePreferences, StoredUnderSettingDotLanguage) {
    RecordingMessageBox box;
    // LoadText parses text as a syntax file with the given name; keys and values may be split by
    // spaces, '=' or a tab, and trailing blanks are dropped from values.
    const auto language = SyntaxFileLoader::LoadText(
        "p.syn", "TabSize 2\nLanguageName Python\nTabSize = 4\nTabsAsSpaces=1\n"
                 "DisplayTabs\t 2  \ntabsize 8\n");
    EXPECT_TRUE(box.Messages().empty());
    // A setting never given, and a key without its language part, are both absent.
    const std::pair<std::string_view, const char*> rows[] = {
        {"TabSize.Unknown", "2"}, // read before the name was known
        {"TabSize.Python", "8"},  // a later line replaces
        {"tabsize.PYTHON", "8"},  // setting names compare without regard to case
        {"TabsAsSpaces.Python", "1"},
        {"DisplayTabs.Python", "2"},
        {"TrimTrailingSpace.Python", nullptr},
        {"TabSize", nullptr},
    };
    for (const auto& [key, value] : rows) {
        const std::string* found = language->FindPreference(key);
        if (value == nullptr)
            EXPECT_EQ(found, nullptr) << key;
        else
            EXPECT_EQ(found ? *found : "(missing)", value) << key;
    }
}

// The settings store asks, in order: the settings file's value for the language, the syntax
// file's, the global setting.
TEST(LanguagePreferences, SettingsStoreLookupOrder) {
    RecordingMessageBox box;
    PrefsManager prefs;
    // A plain TabSize sets the global value; TabsAsSpaces.Python sets the value for that language
    // only.
    prefs.LoadSettingsText("TabSize = 3\nTabsAsSpaces.Python = 0\n");
    // The store is passed to LoadText so GetInt can reach the settings each syntax file sets.
    const auto python = SyntaxFileLoader::LoadText(
        "python.syn", "LanguageName Python\nTabSize 8\nTabsAsSpaces 1\n", &prefs);
    const auto other = SyntaxFileLoader::LoadText("other.syn", "LanguageName Other\n", &prefs);
    EXPECT_TRUE(box.Messages().empty());
    struct Row {
        std::string_view setting;
        std::string_view language;
        int value;
    };
    const Row rows[] = {
        {"TabSize", "Python", 8},      // from the syntax file
        {"TabsAsSpaces", "Python", 0}, // the settings file wins over the syntax file
        {"TabSize", "Other", 3},       // the global value, from the settings file
        {"TabsAsSpaces", "Other", 1},  // the global default
        {"TabSize", "", 3},
    };
    // An empty language name reads the global value.
    for (const Row& row : rows)
        EXPECT_EQ(prefs.GetInt(row.setting, row.language), row.value)
            << row.setting << "." << row.language;
}

} // namespace
