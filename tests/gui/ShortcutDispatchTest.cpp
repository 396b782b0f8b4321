// The per-frame dispatch: which shortcuts match, which take their key, where typed text goes.
#include "core/Charset.h"
#include "core/CommandSender.h"
#include "gui/KeyboardShortcutManager.h"
#include "platform/InputManager.h"
#include "tests/core/RecordedBoxes.h"
#include "tests/gui/StubShortcutTarget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using scrivlet_test::StubShortcutTarget;

// One frame of input: keys held down before the frame (modifiers), keys that go down, keys that
// go up and characters typed, all published by one Advance.
struct Frame {
    std::vector<int> held;
    std::vector<int> down;
    std::vector<int> up;
    std::string typed;
};

// Held keys go down before the first Advance, so by the second Advance they are already down and
// do not count as newly pressed. A held Alt is the only key sent with true as the second argument.
// Down, up and typed events all come after that Advance, and the second Advance publishes them
// together as one frame.
void Publish(InputManager& input, const Frame& frame) {
    for (const int key : frame.held)
        input.OnKeyDown(key, key == kKeyAlt);
    input.Advance();
    for (const int key : frame.down)
        input.OnKeyDown(key, false);
    for (const int key : frame.up)
        input.OnKeyUp(key, false);
    // The typed text is written in UTF-8 and typed character by character.
    std::string_view typed = frame.typed;
    while (!typed.empty()) {
        const Utf8Char decoded = DecodeUtf8(typed);
        // A sequence that does not decode to a code point is typed as '?'. remove_prefix by the
        // decoded length moves on to the next character.
        input.OnCharacter(decoded.codePoint.value_or(U'?'));
        typed.remove_prefix(decoded.length);
    }
    input.Advance();
}

// Each expected record in sent reads "sender|object|command|arguments", with "-" when there are no
// arguments. The tables show that shortcuts which take the key are sent as "Keyboard shortcut",
// while global shortcuts and typed text are sent as "KeyboardShortcutManager".
struct MatchCase {
    const char* name;
    const char* keys; // the key map
    Frame frame;
    const char* focused;
    std::vector<std::string> sent;
};

