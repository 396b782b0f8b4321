// Reading the menu files: what a line defines, hot keys that collide, every message with its file
// and line, the user's file, the recent files and the sizes of a menu.
#include "gui/KeyboardShortcutManager.h"
#include "gui/MenuBar.h"
#include "gui/RecentFilesSource.h"
#include "support/TempFolder.h"
#include "tests/core/RecordedBoxes.h"
#include "platform/Font.h"
#include "platform/TextDrawing.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Writes an item as [label] hotKey object command, then (arguments) or -, then the shortcut text
// if there is one. For example, [Open] 0 DocViewManager OpenDialog -. An item given no key shows
// -1.
std::string Describe(const MenuItem& item) {
    return "[" + item.label + "] " + std::to_string(item.hotKey) + " " + item.object + " " +
           item.command + " " + (item.arguments ? "(" + *item.arguments + ")" : "-") +
           (item.shortcutText ? " " + *item.shortcutText : "");
}

// Every item of every menu, as "Menu: item".
std::vector<std::string> Contents(const MenuBar& bar) {
    std::vector<std::string> lines;
    for (const auto& menu : bar.Menus()) {
        // An itemless menu still gets one line, so that its existence is compared too.
        if (menu->Items().empty())
            lines.push_back(menu->Name() + ": (empty)");
        for (const MenuItem& item : menu->Items())
            lines.push_back(menu->Name() + ": " + Describe(item));
    }
    return lines;
}

// GuiTest supplies the application state the bars need, such as g_app's font.
class MenuFileTest : public GuiTest {};

// One menu-file text and the full Contents expected after loading it.
struct LineCase {
    const char* text;
    std::vector<std::string> contents;
};

