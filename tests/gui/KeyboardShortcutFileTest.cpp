// Reading the shortcut files: what a line defines, every message with its file and line, and the
// user's file.
#include "gui/KeyboardShortcutManager.h"
#include "support/TempFolder.h"
#include "tests/core/RecordedBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Modifier bits used by the tables below; the modifier text table at the end of this file shows
// Shift as 1, Alt as 2 and Ctrl as 4, so "Ctrl+Shift" is written as 5.
constexpr uint8_t kShift = KeyboardShortcut::kShift;
constexpr uint8_t kCtrl = KeyboardShortcut::kCtrl;

// Flattens a shortcut into one comparable string: key/modifiers/flags, object, command, arguments
// in brackets or "-" when there are none, then "@" and the focus. Absent and empty arguments
// therefore read differently, "-" against "[]".
std::string Describe(const KeyboardShortcut& s) {
    return std::to_string(s.key) + "/" + std::to_string(s.modifiers) + "/" +
           std::to_string(s.flags) + " " + s.object + " " + s.command + " " +
           (s.arguments ? "[" + *s.arguments + "]" : std::string("-")) + " @" + s.focus;
}

// One line of a shortcut file and the single shortcut it must produce, in Describe() form.
struct LineCase {
    const char* line;
    const char* shortcut; // Describe() of the one shortcut the line defines
};

// A line with no focus= takes its object as focus ("@CurrentDoc"). The flags passThrough and
// upEvent give 2 and 1, and the two together give 3. Field names and flag names are matched in any
// case. A quoted object keeps its space. Text after '#' is dropped. A quoted token becomes the
// arguments, and "" gives empty arguments rather than none.
const LineCase kLineCases[] = {
    {"key=ctrl+s object=CurrentDoc command=Save", "83/4/0 CurrentDoc Save - @CurrentDoc"},
    {"KEY=Shift+F3 OBJECT=FindBar COMMAND=FindInDoc directionInverse=true focus=global",
     "114/1/0 FindBar FindInDoc [directionInverse=true] @global"},
    {"key=Enter object=X command=Y flags=passThrough", "13/0/2 X Y - @X"},
    {"key=F6 object=X command=Y flags=upEvent flags=PASSTHROUGH", "117/0/3 X Y - @X"},
    {"key=Tab object=\"Current Doc\" command=IndentBlock",
     "9/0/0 Current Doc IndentBlock - @Current Doc"},
    {"key=Down object=EditBox command=HistoryNext focus=EditBox   # the box's history",
     "40/0/0 EditBox HistoryNext - @EditBox"},
    {"key=Ctrl+Left object=CurrentDoc command=CursorWordLeft \"x=1 select=true\"",
     "37/4/0 CurrentDoc CursorWordLeft [x=1 select=true] @CurrentDoc"},
    {"key=unnamed188 object=X command=Y \"\"", "188/0/0 X Y [] @X"},
    // A key named twice: the last one counts.
    {"key=A key=Ctrl+B object=X command=Y", "66/4/0 X Y - @X"},
};

// A fresh manager for each case, so the single shortcut counted is the one this line defined. The
// recorded boxes span the whole loop and must stay empty for every line.
TEST(KeyboardShortcutFileTest, WhatALineDefines) {
    RecordedBoxes boxes;
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.line);
        KeyboardShortcutManager manager;
        manager.LoadText(c.line, "keys.txt");
        ASSERT_EQ(manager.Shortcuts().size(), 1u);
        EXPECT_EQ(Describe(manager.Shortcuts()[0]), c.shortcut);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(KeyboardShortcutFileTest, BlankAndCommentLinesDefineNothing) {
    RecordedBoxes boxes;
    KeyboardShortcutManager manager;
    // Lines of only spaces or tabs, an empty line and a line starting with '#' all count as blank.
    manager.LoadText("\n   \n# key=A object=X command=Y\n\t\n", "keys.txt");
    EXPECT_TRUE(manager.Shortcuts().empty());
    EXPECT_TRUE(boxes.boxes.empty());
}