// Modifiers must match exactly: Ctrl+S does not fire with Shift also held, and a key held since
// before the frame does not fire again. A shortcut on a modifier key fires whatever else is held.
// When a focus-bound shortcut takes its key, the character typed with it is dropped, as in the
// Cyrillic case. In the AltGr case the letters go down without Alt, so neither Alt shortcut
// matches and both characters are typed.
const MatchCase kMatchCases[] = {
    {"Ctrl+S with Ctrl alone fires once in the document",
     "key=ctrl+s object=CurrentDoc command=Save",
     {{kKeyCtrl}, {'S'}, {}, ""},
     "DocView1",
     {"Keyboard shortcut|CurrentDoc|Save|-"}},
    {"Ctrl+S with Ctrl+Shift held does not fire",
     "key=ctrl+s object=CurrentDoc command=Save",
     {{kKeyCtrl, kKeyShift}, {'S'}, {}, ""},
     "DocView1",
     {}},
    {"Ctrl+S without Ctrl types the letter instead",
     "key=ctrl+s object=CurrentDoc command=Save",
     {{}, {'S'}, {}, "s"},
     "DocView1",
     {"KeyboardShortcutManager|DocView1|insert_text|s"}},
    {"a shortcut on a held key does not fire again",
     "key=ctrl+s object=CurrentDoc command=Save",
     {{kKeyCtrl, 'S'}, {}, {}, ""},
     "DocView1",
     {}},
    {"a shortcut on Shift fires whatever else is held",
     "key=Shift object=Panel command=ShiftDown focus=global",
     {{kKeyCtrl, kKeyAlt}, {kKeyShift}, {}, ""},
     "DocView1",
     {"KeyboardShortcutManager|Panel|ShiftDown|-"}},
    {"so does one on Ctrl written with modifiers",
     "key=Alt+Ctrl object=Panel command=CtrlDown focus=global",
     {{}, {kKeyCtrl}, {}, ""},
     "DocView1",
     {"KeyboardShortcutManager|Panel|CtrlDown|-"}},
    {"an upEvent shortcut does not fire when the key goes down",
     "key=F6 object=ProfileWindow command=toggleHide flags=upEvent focus=global",
     {{}, {117}, {}, ""},
     "DocView1",
     {}},
    {"an upEvent shortcut fires when the key comes up",
     "key=F6 object=ProfileWindow command=toggleHide flags=upEvent focus=global",
     {{}, {}, {117}, ""},
     "DocView1",
     {"KeyboardShortcutManager|ProfileWindow|toggleHide|-"}},
    {"a focus-bound Enter takes its carriage return",
     "key=Enter object=SearchResultsView command=ShowResult",
     {{}, {kKeyEnter}, {}, "\r"},
     "SearchResultsView",
     {"Keyboard shortcut|SearchResultsView|ShowResult|-"}},
    {"with passThrough the carriage return is typed as well",
     "key=Enter object=SearchResultsView command=ShowResult flags=passThrough",
     {{}, {kKeyEnter}, {}, "\r"},
     "SearchResultsView",
     {"Keyboard shortcut|SearchResultsView|ShowResult|-",
      "KeyboardShortcutManager|SearchResultsView|insert_text|\r"}},
    {"two passThrough steps then the one that takes the key",
     "key=Ctrl+Backspace object=CurrentDoc command=CursorWordLeft select=true flags=passThrough\n"
     "key=Ctrl+Backspace object=CurrentDoc command=DeleteSelection\n"
     "key=Ctrl+Backspace object=CurrentDoc command=NeverReached\n",
     {{kKeyCtrl}, {kKeyBackspace}, {}, ""},
     "DocView1",
     {"Keyboard shortcut|CurrentDoc|CursorWordLeft|select=true",
      "Keyboard shortcut|CurrentDoc|DeleteSelection|-"}},
    {"AltGr characters are typed and fire no Alt shortcut",
     "key=Alt+Q object=CurrentDoc command=ReformatParagraph\n"
     "key=Alt+E object=MenuBar command=Edit focus=global\n",
     // AltGr+Q and AltGr+E on a German layout: the keys go down without Alt, and type.
     {{}, {'Q', 'E'}, {}, "@\xE2\x82\xAC"},
     "DocView1",
     {"KeyboardShortcutManager|DocView1|insert_text|@",
      "KeyboardShortcutManager|DocView1|insert_text|\xE2\x82\xAC"}},
    {"characters of any script go one at a time as their UTF-8",
     "key=Alt+Q object=CurrentDoc command=ReformatParagraph",
     {{}, {}, {}, "\xD0\xB6\xE4\xB8\xAD\xF0\x9F\x98\x80\xC3\xA9"},
     "CommandLine",
     {"KeyboardShortcutManager|CommandLine|insert_text|\xD0\xB6",
      "KeyboardShortcutManager|CommandLine|insert_text|\xE4\xB8\xAD",
      "KeyboardShortcutManager|CommandLine|insert_text|\xF0\x9F\x98\x80",
      "KeyboardShortcutManager|CommandLine|insert_text|\xC3\xA9"}},
    {"a key-map shortcut still fires while a Cyrillic layout types",
     "key=ctrl+s object=CurrentDoc command=Save",
     {{kKeyCtrl}, {'S'}, {}, "\xD1\x8B"},
     "DocView1",
     {"Keyboard shortcut|CurrentDoc|Save|-"}},
    {"Alt+Q with Alt held fires",
     "key=Alt+Q object=CurrentDoc command=ReformatParagraph",
     {{kKeyAlt}, {'Q'}, {}, ""},
     "DocView1",
     {"Keyboard shortcut|CurrentDoc|ReformatParagraph|-"}},
};

