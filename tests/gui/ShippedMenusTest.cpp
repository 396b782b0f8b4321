// The shipped menu file read by the menu bar beside the shipped key map: it loads without a
// message, its menus come in the usual order, every item has its letter, the key map shows a key
// beside the main items, and every command is one its receiver knows. Receivers that exist are
// asked (a document answers its commands, the start-up script defines its functions); the
// others are checked against the words their owners define.
#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "document/DocumentServices.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/MenuBar.h"
#include "tests/core/RecordedBoxes.h"
#include "tests/gui/CommandVocabulary.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using scrivlet_test::IsKnownCommand;

// The key map is loaded before the menu file because the menu bar is built with a pointer to it,
// and MainItemsShowTheirKey reads the shortcut text the bar shows. Stderr is captured only around
// the menu load, so m_printed holds exactly what that load printed.
class ShippedMenusTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(m_keys.LoadFile(SCRIVLET_SOURCE_DIR "/data/config_keys.txt"));
        testing::internal::CaptureStderr();
        ASSERT_TRUE(m_bar.LoadFile(SCRIVLET_SOURCE_DIR "/data/config_menus.txt"));
        m_printed = testing::internal::GetCapturedStderr();
    }

    // Declared before the key map and the bar, so it exists before either loads; the first test
    // expects no message box to have been recorded during SetUp.
    RecordedBoxes m_boxes;
    KeyboardShortcutManager m_keys;
    MenuBar m_bar{nullptr, &m_keys};
    std::string m_printed;
};

// Items with an empty label are separators and are skipped. Every other item must be choosable and
// carry a hot-key letter, and every menu must have at least one item. Comparing the whole name
// vector checks both which menus exist and their order.
TEST_F(ShippedMenusTest, LoadsQuietlyInTheUsualOrderWithALetterForEveryItem) {
    EXPECT_TRUE(m_boxes.boxes.empty()) << testing::PrintToString(m_boxes.boxes);
    EXPECT_EQ(m_printed, "");
    std::vector<std::string> names;
    for (const auto& menu : m_bar.Menus()) {
        names.push_back(menu->Name());
        EXPECT_FALSE(menu->Items().empty()) << menu->Name();
        for (const MenuItem& item : menu->Items()) {
            if (item.label.empty())
                continue;
            EXPECT_TRUE(item.IsChoosable()) << menu->Name() << "/" << item.label;
            EXPECT_TRUE(item.HasHotKey()) << menu->Name() << "/" << item.label;
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"File", "Edit", "Search", "View", "Tools", "Debug",
                                               "Help"}));
}

// Collection starts at the first item whose command is IndentBlock and stops after the item
// labelled Previous Bookmark. The expected list therefore pins that exact run, including the
// separator between the block group and the bookmark group. If IndentBlock is absent, nothing is
// collected; if Previous Bookmark is absent, collection runs to the end of the menu, and either
// way the comparison fails.
TEST_F(ShippedMenusTest, TheBlockAndBookmarkItemsAreInTheEditMenu) {
    std::vector<std::string> items;
    bool inBlock = false;
    for (const MenuItem& item : m_bar.FindMenu("Edit")->Items()) {
        if (item.command == "IndentBlock")
            inBlock = true;
        if (!inBlock)
            continue;
        // Separators become "-". Other items read "label = object command", with a space and the
        // arguments appended only when the item has arguments, as in "GotoBookmark previous=true".
        items.push_back(item.label.empty() ? "-"
                                           : item.label + " = " + item.object + " " + item.command +
                                                 (item.arguments ? " " + *item.arguments : ""));
        if (item.label == "Previous Bookmark")
            break;
    }
    EXPECT_EQ(items, (std::vector<std::string>{
                         "Indent Block = CurrentDoc IndentBlock",
                         "Unindent Block = CurrentDoc UnindentBlock",
                         "Toggle Comment = CurrentDoc ToggleComment",
                         "Reformat Paragraph = CurrentDoc ReformatParagraph",
                         "-",
                         "Toggle Bookmark = CurrentDoc ToggleBookmark",
                         "Next Bookmark = CurrentDoc GotoBookmark",
                         "Previous Bookmark = CurrentDoc GotoBookmark previous=true",
                     }));
}

TEST_F(ShippedMenusTest, EveryCommandIsKnownToItsReceiver) {
    // A default DocumentServices is swapped in while the commands run, and the earlier one is put
    // back at the end. EXPECT failures do not return early, so the restore always runs.
    DocumentServices quiet;
    DocumentServices* previous = SetDocumentServices(&quiet);
    for (const auto& menu : m_bar.Menus()) {
        for (const MenuItem& item : menu->Items()) {
            if (!item.IsChoosable())
                continue;
            SCOPED_TRACE(menu->Name() + "/" + item.label);
            // Objects equal to CurrentDoc, compared without case, are asked directly. Each item
            // gets a fresh two-line document, so no command sees state left by another, and a null
            // result means the document did not recognise the command. Items for every other
            // object are checked against the command vocabulary instead.
            if (EqualsNoCase(item.object, "CurrentDoc")) {
                Document document;
                document.InsertBlock(0, 0, "one\ntwo\n");
                // Arguments are passed only when the menu item has them; otherwise the command
                // receives std::nullopt.
                const CommandArgs arguments =
                    item.arguments ? CommandArgs(*item.arguments) : std::nullopt;
                EXPECT_FALSE(DocumentCommands(document)
                                 .ReceiveCommand("MenuItem", item.command, arguments)
                                 .IsNull());
            } else {
                EXPECT_TRUE(IsKnownCommand(item.object, item.command))
                    << item.object << " " << item.command;
            }
        }
    }
    SetDocumentServices(previous);
}

TEST_F(ShippedMenusTest, MainItemsShowTheirKey) {
    // The map is keyed by "Menu/Label" and holds only items that have shortcut text. A listed item
    // that has none is looked up with operator[] and yields an empty string, so it fails the
    // comparison with the expected key instead of throwing.
    std::map<std::string, std::string> shown;
    for (const auto& menu : m_bar.Menus())
        for (const MenuItem& item : menu->Items())
            if (item.shortcutText)
                shown[menu->Name() + "/" + item.label] = *item.shortcutText;
    const std::pair<const char*, const char*> cases[] = {
        {"File/New", "Ctrl+N"},
        {"File/Open...", "Ctrl+O"},
        {"File/Save", "Ctrl+S"},
        {"File/Save As...", "Ctrl+Shift+S"},
        {"File/Exit", "Ctrl+Q"},
        {"Edit/Undo", "Ctrl+Z"},
        {"Edit/Redo", "Ctrl+Y"},
        {"Edit/Copy", "Ctrl+C"},
        {"Edit/Unindent Block", "Shift+Tab"},
        {"Edit/Toggle Comment", "Ctrl+/"},
        {"Edit/Reformat Paragraph", "Alt+Q"},
        {"Edit/Toggle Bookmark", "Ctrl+F2"},
        {"Edit/Next Bookmark", "F2"},
        {"Edit/Previous Bookmark", "Shift+F2"},
        {"Search/Find...", "Ctrl+F"},
        {"Search/Find Next", "F3"},
        {"Search/Find Previous", "Shift+F3"},
        {"Search/Go to Line...", "Ctrl+G"},
        {"Tools/Record Macro", "Ctrl+Shift+R"},
        {"Debug/Start", "F5"},
        {"Debug/Toggle Breakpoint", "F9"},
        {"Help/About Scrivlet", "F1"},
    };
    for (const auto& [item, key] : cases)
        EXPECT_EQ(shown[item], key) << item;
}

} // namespace