struct MessageCase {
    const char* badLine;
    const char* message; // "%d" stands for the line number
    bool added;          // the bad line still defines a shortcut
};

// Lines that fail before object and command are known (bad key, empty object or command) add
// nothing. Lines that fail on flags or extra arguments are reported but still added. The last five
// cases, where a field is absent altogether or the key has only modifiers, expect the text with
// "line" written twice before the number.
const MessageCase kMessageCases[] = {
    {"key=Bogus object=X command=Y", "invalid key spec\nIn file 'keys.txt'\nAt line %d", false},
    {"key=Ctrl+Hyper+A object=X command=Y", "invalid key spec\nIn file 'keys.txt'\nAt line %d",
     false},
    {"key=\"Keypad +\" object=X command=Y", "invalid key spec\nIn file 'keys.txt'\nAt line %d",
     false},
    {"key=A object= command=Y", "invalid object spec\nIn file 'keys.txt'\nAt line %d", false},
    {"key=A object=X command=", "invalid command spec\nIn file 'keys.txt'\nAt line %d", false},
    {"key=A object=X command=Y flags=", "invalid flags spec\nIn file 'keys.txt'\nAt line %d", true},
    {"key=A object=X command=Y flags=sideways", "unrecognized flag\nIn file 'keys.txt'\nAt line %d",
     true},
    {"key=A object=X command=Y one two", "too many arguments\nIn file 'keys.txt'\nAt line %d",
     true},
    {"object=X command=Y", "invalid key spec\nIn file 'keys.txt'\nAt line line %d", false},
    {"key=Ctrl+ object=X command=Y", "invalid key spec\nIn file 'keys.txt'\nAt line line %d",
     false},
    {"key=A command=Y", "invalid object spec\nIn file 'keys.txt'\nAt line line %d", false},
    {"key=A object=X", "invalid command spec\nIn file 'keys.txt'\nAt line line %d", false},
    {"flags=upEvent", "invalid key spec\nIn file 'keys.txt'\nAt line line %d", false},
};

std::string Expected(const char* message, int line) {
    std::string text = std::string("Serious Error|Keyboard shortcut - ") + message;
    text.replace(text.find("%d"), 2, std::to_string(line));
    return text + "\nDo you want to quit?";
}

// Each bad line sits among good ones, at a line number of its own: it is reported with that
// number, and the good lines around it still load.
TEST(KeyboardShortcutFileTest, EveryMessageNamesFileAndLine) {
    int line = 2;
    for (const MessageCase& c : kMessageCases) {
        SCOPED_TRACE(c.badLine);
        RecordedBoxes boxes;
        std::string text = "key=F1 object=GuiManager command=About focus=global\n";
        for (int blank = 2; blank < line; ++blank)
            text += (blank % 2) ? "\n" : "# comment\n";
        text += std::string(c.badLine) + "\nkey=Ctrl+Q object=GuiManager command=Exit\n";
        KeyboardShortcutManager manager;
        manager.LoadText(text, "keys.txt");
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes.front(), Expected(c.message, line));
        const auto& shortcuts = manager.Shortcuts();
        // Three shortcuts when the bad line was still added (F1, the bad one, Ctrl+Q), otherwise
        // only the two good ones. In both cases the good lines keep their order around it.
        ASSERT_EQ(shortcuts.size(), c.added ? 3u : 2u);
        EXPECT_EQ(shortcuts.front().command, "About");
        EXPECT_EQ(shortcuts.back().command, "Exit");
        ++line;
    }
}

TEST(KeyboardShortcutFileTest, TooManyArgumentsKeepsTheFirst) {
    RecordedBoxes boxes;
    KeyboardShortcutManager manager;
    // With more than one unquoted extra token, only the first is kept as the arguments; the "too
    // many arguments" message from the table is expected as well.
    manager.LoadText("key=A object=X command=Y one two three", "keys.txt");
    ASSERT_EQ(manager.Shortcuts().size(), 1u);
    EXPECT_EQ(manager.Shortcuts()[0].arguments, "one");
}

