// The shipped key map: it loads without a message, binds the keys a new user expects, uses only
// command words its receivers know, and behaves as described when keys are pressed.
#include "core/StringHelpers.h"
#include "gui/KeyCombination.h"
#include "gui/KeyboardShortcutManager.h"
#include "platform/InputManager.h"
#include "platform/KeyNames.h"
#include "tests/core/RecordedBoxes.h"
#include "tests/gui/CommandVocabulary.h"
#include "tests/gui/StubShortcutTarget.h"

#include <gtest/gtest.h>

namespace {

using scrivlet_test::IsKnownCommand;
using scrivlet_test::StubShortcutTarget;

// Read from the source tree, so the test checks the file that ships rather than a copy.
const std::string kShippedKeys = std::string(SCRIVLET_SOURCE_DIR) + "/data/config_keys.txt";

class ShippedKeyMapTest : public testing::Test {
protected:
    void SetUp() override {
        // The boxes are recorded while this object lives, so an empty list after LoadFile means
        // the file loaded without a message. The streamed front() is evaluated only when the
        // assertion fails, which is exactly when the list is not empty.
        RecordedBoxes boxes;
        ASSERT_TRUE(m_manager.LoadFile(kShippedKeys));
        ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes.front();
    }

    // Loaded once per test in SetUp and read by every check.
    KeyboardShortcutManager m_manager;
};

// One expected line of the map, with its keys written in the text form that ParseKeyCombination
// reads.
struct Binding {
    const char* keys;
    const char* object;
    const char* command;
    const char* arguments; // null: none
};

// What a user of today's desktop editors expects to find.
const Binding kExpectedBindings[] = {
    {"Ctrl+N", "DocViewManager", "New", nullptr},
    {"Ctrl+O", "DocViewManager", "OpenDialog", nullptr},
    {"Ctrl+S", "DocViewManager", "Save", nullptr},
    {"Ctrl+Shift+S", "DocViewManager", "SaveAsWithDialog", nullptr},
    {"Ctrl+W", "DocViewManager", "Close", nullptr},
    {"Ctrl+Q", "GuiManager", "Exit", nullptr},
    {"Ctrl+Z", "CurrentDoc", "Undo", nullptr},
    {"Ctrl+Y", "CurrentDoc", "Redo", nullptr},
    {"Ctrl+Shift+Z", "CurrentDoc", "Redo", nullptr},
    {"Ctrl+X", "CurrentDoc", "Cut", nullptr},
    {"Ctrl+C", "CurrentDoc", "Copy", nullptr},
    {"Ctrl+V", "CurrentDoc", "Paste", nullptr},
    {"Ctrl+A", "CurrentDoc", "SelectAll", nullptr},
    {"Ctrl+F", "FindBar", "setMode", "mode=0"},
    {"F3", "FindBar", "FindInDoc", nullptr},
    {"Shift+F3", "FindBar", "FindInDoc", "directionInverse=true"},
    {"Ctrl+H", "FindBar", "setMode", "mode=1"},
    {"Ctrl+Shift+F", "FindBar", "setMode", "mode=2"},
    {"Ctrl+G", "CurrentDoc", "GotoLine", nullptr},
    {"Ctrl+Tab", "DocViewManager", "NextDoc", nullptr},
    {"Ctrl+Shift+Tab", "DocViewManager", "PrevDoc", nullptr},
    {"Ctrl+PgDn", "DocViewManager", "NextDoc", nullptr},
    {"Ctrl+PgUp", "DocViewManager", "PrevDoc", nullptr},
    {"Up", "CurrentDoc", "CursorUp", nullptr},
    {"Down", "CurrentDoc", "CursorDown", nullptr},
    {"Left", "CurrentDoc", "CursorLeft", nullptr},
    {"Right", "CurrentDoc", "CursorRight", nullptr},
    {"Home", "CurrentDoc", "CursorHome", nullptr},
    {"End", "CurrentDoc", "CursorEnd", nullptr},
    {"PgUp", "CurrentDoc", "PageUp", nullptr},
    {"PgDn", "CurrentDoc", "PageDown", nullptr},
    {"Ctrl+Home", "CurrentDoc", "CursorTop", nullptr},
    {"Ctrl+End", "CurrentDoc", "CursorBottom", nullptr},
    {"Ctrl+Left", "CurrentDoc", "CursorWordLeft", nullptr},
    {"Ctrl+Right", "CurrentDoc", "CursorWordRight", nullptr},
    {"Shift+Up", "CurrentDoc", "CursorUp", "select=true"},
    {"Shift+Down", "CurrentDoc", "CursorDown", "select=true"},
    {"Shift+Left", "CurrentDoc", "CursorLeft", "select=true"},
    {"Shift+Right", "CurrentDoc", "CursorRight", "select=true"},
    {"Shift+Home", "CurrentDoc", "CursorHome", "select=true"},
    {"Shift+End", "CurrentDoc", "CursorEnd", "select=true"},
    {"Shift+PgUp", "CurrentDoc", "PageUp", "select=true"},
    {"Shift+PgDn", "CurrentDoc", "PageDown", "select=true"},
    {"Ctrl+Shift+Home", "CurrentDoc", "CursorTop", "select=true"},
    {"Ctrl+Shift+End", "CurrentDoc", "CursorBottom", "select=true"},
    {"Ctrl+Shift+Left", "CurrentDoc", "CursorWordLeft", "select=true"},
    {"Ctrl+Shift+Right", "CurrentDoc", "CursorWordRight", "select=true"},
    {"Insert", "CurrentDoc", "ToggleOverwrite", nullptr},
    {"Alt+C", "CurrentDoc", "ToggleColumnMode", nullptr},
    {"Tab", "CurrentDoc", "IndentBlock", nullptr},
    {"Shift+Tab", "CurrentDoc", "UnindentBlock", nullptr},
    {"Ctrl+/", "CurrentDoc", "ToggleComment", nullptr},
    {"Alt+Q", "CurrentDoc", "ReformatParagraph", nullptr},
    {"Ctrl+F2", "CurrentDoc", "ToggleBookmark", nullptr},
    {"F2", "CurrentDoc", "GotoBookmark", nullptr},
    {"Shift+F2", "CurrentDoc", "GotoBookmark", "previous=true"},
    {"F5", "Debugger", "Go", nullptr},
    {"F5", "Debugger", "Run", nullptr},
    {"Shift+F5", "Debugger", "Detach", nullptr},
    {"Ctrl+F6", "Debugger", "Pause", nullptr},
    {"F9", "BreakpointsManager", "ToggleBreakpoint", nullptr},
    {"F10", "Debugger", "Step", nullptr},
    {"F11", "Debugger", "Step", nullptr},
    {"F6", "ProfileWindow", "toggleHide", nullptr},
    {"F4", "SearchResultsView", "NextResult", nullptr},
    {"Ctrl+Shift+R", "CommandHistory", "ToggleMacroRecording", nullptr},
    {"Ctrl+Shift+P", "CommandHistory", "PlayMacro", nullptr},
    {"Ctrl+P", "CurrentDoc", "Print", nullptr},
    {"Esc", "DocViewManager", "GiveFocusToDoc", nullptr},
    {"F1", "GuiManager", "About", nullptr},
    {"Alt+Left", "GuiManager", "MoveFocusLeft", nullptr},
    {"Alt+Right", "GuiManager", "MoveFocusRight", nullptr},
    {"Alt+Up", "GuiManager", "MoveFocusUp", nullptr},
    {"Alt+Down", "GuiManager", "MoveFocusDown", nullptr},
};

// Each expected row must match some loaded shortcut. Key and modifiers must match exactly, object
// and command ignoring case, and arguments exactly, with a null in the table meaning none. F5 has
// two rows, so both its Go line and its Run line must be present.
TEST_F(ShippedKeyMapTest, BindsTheExpectedKeys) {
    // A floor on the map's size, so a file cut short fails even if the rows below survive.
    EXPECT_GE(m_manager.Shortcuts().size(), 150u);
    for (const Binding& b : kExpectedBindings) {
        SCOPED_TRACE(std::string(b.keys) + " " + b.object + " " + b.command);
        const std::optional<KeyCombination> keys = ParseKeyCombination(b.keys);
        // Guards the table itself: a row whose keys do not parse, or parse to no key, stops here
        // rather than being reported as unbound.
        ASSERT_TRUE(keys && keys->key != 0);
        bool found = false;
        for (const KeyboardShortcut& s : m_manager.Shortcuts()) {
            // Once found is true, the || skips the comparison for the remaining shortcuts.
            found = found ||
                    (s.key == keys->key && s.modifiers == keys->modifiers &&
                     EqualsNoCase(s.object, b.object) && EqualsNoCase(s.command, b.command) &&
                     s.arguments ==
                         (b.arguments ? std::optional<std::string>(b.arguments) : std::nullopt));
        }
        EXPECT_TRUE(found);
    }
}

// Every line's object and command must be a pair the test vocabulary lists, so a misspelt word in
// the file fails here instead of going unnoticed.
TEST_F(ShippedKeyMapTest, UsesOnlyWordsItsReceiversKnow) {
    for (const KeyboardShortcut& s : m_manager.Shortcuts()) {
        SCOPED_TRACE(s.object + " " + s.command);
        EXPECT_TRUE(IsKnownCommand(s.object, s.command));
    }
}

// A focus-bound line after another for the same key, modifiers and focus that takes the key
// could never fire.
TEST_F(ShippedKeyMapTest, NoLineIsHiddenBehindAnEarlierOne) {
    // For each focus-bound line, looks back at every earlier line. An earlier line with the same
    // key, modifiers and focus (compared without case) that is not pass-through would take the key
    // first. Earlier pass-through lines are allowed, and global lines are never checked as the
    // later line.
    const auto& shortcuts = m_manager.Shortcuts();
    for (size_t i = 0; i < shortcuts.size(); ++i) {
        if (shortcuts[i].IsGlobal())
            continue;
        for (size_t j = 0; j < i; ++j) {
            const KeyboardShortcut& earlier = shortcuts[j];
            EXPECT_FALSE(earlier.key == shortcuts[i].key &&
                         earlier.modifiers == shortcuts[i].modifiers && !earlier.IsPassThrough() &&
                         EqualsNoCase(earlier.focus, shortcuts[i].focus))
                << shortcuts[i].object << " " << shortcuts[i].command << " behind "
                << earlier.object << " " << earlier.command;
        }
    }
}

// Keys that type a character (letters, digits, the space bar, punctuation, the keypad) are bound
// only together with Ctrl or Alt: alone or with Shift they type, and with AltGr (which is neither)
// they type the layout's third characters, { [ @ and the like.
TEST_F(ShippedKeyMapTest, KeysThatTypeAreLeftToTyping) {
    // A key counts as typing when its code is an ASCII digit or capital letter, the space, or
    // falls in one of the two numeric ranges written here.
    const auto types = [](int key) {
        return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == ' ' ||
               (key >= 96 && key <= 111) || (key >= 186 && key <= 223);
    };
    for (const KeyboardShortcut& s : m_manager.Shortcuts()) {
        // Only Ctrl or Alt counts as a modifier here; Shift alone does not, so a Shift+letter
        // binding would fail.
        const bool withCtrlOrAlt =
            (s.modifiers & (KeyboardShortcut::kCtrl | KeyboardShortcut::kAlt)) != 0;
        // Passes when the key does not type, or when Ctrl or Alt is bound with it. GetKeyName
        // makes a failure readable.
        EXPECT_TRUE(!types(s.key) || withCtrlOrAlt)
            << GetKeyName(s.key) << " " << s.object << " " << s.command;
    }
}

// One press scenario: the focused widget's name, the keys held from an earlier frame, the key
// pressed now, the characters it types in the same frame, and the commands expected in order,
// written as sender|object|command|arguments with - for none.
struct PressCase {
    const char* name;
    const char* focused;
    std::vector<int> held;
    int key;
    std::string typed;
    std::vector<std::string> sent;
};

// Typing and shortcuts meet in these cases. Tab in the document both indents and types, while
// Enter in the results opens a result and types nothing. With no Alt held, Q typing @ (as under
// AltGr) reaches only insert_text. Delete in the document is expected as an inserted character
// even though the case types none itself.
const PressCase kPressCases[] = {
    {"Ctrl+S saves from the document",
     "DocView1",
     {kKeyCtrl},
     'S',
     "",
     {"KeyboardShortcutManager|DocViewManager|Save|-"}},
    {"and from the find bar",
     "FindBar",
     {kKeyCtrl},
     'S',
     "",
     {"KeyboardShortcutManager|DocViewManager|Save|-"}},
    {"Up moves the caret in the document",
     "DocView1",
     {},
     38,
     "",
     {"Keyboard shortcut|CurrentDoc|CursorUp|-"}},
    {"Up goes back in the command line's history",
     "CommandLine",
     {},
     38,
     "",
     {"Keyboard shortcut|EditBox|HistoryPrev|-"}},
    {"Ctrl+Z in the command line undoes the box's edit, not the document's",
     "CommandLine",
     {kKeyCtrl},
     'Z',
     "",
     {"Keyboard shortcut|EditBox|undo|-"}},
    {"Ctrl+Y in the find bar redoes the box's edit",
     "FindBar",
     {kKeyCtrl},
     'Y',
     "",
     {"Keyboard shortcut|EditBox|redo|-"}},
    {"Ctrl+Z in the document undoes the document",
     "DocView1",
     {kKeyCtrl},
     'Z',
     "",
     {"Keyboard shortcut|CurrentDoc|Undo|-"}},
    {"Up walks the list of files",
     "DocViewManager",
     {},
     38,
     "",
     {"Keyboard shortcut|DocViewManager|CursorUp|-"}},
    {"Tab in the document indents a block and still types",
     "DocView1",
     {},
     kKeyTab,
     "\t",
     {"Keyboard shortcut|CurrentDoc|IndentBlock|-",
      "KeyboardShortcutManager|DocView1|insert_text|\t"}},
    {"Tab in the find bar moves to the next box",
     "FindBar",
     {},
     kKeyTab,
     "\t",
     {"Keyboard shortcut|FindBar|NextEditBox|-"}},
    {"Shift+Tab unindents",
     "DocView1",
     {kKeyShift},
     kKeyTab,
     "\t",
     {"Keyboard shortcut|CurrentDoc|UnindentBlock|-"}},
    {"Escape closes the find bar",
     "FindBar",
     {},
     kKeyEscape,
     "",
     {"Keyboard shortcut|FindBar|close|-"}},
    {"Escape goes back to the document from the results",
     "SearchResultsView",
     {},
     kKeyEscape,
     "",
     {"KeyboardShortcutManager|FindBar|Stop|-",
      "KeyboardShortcutManager|DocViewManager|GiveFocusToDoc|-"}},
    {"Ctrl+Backspace deletes the word before the caret",
     "DocView1",
     {kKeyCtrl},
     kKeyBackspace,
     "",
     {"Keyboard shortcut|CurrentDoc|CursorWordLeft|select=true",
      "Keyboard shortcut|CurrentDoc|DeleteSelection|-"}},
    {"Delete in a text box deletes there, once",
     "FindBar",
     {},
     kKeyDeletePlatform,
     "",
     {"Keyboard shortcut|EditBox|delete|-"}},
    {"Delete in the document is typed",
     "DocView1",
     {},
     kKeyDeletePlatform,
     "",
     {"KeyboardShortcutManager|DocView1|insert_text|\x7f"}},
    {"Enter in the results opens the result and types nothing",
     "SearchResultsView",
     {},
     kKeyEnter,
     "\r",
     {"Keyboard shortcut|SearchResultsView|ShowResult|-"}},
    {"F5 lets a paused program run on, or starts the debugger (a new run is not sent on)",
     "DocView1",
     {},
     116,
     "",
     {"KeyboardShortcutManager|Debugger|Go|-", "KeyboardShortcutManager|Debugger|Run|-"}},
    {"a letter is typed",
     "DocView1",
     {},
     'K',
     "k",
     {"KeyboardShortcutManager|DocView1|insert_text|k"}},
    {"AltGr+Q types @ and reformats nothing",
     "DocView1",
     {},
     'Q',
     "@",
     {"KeyboardShortcutManager|DocView1|insert_text|@"}},
    {"Alt+Q reformats",
     "DocView1",
     {kKeyAlt},
     'Q',
     "",
     {"Keyboard shortcut|CurrentDoc|ReformatParagraph|-"}},
};

// Each case starts from a fresh InputManager. The held keys go down and one Advance publishes
// them, so in the dispatched frame they are already held and only c.key is new.
TEST_F(ShippedKeyMapTest, KeysPressedInPlaces) {
    for (const PressCase& c : kPressCases) {
        SCOPED_TRACE(c.name);
        InputManager input;
        for (const int key : c.held)
            input.OnKeyDown(key, key == kKeyAlt);
        input.Advance();
        // The second argument marks Alt as down. It is set only when the first held key is Alt, so
        // the AltGr case, with nothing held, presses Q without it.
        input.OnKeyDown(c.key, !c.held.empty() && c.held.front() == kKeyAlt);
        for (const char ch : c.typed)
            input.OnCharacter(static_cast<unsigned char>(ch));
        // Publishes the key and its characters before Dispatch reads them.
        input.Advance();
        StubShortcutTarget target;
        target.focused = c.focused;
        // The command line is given an EditBox child and the find bar FindEditBox and EditBox.
        // This lets lines bound to the EditBox focus apply while either parent is focused, as the
        // Ctrl+Z, Ctrl+Y and Delete cases expect.
        target.children["CommandLine"] = {"EditBox"};
        target.children["FindBar"] = {"FindEditBox", "EditBox"};
        m_manager.Dispatch(input, target);
        // The commands the stub records must match the expected list exactly and in order, so an
        // extra or missing send fails as well.
        EXPECT_EQ(target.sent, c.sent);
    }
}

} // namespace