// Each case uses a fresh manager, input, stub and box recorder, so no case sees another's state.
// DocContainerInner holds both document views; the focus table shows that this lets CurrentDoc
// shortcuts fire while DocView1 or its container has the focus.
TEST(ShortcutDispatchTest, MatchingTable) {
    for (const MatchCase& c : kMatchCases) {
        SCOPED_TRACE(c.name);
        RecordedBoxes boxes;
        KeyboardShortcutManager manager;
        manager.LoadText(c.keys, "keys.txt");
        InputManager input;
        Publish(input, c.frame);
        StubShortcutTarget target;
        target.focused = c.focused;
        target.children["DocContainerInner"] = {"DocView1", "DocView2"};
        manager.Dispatch(input, target);
        EXPECT_EQ(target.sent, c.sent);
    }
}

struct FocusCase {
    const char* name;
    const char* focused; // null: nothing focused
    const char* keys;
    std::vector<std::string> sent;
    // This is read from g_keyPressed[113] after the dispatch. A shortcut that takes its key clears
    // the entry, so widgets do not also act on the key; global shortcuts leave it set.
    bool keyLeft; // the key is still pressed for the widgets after the dispatch
};

// The tree of the stub: Outer holds Panel, which holds Inner; DocView1 is the current document.
const FocusCase kFocusCases[] = {
    {"fires on the named widget itself and takes the key",
     "Panel",
     "key=F2 object=Panel command=A",
     {"Keyboard shortcut|Panel|A|-"},
     false},
    {"names compare without case",
     "PANEL",
     "key=F2 object=panel command=A",
     {"Keyboard shortcut|panel|A|-"},
     false},
    {"fires when the focused widget contains the named one",
     "Outer",
     "key=F2 object=X command=A focus=Inner",
     {"Keyboard shortcut|X|A|-"},
     false},
    {"not when the named widget contains the focused one",
     "Inner",
     "key=F2 object=X command=A focus=Outer",
     {},
     true},
    {"not elsewhere", "Other", "key=F2 object=Panel command=A", {}, true},
    {"not without a focused widget", nullptr, "key=F2 object=Panel command=A", {}, true},
    {"CurrentDoc without focus= fires in the current document",
     "DocView1",
     "key=F2 object=CurrentDoc command=GotoBookmark",
     {"Keyboard shortcut|CurrentDoc|GotoBookmark|-"},
     false},
    {"and in a widget holding it",
     "DocContainerInner",
     "key=F2 object=CurrentDoc command=GotoBookmark",
     {"Keyboard shortcut|CurrentDoc|GotoBookmark|-"},
     false},
    {"but not in another document",
     "DocView2",
     "key=F2 object=CurrentDoc command=GotoBookmark",
     {},
     true},
    {"the first focus-bound shortcut for a combination wins",
     "Panel",
     "key=F2 object=Panel command=First\nkey=F2 object=Panel command=Second",
     {"Keyboard shortcut|Panel|First|-"},
     false},
    {"a global one after it no longer matches",
     "Panel",
     "key=F2 object=Panel command=First\nkey=F2 object=G command=Global focus=global",
     {"Keyboard shortcut|Panel|First|-"},
     false},
    {"focus-bound ones go before global ones, whatever the order",
     "Panel",
     "key=F2 object=G command=Global focus=global\nkey=F2 object=Panel command=A passThrough "
     "flags=passThrough",
     {"Keyboard shortcut|Panel|A|passThrough", "KeyboardShortcutManager|G|Global|-"},
     true},
    {"global ones fire anywhere and never take the key",
     "Other",
     "key=F2 object=G command=One focus=global\nkey=F2 object=G command=Two focus=GLOBAL",
     {"KeyboardShortcutManager|G|One|-", "KeyboardShortcutManager|G|Two|-"},
     true},
    {"also with nothing focused",
     nullptr,
     "key=F2 object=G command=One focus=global",
     {"KeyboardShortcutManager|G|One|-"},
     true},
};