TEST(KeyboardShortcutFileTest, AFileNameIsNeverReadAsAFormat) {
    TempFolder folder;
    // The file name holds printf conversions and must appear in the message as written. LoadFile
    // still returns true, since the file opened and only a line was bad.
    const std::string path = folder.Write("keys %s %d %n.txt", "key=Bogus object=X command=Y\n");
    RecordedBoxes boxes;
    KeyboardShortcutManager manager;
    EXPECT_TRUE(manager.LoadFile(path));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0], "Serious Error|Keyboard shortcut - invalid key spec\nIn file '" +
                                  path + "'\nAt line 1\nDo you want to quit?");
}

TEST(KeyboardShortcutFileTest, FilesThatCannotBeReadAreReported) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "a folder");
    // A missing file and a folder both fail to open. LoadFile returns false, and the box names the
    // path.
    const std::string cases[] = {folder / "missing.txt", folder / "a folder"};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        RecordedBoxes boxes;
        KeyboardShortcutManager manager;
        EXPECT_FALSE(manager.LoadFile(path));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0],
                  "Serious Error|Couldn't open '" + path + "'\nDo you want to quit?");
    }
}

TEST(KeyboardShortcutFileTest, MissingUserFileIsCreatedWithItsHeader) {
    TempFolder folder;
    const std::string shipped =
        folder.Write("config_keys.txt", "key=Ctrl+S object=DocViewManager command=Save\n");
    const std::string user = folder / "user_keys_config.txt";
    RecordedBoxes boxes;
    // Given the shipped and user paths, the constructor loads the shipped file and creates the
    // missing user file with only its comment header. It reports nothing.
    KeyboardShortcutManager manager(shipped, user);
    EXPECT_EQ(ReadTestFile(user),
              "# This file can be used to define extra keyboard shortcuts, or to remove\n"
              "# standard ones. For examples of how to define keyboard shortcuts see the\n"
              "# main config_keys.txt file in the Scrivlet's data directory.\n");
    EXPECT_EQ(manager.Shortcuts().size(), 1u);
    EXPECT_EQ(manager.UserFilePath(), user);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(KeyboardShortcutFileTest, UserFileIsReadAfterTheShippedOneAndKeptAsItIs) {
    TempFolder folder;
    const std::string shipped =
        folder.Write("config_keys.txt", "key=Ctrl+S object=DocViewManager command=Save\n");
    const std::string userText = "key=Ctrl+Shift+S object=DocViewManager command=SaveAll\n";
    const std::string user = folder.Write("user_keys_config.txt", userText);
    RecordedBoxes boxes;
    // Shipped shortcuts come first and user ones after them. The user file is read but not
    // rewritten.
    KeyboardShortcutManager manager(shipped, user);
    ASSERT_EQ(manager.Shortcuts().size(), 2u);
    EXPECT_EQ(manager.Shortcuts()[0].command, "Save");
    EXPECT_EQ(manager.Shortcuts()[1].command, "SaveAll");
    EXPECT_EQ(manager.Shortcuts()[1].modifiers, kCtrl | kShift);
    EXPECT_EQ(ReadTestFile(user), userText);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(KeyboardShortcutFileTest, UserFileInAMissingFolderIsNotAnError) {
    TempFolder folder;
    const std::string shipped = folder.Write("config_keys.txt", "key=A object=X command=Y\n");
    RecordedBoxes boxes;
    // When the user file's folder does not exist, no box is shown and the shipped shortcut still
    // loads.
    KeyboardShortcutManager manager(shipped, folder / "no such folder/user_keys_config.txt");
    EXPECT_EQ(manager.Shortcuts().size(), 1u);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(KeyboardShortcutFileTest, UserFileThatIsAFolderIsReportedAndLeftAlone) {
    TempFolder folder;
    const std::string shipped = folder.Write("config_keys.txt", "key=A object=X command=Y\n");
    const std::string user = folder / "user_keys_config.txt";
    std::filesystem::create_directory(user);
    RecordedBoxes boxes;
    // A folder at the user path is reported as a file that cannot be opened. It is neither removed
    // nor replaced, and the shipped shortcut still loads.
    KeyboardShortcutManager manager(shipped, user);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0], "Serious Error|Couldn't open '" + user + "'\nDo you want to quit?");
    EXPECT_EQ(manager.Shortcuts().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(user));
}

TEST(KeyboardShortcutFileTest, MissingShippedFileIsReportedAndTheUserFileStillLoads) {
    TempFolder folder;
    const std::string user = folder.Write("user_keys_config.txt", "key=A object=X command=Y\n");
    RecordedBoxes boxes;
    KeyboardShortcutManager manager(folder / "config_keys.txt", user);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // Only part of the box is checked: it must contain the missing shipped path. The user file is
    // loaded regardless.
    EXPECT_NE(boxes.boxes[0].find("Couldn't open '" + (folder / "config_keys.txt") + "'"),
              std::string::npos);
    EXPECT_EQ(manager.Shortcuts().size(), 1u);
}

// Builds a shortcut as code would register it: no arguments, and an empty focus unless one is
// given.
KeyboardShortcut Registration(uint8_t key, uint8_t modifiers, std::string object,
                              std::string command, std::string focus = {}, uint8_t flags = 0) {
    KeyboardShortcut shortcut;
    shortcut.key = key;
    shortcut.modifiers = modifiers;
    shortcut.flags = flags;
    shortcut.object = std::move(object);
    shortcut.command = std::move(command);
    shortcut.focus = std::move(focus);
    return shortcut;
}

struct DuplicateCase {
    const char* name;
    KeyboardShortcut existing;
    KeyboardShortcut added;
    const char* warning; // null: no warning
};

// A warning needs an equal key, equal modifiers and focus equal without regard to case, and an
// existing shortcut without pass-through. It lists the added shortcut as 1 and the existing one as
// 2. With no modifiers, the combination text starts with '+'. The added shortcut is kept even when
// it warns. In "other focus", both focuses are empty and so become the differing objects.
TEST(KeyboardShortcutFileTest, AddShortcutWarnsAboutATakenCombination) {
    const DuplicateCase cases[] = {
        {"same key, modifiers and focus", Registration('G', 2, "FindBar", "GoButton"),
         Registration('G', 2, "FindBar", "Other"),
         "Warning|Two keyboard shortcut actions registered for the same key combination.\n"
         "1: FindBar Other\n2: FindBar GoButton\nKey combination is Alt+G"},
        {"focus compared without case", Registration('S', 4, "X", "Save", "Panel"),
         Registration('S', 4, "Y", "Store", "PANEL"),
         "Warning|Two keyboard shortcut actions registered for the same key combination.\n"
         "1: Y Store\n2: X Save\nKey combination is Ctrl+S"},
        {"no modifiers", Registration(13, 0, "X", "A"), Registration(13, 0, "X", "B"),
         "Warning|Two keyboard shortcut actions registered for the same key combination.\n"
         "1: X B\n2: X A\nKey combination is +Enter"},
        {"the existing one passes the key on",
         Registration('G', 2, "FindBar", "GoButton", "", KeyboardShortcut::kPassThrough),
         Registration('G', 2, "FindBar", "Other"), nullptr},
        {"other focus", Registration('G', 2, "FindBar", "GoButton"),
         Registration('G', 2, "Dialog", "GoButton"), nullptr},
        {"other modifiers", Registration('G', 2, "FindBar", "GoButton"),
         Registration('G', 2 | kShift, "FindBar", "GoButton"), nullptr},
        {"other key", Registration('G', 2, "FindBar", "GoButton"),
         Registration('H', 2, "FindBar", "GoButton"), nullptr},
    };
    for (const DuplicateCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedBoxes boxes;
        KeyboardShortcutManager manager;
        manager.AddShortcut(c.existing);
        manager.AddShortcut(c.added);
        ASSERT_EQ(manager.Shortcuts().size(), 2u);
        EXPECT_EQ(manager.Shortcuts()[1].command, c.added.command);
        if (c.warning) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0], c.warning);
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
        }
    }
}