TEST_F(MenuFileTest, WhatLinesDefine) {
    // The cases show that keywords ignore case (MENU=) and that key defaults to -1. Quotes keep
    // spaces in a label. Extra words or key=value pairs after command become the arguments.
    // SEPARATOR gives an empty label with no object or command. Menu names merge regardless of
    // case (extra joins Extra), # starts a comment, and menus keep file order.
    const LineCase cases[] = {
        {"menu=File label=Open key=0 object=DocViewManager command=OpenDialog",
         {"File: [Open] 0 DocViewManager OpenDialog -"}},
        {"MENU=File LABEL=\"Save As...\" KEY=5 OBJECT=Doc COMMAND=SaveAs",
         {"File: [Save As...] 5 Doc SaveAs -"}},
        {"menu=Search label=\"Find Previous\" object=FindBar command=FindInDoc "
         "directionInverse=true",
         {"Search: [Find Previous] -1 FindBar FindInDoc (directionInverse=true)"}},
        {"menu=Tools label=Run object=Script command=Run \"a b\"",
         {"Tools: [Run] -1 Script Run (a b)"}},
        {"menu=File label=SEPARATOR", {"File: [] -1   -"}},
        {"menu=File label=Note key=-1", {"File: [Note] -1   -"}},
        // A label without a command is drawn as a separator.
        {"menu=File label=Heading key=0 object=X", {"File: [Heading] 0 X  -"}},
        // Only the menu: it exists, empty.
        {"menu=Extra", {"Extra: (empty)"}},
        {"menu=Extra\nmenu=extra label=A object=X command=Y", {"Extra: [A] -1 X Y -"}},
        {"# comment\n\n   menu=File label=A object=X command=Y  # the rest is a comment",
         {"File: [A] -1 X Y -"}},
        {"menu=B label=b object=X command=Y\nmenu=A label=a object=X command=Y",
         {"B: [b] -1 X Y -", "A: [a] -1 X Y -"}},
        // "menu=" with no name names no menu, so nothing is made.
        {"menu=", {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Collects any message boxes raised. No line here may raise one.
        RecordedBoxes boxes;
        KeyboardShortcutManager keys;
        MenuBar bar(nullptr, &keys);
        bar.LoadText(c.text, "menus.txt");
        EXPECT_EQ(Contents(bar), c.contents);
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

// Two lines for menu M, the hot keys its items end with, and whether a clash notice is printed.
struct HotKeyCase {
    const char* text;
    std::vector<int> hotKeys; // of the items of the one menu
    bool debugLine;
};

TEST_F(MenuFileTest, ASecondItemOnATakenHotKeyLosesIt) {
    // Worked case: Close key=2 is its 'o', which clashes with Open's 'O' ignoring case, so Close
    // drops to -1 and the notice goes to stderr. Other key=0 also clashes and loses its key, but
    // prints nothing. Over key=1 is 'v' and keeps it.
    const HotKeyCase cases[] = {
        {"menu=M label=Open key=0 object=X command=A\n"
         "menu=M label=Other key=0 object=X command=B",
         {0, -1},
         false},
        {"menu=M label=Open key=0 object=X command=A\n"
         "menu=M label=Close key=2 object=X command=B",
         {0, -1},
         true},
        {"menu=M label=Open key=0 object=X command=A\n"
         "menu=M label=Over key=1 object=X command=B",
         {0, 1},
         false},
        // Other menus keep their own letters.
        {"menu=M label=Open key=0 object=X command=A\n"
         "menu=N label=Open key=0 object=X command=A",
         {0},
         false},
    };
    for (const HotKeyCase& c : cases) {
        SCOPED_TRACE(c.text);
        KeyboardShortcutManager keys;
        MenuBar bar(nullptr, &keys);
        // stderr is captured around LoadText only, so the notice is compared exactly.
        testing::internal::CaptureStderr();
        bar.LoadText(c.text, "menus.txt");
        const std::string printed = testing::internal::GetCapturedStderr();
        std::vector<int> hotKeys;
        // Every case defines menu M, so FindMenu never returns null here.
        for (const MenuItem& item : bar.FindMenu("M")->Items())
            hotKeys.push_back(item.hotKey);
        EXPECT_EQ(hotKeys, c.hotKeys);
        if (c.debugLine)
            EXPECT_EQ(printed, "Two M menu items found with same hotkey: Close and Open use o\n");
        else
            EXPECT_EQ(printed, "");
    }
}

// A bad line, the serious-error text it must raise, and the item it still leaves behind.
struct MessageCase {
    const char* badLine;
    const char* message; // "%d" stands for the line number
    const char* item;    // what the line still defines, or null
};

// Key errors keep the item without a hot key. The cases are key before label, an index past the
// end of Open (4) or below -1 (-2), a key that is not a number, and a key on a separator. Two
// loose words after command, or no menu=, drop the item.
const MessageCase kMessageCases[] = {
    {"menu=M key=1 label=Open object=X command=Y",
     "MenuItem key must be defined after label\nIn file 'menus.txt'\nAt line %d",
     "[Open] -1 X Y -"},
    {"menu=M label=Open key=4 object=X command=Y",
     "MenuItem key character must be a valid index into the label\nIn file 'menus.txt'\nAt line "
     "%d",
     "[Open] -1 X Y -"},
    {"menu=M label=Open key=-2 object=X command=Y",
     "MenuItem key character must be a valid index into the label\nIn file 'menus.txt'\nAt line "
     "%d",
     "[Open] -1 X Y -"},
    {"menu=M label=Open key=one object=X command=Y",
     "MenuItem key character must be a valid index into the label\nIn file 'menus.txt'\nAt line "
     "%d",
     "[Open] -1 X Y -"},
    {"menu=M label=separator key=0",
     "MenuItem key character must be a valid index into the label\nIn file 'menus.txt'\nAt line "
     "%d",
     "[] -1   -"},
    {"menu=M label=Open object=X command=Y a b",
     "Bad menu definition - too many arguments\nIn file 'menus.txt'\nAt line %d", nullptr},
    {"label=Open object=X command=Y",
     "MenuItem specified without stating which menu it belongs to - on line %d\nIn file "
     "'menus.txt'",
     nullptr},
};

TEST_F(MenuFileTest, EveryMessageNamesTheFileAndTheLine) {
    for (const MessageCase& c : kMessageCases) {
        SCOPED_TRACE(c.badLine);
        RecordedBoxes boxes;
        KeyboardShortcutManager keys;
        MenuBar bar(nullptr, &keys);
        const std::string text = "menu=M label=First object=X command=A\n\n" +
                                 std::string(c.badLine) +
                                 "\nmenu=M label=Last object=X command=B\n";
        bar.LoadText(text, "menus.txt");
        char expected[256];
        // Fills the message's %d with 3, the bad line's number.
        std::snprintf(expected, sizeof expected, c.message, 3);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0],
                  "Serious Error|" + std::string(expected) + "\nDo you want to quit?");
        std::vector<std::string> items;
        for (const MenuItem& item : bar.FindMenu("M")->Items())
            items.push_back(Describe(item));
        std::vector<std::string> wanted = {"[First] -1 X A -"};
        if (c.item)
            wanted.push_back(c.item);
        wanted.push_back("[Last] -1 X B -");
        EXPECT_EQ(items, wanted);
    }
}

TEST_F(MenuFileTest, AFileNameIsNeverReadAsAFormat) {
    TempFolder folder;
    RecordedBoxes boxes;
    // The name is full of % sequences. The one line has no menu=, so a message naming the file is
    // raised.
    const std::string path = folder.Write("100%s %n %d.txt", "label=A object=X command=Y\n");
    KeyboardShortcutManager keys;
    MenuBar bar(nullptr, &keys);
    // LoadFile reports true because the file opened, even though its line was refused.
    EXPECT_TRUE(bar.LoadFile(path));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The path must appear verbatim, which fails if it were passed through printf-style
    // formatting.
    EXPECT_NE(boxes.boxes[0].find("In file '" + path + "'"), std::string::npos);
}

TEST_F(MenuFileTest, AMissingFileOrAFolderIsReported) {
    TempFolder folder;
    // A missing file and a folder both fail to open the same way.
    for (const std::string& path : {folder / "missing.txt", folder / ""}) {
        RecordedBoxes boxes;
        KeyboardShortcutManager keys;
        MenuBar bar(nullptr, &keys);
        EXPECT_FALSE(bar.LoadFile(path));
        EXPECT_EQ(boxes.boxes, std::vector<std::string>{"Serious Error|Couldn't open '" + path +
                                                        "'\nDo you want to quit?"});
        // A failed open leaves the bar with no menus at all.
        EXPECT_TRUE(bar.Menus().empty());
    }
}

TEST_F(MenuFileTest, ItemsShowTheKeyThatSendsTheSameCommand) {
    KeyboardShortcutManager keys;
    keys.LoadText("key=Ctrl+Shift+S object=Doc command=SaveAs\n"
                  "key=Alt+Ctrl+F3 object=Doc command=Find directionInverse=true\n"
                  "key=F3 object=Doc command=Find\n",
                  "keys.txt");
    MenuBar bar(nullptr, &keys);
    // A shortcut is shown when its object and command match ignoring case (doc/saveas matches Doc
    // SaveAs) and its arguments match exactly. So C gets F3, B gets Alt+Ctrl+F3, and D, with
    // other, gets none.
    bar.LoadText("menu=M label=A object=doc command=saveas\n"
                 "menu=M label=B object=Doc command=Find directionInverse=true\n"
                 "menu=M label=C object=Doc command=Find\n"
                 "menu=M label=D object=Doc command=Find other\n",
                 "menus.txt");
    EXPECT_EQ(Contents(bar), (std::vector<std::string>{
                                 "M: [A] -1 doc saveas - Ctrl+Shift+S",
                                 "M: [B] -1 Doc Find (directionInverse=true) Alt+Ctrl+F3",
                                 "M: [C] -1 Doc Find - F3",
                                 "M: [D] -1 Doc Find (other)",
                             }));
}

// Hands LoadMenus a fixed list of recent paths.
class RecentList : public RecentFilesSource {
public:
    std::vector<std::string> paths;
    std::vector<std::string> RecentFiles() const override { return paths; }
};

TEST_F(MenuFileTest, StartUpReadsBothFilesMakesTheUserFileAndAddsTheRecentFiles) {
    TempFolder folder;
    RecordedBoxes boxes;
    const std::string shipped =
        folder.Write("config_menus.txt", "menu=File label=New key=0 object=D command=New\n");
    const std::string user = folder / "user_menus_config.txt";
    RecentList recent;
    recent.paths = {"/home/u/notes.txt", "/src/main.cpp", "plain"};
    KeyboardShortcutManager keys;
    MenuBar bar(nullptr, &keys);
    // The user file does not exist yet, so LoadMenus writes it with only kUserFileHeader. The
    // recent files follow File's items after a separator, each labelled with its last path part
    // and hot key 0 unless that letter is taken: notes.txt's n clashes with New's N and gets -1.
    bar.LoadMenus(shipped, user, &recent);
    EXPECT_EQ(ReadTestFile(user), std::string(MenuBar::kUserFileHeader));
    EXPECT_EQ(Contents(bar), (std::vector<std::string>{
                                 "File: [New] 0 D New -",
                                 "File: [] -1   -",
                                 // Its letter is New's already.
                                 "File: [notes.txt] -1 DocViewManager Open (/home/u/notes.txt)",
                                 "File: [main.cpp] 0 DocViewManager Open (/src/main.cpp)",
                                 "File: [plain] 0 DocViewManager Open (plain)",
                             }));

    // The next start reads the user's file after the shipped one.
    WriteTestFile(user, "menu=Mine label=Hello key=0 object=Script command=Hello\n"
                        "menu=file label=Quit key=0 object=G command=Exit\n");
    KeyboardShortcutManager secondKeys;
    MenuBar second(nullptr, &secondKeys);
    // With no recent source, no separator or file items are added. The user file's menu=file lines
    // join File after the shipped items, and the new Mine menu follows.
    second.LoadMenus(shipped, user, nullptr);
    EXPECT_EQ(Contents(second),
              (std::vector<std::string>{"File: [New] 0 D New -", "File: [Quit] 0 G Exit -",
                                        "Mine: [Hello] 0 Script Hello -"}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MenuFileTest, WithoutAFileMenuTheRecentFilesAreLeftOut) {
    KeyboardShortcutManager keys;
    MenuBar bar(nullptr, &keys);
    bar.LoadText("menu=Edit label=Undo object=D command=Undo", "menus.txt");
    // With no File menu, the paths have nowhere to go and are dropped.
    bar.AddRecentFiles({"/a/b.txt"});
    EXPECT_EQ(Contents(bar), std::vector<std::string>{"Edit: [Undo] -1 D Undo -"});
}

TEST_F(MenuFileTest, SizesFollowTheItemsAndTitlesFollowEachOther) {
    KeyboardShortcutManager keys;
    keys.LoadText("key=Ctrl+S object=D command=B", "keys.txt");
    MenuBar bar(nullptr, &keys);
    bar.LoadText("menu=File label=A object=D command=A\n"
                 "menu=File label=separator\n"
                 "menu=File label=Bbbbbbbbbb object=D command=B\n"
                 "menu=Edit\n",
                 "menus.txt");
    // SetRect is what lays out the titles and the drop-downs. The bar's own Height is passed back
    // as the rect height.
    bar.SetRect(4, 4, 312, bar.Height());
    Font& font = *g_app.propFont;
    const int f = font.Height();
    EXPECT_EQ(bar.Height(), f + 1);
    const Menu& file = *bar.FindMenu("File");
    std::vector<int> offsets;
    for (const MenuItem& item : file.Items())
        offsets.push_back(item.offset);
    // An item row is f+4 tall and a separator half of that. With f = 10 the offsets are 0, 14 and
    // 21, and the File height is 10 + 21 + 9 = 40.
    EXPECT_EQ(offsets, (std::vector<int>{0, f + 4, f + 4 + (f + 4) / 2}));
    // The width is the widest label plus the widest shortcut text plus 30.
    EXPECT_EQ(file.Width(), GetTextWidth(font, "Bbbbbbbbbb") + GetTextWidth(font, "Ctrl+S") + 30);
    EXPECT_EQ(file.Height(), f + offsets.back() + 9);
    EXPECT_EQ(file.TitleLeft(), 10);
    EXPECT_EQ(file.TitleRight(), 10 + GetTextWidth(font, "File"));
    EXPECT_EQ(file.X(), 10);
    // The drop-down starts 7 pixels below the bar's text row, which starts at y 4.
    EXPECT_EQ(file.Y(), 4 + f + 7);
    const Menu& edit = *bar.FindMenu("Edit");
    // Titles are laid out left to right with an 18-pixel gap after each title's text.
    EXPECT_EQ(edit.TitleLeft(), file.TitleRight() + 18);
    // An empty menu still has the height of one text row plus its 9-pixel frame.
    EXPECT_EQ(edit.Height(), f + 9);
}

TEST_F(MenuFileTest, AMenuTallerThanTheWindowIsMovedUp) {
    std::string text;
    // Twenty items make Long taller than the room below the bar.
    for (int i = 0; i < 20; ++i)
        text += "menu=Long label=Item" + std::to_string(i) + " object=D command=C\n";
    KeyboardShortcutManager keys;
    MenuBar bar(nullptr, &keys);
    bar.LoadText(text, "menus.txt");
    bar.SetRect(4, 4, 312, bar.Height());
    const Menu& menu = *bar.FindMenu("Long");
    // Guards that the case really overflows. The menu is then shifted up so that its bottom sits
    // exactly at 240.
    ASSERT_GT(menu.Height(), 240 - 24);
    EXPECT_EQ(menu.Y() + menu.Height(), 240);
}

} // namespace