// Every case presses raw key code 113 in a single frame with no modifiers held. The stub tree is
// Outer > Panel > Inner, plus DocContainerInner holding DocView1 and DocView2. For a null case the
// stub's default focus is left as it is. A focus-bound shortcut that takes the key ends the walk,
// so later global shortcuts do not run. With passThrough, the global ones after it still fire.
TEST(ShortcutDispatchTest, FocusBindingTable) {
    for (const FocusCase& c : kFocusCases) {
        SCOPED_TRACE(c.name);
        KeyboardShortcutManager manager;
        manager.LoadText(c.keys, "keys.txt");
        InputManager input;
        Publish(input, {{}, {113}, {}, ""});
        StubShortcutTarget target;
        if (c.focused)
            target.focused = c.focused;
        target.children["Outer"] = {"Panel"};
        target.children["Panel"] = {"Inner"};
        target.children["DocContainerInner"] = {"DocView1", "DocView2"};
        manager.Dispatch(input, target);
        EXPECT_EQ(target.sent, c.sent);
        EXPECT_EQ(g_keyPressed[113] != 0, c.keyLeft);
    }
}

// One Tab press with "a\t\tb" typed. The shortcut takes exactly one tab, and the remaining a, tab
// and b are sent as typed text, giving 1 + 3 records. Only the last byte of each record is kept
// and then sorted, so the test checks which characters arrived, not their order. Tab sorts before
// the letters, giving "\tab".
TEST(ShortcutDispatchTest, AFocusBoundShortcutTakesOneTypedCharacterOfItsKey) {
    // Two tabs typed in one frame (auto-repeat), one key press: one tab is taken with the key.
    KeyboardShortcutManager manager;
    manager.LoadText("key=Tab object=FindBar command=NextEditBox", "keys.txt");
    InputManager input;
    Publish(input, {{}, {kKeyTab}, {}, "a\t\tb"});
    StubShortcutTarget target;
    target.focused = "FindBar";
    manager.Dispatch(input, target);
    ASSERT_EQ(target.sent.size(), 4u);
    EXPECT_EQ(target.sent[0], "Keyboard shortcut|FindBar|NextEditBox|-");
    std::string typed;
    for (size_t i = 1; i < target.sent.size(); ++i)
        typed += target.sent[i].back();
    std::sort(typed.begin(), typed.end());
    EXPECT_EQ(typed, std::string("\tab"));
}

TEST(ShortcutDispatchTest, TypedTextGoesCharacterByCharacterToTheFocus) {
    KeyboardShortcutManager manager;
    InputManager input;
    Publish(input, {{}, {}, {}, "ab\rc"});
    StubShortcutTarget target;
    target.focused = "CommandLine";
    // Enter in the command line sends its answer and gives the focus back to the document.
    target.onSend = [&](std::string_view) {
        if (target.sent.back() == "KeyboardShortcutManager|CommandLine|insert_text|\r")
            target.focused = "DocView1";
    };
    manager.Dispatch(input, target);
    const std::vector<std::string> expected = {
        "KeyboardShortcutManager|CommandLine|insert_text|a",
        "KeyboardShortcutManager|CommandLine|insert_text|b",
        "KeyboardShortcutManager|CommandLine|insert_text|\r",
        "KeyboardShortcutManager|DocView1|insert_text|c",
    };
    EXPECT_EQ(target.sent, expected);
}

// The stub is given no focused name here, so typed characters have nowhere to go and no record is
// sent.
TEST(ShortcutDispatchTest, NothingIsTypedWithoutAFocusedWidget) {
    KeyboardShortcutManager manager;
    InputManager input;
    Publish(input, {{}, {}, {}, "abc"});
    StubShortcutTarget target;
    manager.Dispatch(input, target);
    EXPECT_TRUE(target.sent.empty());
}