TEST(KeyboardShortcutFileTest, FileLinesAreNeverCheckedForDuplicates) {
    RecordedBoxes boxes;
    KeyboardShortcutManager manager;
    // Only AddShortcut checks for taken combinations; two file lines on the same key both load
    // silently.
    manager.LoadText("key=A object=X command=Y\nkey=A object=X command=Z\n", "keys.txt");
    EXPECT_EQ(manager.Shortcuts().size(), 2u);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(KeyboardShortcutFileTest, RegistrationWithoutFocusIsBoundToItsObject) {
    KeyboardShortcutManager manager;
    // An empty focus is replaced by the object name, the same default the file lines use.
    manager.AddShortcut(Registration('C', 2, "MatchCase", "Toggle"));
    EXPECT_EQ(manager.Shortcuts()[0].focus, "MatchCase");
}

TEST(KeyboardShortcutFileTest, FindShortcutTable) {
    KeyboardShortcutManager manager;
    // The F3 lines share key 114: the plain one has no arguments, and the Shift one has arguments.
    // The F4 line has empty arguments.
    manager.LoadText("key=Ctrl+S object=DocViewManager command=Save focus=global\n"
                     "key=F3 object=FindBar command=FindInDoc focus=global\n"
                     "key=Shift+F3 object=FindBar command=FindInDoc directionInverse=true\n"
                     "key=Ctrl+F object=FindBar command=setMode mode=0 focus=global\n"
                     "key=Ctrl+H object=FindBar command=setMode mode=1 focus=global\n"
                     "key=F4 object=X command=Y \"\"\n",
                     "keys.txt");
    struct Query {
        const char* object;
        const char* command;
        CommandArgs arguments;
        int expectedKey; // 0: none found
        int expectedModifiers;
    };
    // Object and command match in any case, but arguments must match exactly, case included. A
    // query with no arguments finds only shortcuts without any, and "" finds only empty arguments.
    // That is why plain setMode finds nothing, and why X Y with "" finds F4 (115) while X Y with
    // none does not.
    const Query queries[] = {
        {"DocViewManager", "Save", std::nullopt, 'S', kCtrl},
        {"docviewmanager", "SAVE", std::nullopt, 'S', kCtrl},
        {"DocViewManager", "Save", "", 0, 0},
        {"FindBar", "FindInDoc", std::nullopt, 114, 0},
        {"FindBar", "FindInDoc", "directionInverse=true", 114, kShift},
        {"FindBar", "FindInDoc", "DIRECTIONINVERSE=TRUE", 0, 0},
        {"FindBar", "setMode", "mode=1", 'H', kCtrl},
        {"FindBar", "setMode", "mode=2", 0, 0},
        {"FindBar", "setMode", std::nullopt, 0, 0},
        {"X", "Y", "", 115, 0},
        {"X", "Y", std::nullopt, 0, 0},
        {"CurrentDoc", "Save", std::nullopt, 0, 0},
    };
    for (const Query& q : queries) {
        SCOPED_TRACE(std::string(q.object) + " " + q.command + " " +
                     std::string(q.arguments.value_or("-")));
        const KeyboardShortcut* found = manager.FindShortcut(q.object, q.command, q.arguments);
        if (q.expectedKey == 0) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->key, q.expectedKey);
        EXPECT_EQ(found->modifiers, q.expectedModifiers);
    }
}

TEST(KeyboardShortcutFileTest, ModifierTextTable) {
    // The names follow a fixed Shift, Alt, Ctrl order joined by '+'. For example, 6 = Alt (2) +
    // Ctrl (4) gives "Alt+Ctrl", and 0 gives empty text.
    const std::pair<uint8_t, const char*> cases[] = {
        {0, ""},          {1, "Shift"},      {2, "Alt"},      {4, "Ctrl"},
        {3, "Shift+Alt"}, {5, "Shift+Ctrl"}, {6, "Alt+Ctrl"}, {7, "Shift+Alt+Ctrl"},
    };
    for (const auto& [modifiers, text] : cases) {
        KeyboardShortcut shortcut;
        shortcut.modifiers = modifiers;
        EXPECT_EQ(KeyboardShortcutManager::GetModifierText(shortcut), text);
    }
}

} // namespace