TEST(ShortcutDispatchTest, ACommandThatRegistersShortcutsDoesNotDisturbTheWalk) {
    // Opening a dialog creates buttons that register their hot keys while the list is walked.
    KeyboardShortcutManager manager;
    manager.LoadText("key=F2 object=Panel command=OpenDialog\n"
                     "key=F2 object=G command=Global focus=global\n",
                     "keys.txt");
    InputManager input;
    Publish(input, {{}, {113}, {}, ""});
    StubShortcutTarget target;
    target.focused = "Panel";
    // While OpenDialog is being sent, 200 Alt+letter shortcuts are added, with letters cycling A
    // to Z. This can reallocate the list that Dispatch is walking. The walk still stops after
    // OpenDialog because that shortcut takes the key, so the global shortcut is never sent. The
    // list ends with 2 + 200 = 202 entries.
    target.onSend = [&](std::string_view command) {
        if (command != "OpenDialog")
            return;
        for (int i = 0; i < 200; ++i) {
            KeyboardShortcut button;
            button.key = static_cast<uint8_t>('A' + i % 26);
            button.modifiers = KeyboardShortcut::kAlt;
            button.object = "Dialog";
            button.command = "Button" + std::to_string(i);
            manager.AddShortcut(button);
        }
    };
    RecordedBoxes boxes;
    manager.Dispatch(input, target);
    const std::vector<std::string> expected = {"Keyboard shortcut|Panel|OpenDialog|-"};
    EXPECT_EQ(target.sent, expected);
    EXPECT_EQ(manager.Shortcuts().size(), 202u);
}

// A receiver registered with the command router, reached through the default SendCommand.
class RecordingReceiver : public CommandReceiver {
public:
    // Registers under the name "Recorder" and records each command as "sender|command|arguments",
    // with "-" for no arguments. The value it returns is not reflected anywhere the test checks.
    RecordingReceiver() : CommandReceiver("Recorder") {}
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override {
        received.push_back(std::string(sender) + "|" + std::string(command) + "|" +
                           std::string(arguments.value_or("-")));
        return CommandResult::Value("a value the dispatch drops");
    }
    std::vector<std::string> received;
};

// Overrides only the focus queries: it reports "Recorder" as the focused widget, containing no
// name but itself, compared without case. Sending is left to the base class, so the commands reach
// the router.
class RoutedTarget : public ShortcutTarget {
public:
    std::optional<std::string> FocusedWidgetName() override { return "Recorder"; }
    bool FocusIsOrContains(std::string_view name) override {
        return EqualsNoCase(name, "Recorder");
    }
};

TEST(ShortcutDispatchTest, CommandsAreRoutedByName) {
    // The router is reset before and after, so the registration of this stack object does not
    // reach other tests.
    CommandSender::ResetForTests();
    RecordingReceiver receiver;
    CommandSender::RegisterReceiver(&receiver);
    KeyboardShortcutManager manager;
    // The focus-bound "recorder" shortcut reaches the receiver registered as "Recorder", showing
    // that routing ignores case. It takes the key, so the global shortcuts after it, including the
    // one for the unregistered "Nobody", never run, and only one record is made.
    manager.LoadText("key=Ctrl+Z object=recorder command=Undo\n"
                     "key=Ctrl+Z object=Nobody command=Undo focus=global\n"
                     "key=Ctrl+Z object=RECORDER command=Again steps=2 focus=global\n",
                     "keys.txt");
    InputManager input;
    Publish(input, {{kKeyCtrl}, {'Z'}, {}, ""});
    RoutedTarget target;
    manager.Dispatch(input, target);
    const std::vector<std::string> expected = {"Keyboard shortcut|Undo|-"};
    EXPECT_EQ(receiver.received, expected);
    // Ctrl is released and x is typed in a new frame. Z is still down but no longer newly pressed,
    // so nothing fires, and the character goes to the focused Recorder as typed text.
    input.OnKeyUp(kKeyCtrl, false);
    input.OnCharacter('x');
    input.Advance();
    manager.Dispatch(input, target);
    const std::vector<std::string> typed = {"Keyboard shortcut|Undo|-",
                                            "KeyboardShortcutManager|insert_text|x"};
    EXPECT_EQ(receiver.received, typed);
    CommandSender::ResetForTests();
}

} // namespace
