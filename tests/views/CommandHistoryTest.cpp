// The command history: the ring of routed commands with its name tables, and the macro recorder
// (what it keeps, replay as one undo step, and the faults a naive recorder has).

#include "views/CommandHistory.h"
#include "views/CommandTestSupport.h"

#include <algorithm>
#include <deque>
#include <memory>

namespace {

using scrivlet_test::CommandTest;
using scrivlet_test::FillDocument;
using scrivlet_test::RecordingWidget;
using scrivlet_test::TestDocView;

// The script bridge as the macros see it: "TypeHello" inserts a word into the current document,
// "PlayAgain" plays the macro from inside the macro.
class FakeScript : public RecordingWidget {
public:
    // Registered under the name "Script" in the fixture's SetUp, so that commands addressed to
    // "Script" reach it.
    FakeScript() : RecordingWidget("Script") {}
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override {
        // Records before acting, so `received` lists the call even when handling it sends further
        // commands.
        RecordingWidget::ReceiveCommand(sender, command, arguments);
        // Both follow-up commands are sent with the sender "Script" while the first command is
        // still being handled; this is how the tests produce commands nested inside a recorded or
        // replayed one.
        if (command == "TypeHello")
            CommandSender::SendCommand("Script", "CurrentDoc", "Insert", std::string_view("hello"));
        else if (command == "PlayAgain")
            CommandSender::SendCommand("Script", "CommandHistory", "PlayMacro");
        return CommandResult::Nothing();
    }
};

// The document manager's switch to the next document.
class FakeDocManager : public RecordingWidget {
public:
    FakeDocManager() : RecordingWidget("DocViewManager") {}
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override {
        RecordingWidget::ReceiveCommand(sender, command, arguments);
        // Toggles between the two views: from `first` it goes to `second`, and from any other
        // view, `second` included, back to `first`.
        if (command == "NextDoc")
            gui->SetCurrentDocView(gui->CurrentDocView() == first ? second : first);
        return CommandResult::Nothing();
    }
    // Set in the fixture's SetUp. NextDoc dereferences it, so it must be set before that command
    // arrives.
    DefaultGuiServices* gui = nullptr;
    Widget* first = nullptr;
    Widget* second = nullptr;
};

class CommandHistoryTest : public CommandTest {
protected:
    // CommandTest::SetUp runs first because it resets the router and installs the directory. Next
    // the views and the history join the root, and the root becomes the GUI's tree, so names
    // resolve through it. `first` becomes the current view that "CurrentDoc" names.
    void SetUp() override {
        CommandTest::SetUp();
        m_history = std::make_unique<CommandHistory>(&root);
        root.AddChild(&first);
        root.AddChild(&second);
        root.AddChild(m_history.get());
        m_gui.SetRoot(&root);
        m_gui.SetCurrentDocView(&first);
        // From here on each routed command goes through the history; before this, the directory's
        // own recorder drops them.
        directory.recorder = m_history.get();
        manager.gui = &m_gui;
        manager.first = &first;
        manager.second = &second;
        // The two fakes are outside the widget tree, so they are registered with the router
        // directly.
        CommandSender::RegisterReceiver(&script);
        CommandSender::RegisterReceiver(&manager);
    }

    CommandHistory& History() { return *m_history; }
    // As the keys send: a shortcut's command, or a typed character to the current document.
    static void Key(std::string_view object, std::string_view command,
                    CommandArgs arguments = std::nullopt) {
        // Every command sent here carries the sender "Keyboard shortcut", which the recorded rows
        // and the replayed receivers show.
        CommandSender::SendCommand("Keyboard shortcut", object, command, arguments);
    }
    // Sends one insert_text command per byte, each with a one-byte argument, so Type("ab") becomes
    // two macro rows. The view points at `c`, which stays alive for the whole send.
    static void Type(std::string_view text) {
        for (char c : text)
            Key("CurrentDoc", "insert_text", std::string_view(&c, 1));
    }
    // Writes each macro row as "object|command|arguments", with "-" when there are no arguments.
    // It shows the object where RecordingWidget's lines show the sender.
    std::vector<std::string> Macro() {
        std::vector<std::string> lines;
        for (size_t i = 0; i < History().MacroLength(); ++i) {
            const CommandHistory::Row row = History().MacroAt(i);
            lines.push_back(std::string(row.object) + "|" + std::string(row.command) + "|" +
                            std::string(row.arguments.value_or("-")));
        }
        return lines;
    }

    ContainerVert root{"Root", nullptr, 320};
    // Both views carry the name "DocView", so the tests reach them through "CurrentDoc" and the
    // manager's NextDoc.
    TestDocView first{"DocView", &root};
    TestDocView second{"DocView", &root};
    FakeScript script;
    FakeDocManager manager;
    std::unique_ptr<CommandHistory> m_history;
};

TEST_F(CommandHistoryTest, TheRingShowsEveryRoutedCommandAndTheNewestTakesTheOldestSlot) {
    Key("CurrentDoc", "CursorDown", std::string_view("select=true"));
    Key("Script", "Unknown");
    Key("Nobody", "Lost"); // no such object: not routed, not recorded
    // Two rows only: "Nobody" resolves to no widget, so it is neither routed nor recorded.
    ASSERT_EQ(History().Count(), 2);
    const CommandHistory::Row row = History().RowAt(0);
    EXPECT_EQ(row.sender, "Keyboard shortcut");
    EXPECT_EQ(row.object, "CurrentDoc");
    EXPECT_EQ(row.command, "CursorDown");
    EXPECT_EQ(row.arguments, "select=true");
    // A command sent without arguments keeps a null value, not an empty string.
    EXPECT_FALSE(History().RowAt(1).arguments.has_value());

    // Sends 1023 more commands, 1025 routed in all, which is one more than the 1024 rows. The last
    // one, with argument "1024", overwrites row 0, and row 1 still holds "Unknown".
    for (int i = 2; i < 1025; ++i)
        Key("Script", "Call", std::string_view(std::to_string(i)));
    EXPECT_EQ(History().Count(), 1024);
    EXPECT_EQ(History().RowAt(0).arguments, "1024") << "the 1025th command is in the first row";
    EXPECT_EQ(History().RowAt(1).command, "Unknown");
}

TEST_F(CommandHistoryTest, ManyNamesAndCommandWordsAreShownAndReplayedToTheRightObject) {
    // More than an 8-bit index holds for objects, more than a 16-bit one for command words.
    std::deque<RecordingWidget> receivers;
    for (int i = 0; i < 300; ++i) {
        receivers.emplace_back("Receiver" + std::to_string(i));
        CommandSender::RegisterReceiver(&receivers.back());
    }
    // The toggles are routed and take ring rows, but they are not kept in the macro.
    Key("CommandHistory", "ToggleMacroRecording");
    for (int i = 0; i < 300; ++i)
        Key("Receiver" + std::to_string(i), "Ping");
    for (int i = 0; i < 70000; ++i)
        Key("Receiver0", "Word" + std::to_string(i));
    Key("CommandHistory", "ToggleMacroRecording");

    // Word69999 is routed command 1 + 300 + 70000 = 70301, counting the first toggle. The closing
    // toggle is 70302. The newest row therefore holds the closing toggle, and the row before it
    // holds Word69999. With 1024 rows, as the ring above holds, that is row 668.
    const int newest = (300 + 70000 + 1) % CommandHistory::kRingSize;
    EXPECT_EQ(History().RowAt(newest - 1).command, "Word69999");
    EXPECT_EQ(History().RowAt(newest - 1).object, "Receiver0");

    // Cleared so that only what the replay delivers is checked.
    for (auto& receiver : receivers)
        receiver.received.clear();
    Key("CommandHistory", "PlayMacro");
    for (int i = 1; i < 300; ++i)
        ASSERT_EQ(receivers[static_cast<size_t>(i)].received,
                  std::vector<std::string>{"Keyboard shortcut|Ping|-"})
            << "receiver " << i;
    const std::vector<std::string>& last = receivers.front().received;
    // Receiver0 got its Ping plus the 70000 words, so last[0] is its Ping and last[1] is Word0.
    ASSERT_EQ(last.size(), 70001u);
    EXPECT_EQ(last[1], "Keyboard shortcut|Word0|-");
    EXPECT_EQ(last[70000], "Keyboard shortcut|Word69999|-");
}

TEST_F(CommandHistoryTest, AMacroKeepsTypingCursorMovesAndScriptCallsAndReplaysAsOneUndo) {
    FillDocument(first, "one\ntwo\nthree\nfour");
    Key("CommandHistory", "ToggleMacroRecording");
    EXPECT_TRUE(History().IsRecording());
    // Both the history's own flag and the free IsMacroRecording() report recording.
    EXPECT_TRUE(IsMacroRecording());
    Type("ab");
    Key("CurrentDoc", "CursorDown");
    // The script's nested Insert lands at the caret, which CursorDown left after "tw", giving
    // "twhelloo".
    Key("Script", "TypeHello");
    Key("CommandHistory", "ToggleMacroRecording");
    EXPECT_FALSE(IsMacroRecording());
    EXPECT_EQ(first.Text(), "abone\ntwhelloo\nthree\nfour");
    // The script's own insert is not kept: replaying the script call inserts it again.
    EXPECT_EQ(Macro(),
              (std::vector<std::string>{"CurrentDoc|insert_text|a", "CurrentDoc|insert_text|b",
                                        "CurrentDoc|CursorDown|-", "Script|TypeHello|-"}));

    // Before the replay the caret moves to the start of "three". The replay types "ab" there,
    // moves down to column 2 of "four" and inserts "hello", giving "fohellour".
    Key("CurrentDoc", "CursorDown");
    Key("CurrentDoc", "CursorHome");
    const std::string before = first.Text();
    Key("CommandHistory", "PlayMacro");
    EXPECT_EQ(first.Text(), "abone\ntwhelloo\nabthree\nfohellour");
    // The first call came from recording, the second from the replay.
    EXPECT_EQ(script.received, (std::vector<std::string>{"Keyboard shortcut|TypeHello|-",
                                                         "Keyboard shortcut|TypeHello|-"}))
        << "replayed under the sender it was recorded with";
    Key("CurrentDoc", "Undo");
    EXPECT_EQ(first.Text(), before) << "one Undo takes back the whole replay";
}

// If the script's nested Insert had been kept as well, the replay would insert "hello" twice and
// the text would be "hellohellohello".
TEST_F(CommandHistoryTest, AScriptCommandThatInsertsTextInsertsItOnceOnReplay) {
    Key("CommandHistory", "ToggleMacroRecording");
    Key("Script", "TypeHello");
    Key("CommandHistory", "ToggleMacroRecording");
    EXPECT_EQ(first.Text(), "hello");
    Key("CommandHistory", "PlayMacro");
    EXPECT_EQ(first.Text(), "hellohello");
}

TEST_F(CommandHistoryTest, RecordingStartsAfreshAndTheRecordersOwnCommandsAreNotKept) {
    Key("CommandHistory", "ToggleMacroRecording");
    Type("x");
    Key("CommandHistory", "PlayMacro"); // ignored while recording
    Key("CommandHistory", "ToggleMacroRecording");
    // Only the typed "x" is kept; the refused PlayMacro leaves no macro row.
    EXPECT_EQ(Macro(), std::vector<std::string>{"CurrentDoc|insert_text|x"});
    EXPECT_EQ(first.Text(), "x");

    // A new recording replaces the previous macro instead of adding to it.
    Key("CommandHistory", "ToggleMacroRecording");
    Type("y");
    Key("CommandHistory", "ToggleMacroRecording");
    EXPECT_EQ(Macro(), std::vector<std::string>{"CurrentDoc|insert_text|y"});

    Key("CommandHistory", "ToggleMacroRecording");
    Key("CommandHistory", "ToggleMacroRecording");
    const int before = History().Count();
    Key("CommandHistory", "PlayMacro"); // an empty macro sends nothing
    // The one new row is the PlayMacro command itself; replaying the empty macro routed nothing
    // else.
    EXPECT_EQ(History().Count(), before + 1);
}

TEST_F(CommandHistoryTest, AMacroThatPlaysTheMacroRefusesToNestAndSaysSo) {
    Key("CommandHistory", "ToggleMacroRecording");
    Type("z");
    Key("Script", "PlayAgain");
    Key("CommandHistory", "ToggleMacroRecording");
    // No error yet: PlayAgain's nested PlayMacro arrived while recording, when PlayMacro is
    // ignored.
    EXPECT_EQ(Error(), "");
    Key("CommandHistory", "PlayMacro");
    // The replay typed the second "z", and then the nested PlayMacro was refused with an error
    // instead of starting again.
    EXPECT_EQ(first.Text(), "zz");
    EXPECT_EQ(Error(), "PlayMacro: a macro cannot play a macro");
    EXPECT_FALSE(History().IsPlaying());
}

// Recording types "1" into `first`, switches, then types "2" into `second`. The replay repeats
// this: `first` becomes "11first", `second` becomes "22second", and the replay ends with `second`
// current.
TEST_F(CommandHistoryTest, TheUndoGroupEndsOnTheDocumentItWasOpenedOnWhenTheMacroSwitches) {
    FillDocument(first, "first");
    FillDocument(second, "second");
    Key("CommandHistory", "ToggleMacroRecording");
    Type("1");
    Key("DocViewManager", "NextDoc");
    Type("2");
    Key("CommandHistory", "ToggleMacroRecording");
    Key("DocViewManager", "NextDoc");
    ASSERT_EQ(m_gui.CurrentDocView(), &first);

    Key("CommandHistory", "PlayMacro");
    EXPECT_EQ(m_gui.CurrentDocView(), &second);
    Key("DocViewManager", "NextDoc");
    const std::string afterReplay = first.Text();
    EXPECT_EQ(afterReplay, "11first");
    // An edit after the replay is its own step: one Undo takes back only that edit.
    Key("CurrentDoc", "CursorBottom");
    Key("CurrentDoc", "CursorEnd");
    Type("!");
    Key("CurrentDoc", "Undo");
    EXPECT_EQ(first.Text(), afterReplay);
    Key("CurrentDoc", "Undo");
    // The second Undo takes back only the replay's "1" on `first`, because the replay's undo group
    // was closed there, on the view where it was opened.
    EXPECT_EQ(first.Text(), "1first");
}

TEST_F(CommandHistoryTest, TheViewFollowsTheNewestRowAndScrollsByTheBarsCommand) {
    const int rowHeight = g_app.propFont->Height();
    // The view is five rows high, so 20 rows force it to scroll to show the newest one.
    History().SetRect(0, 0, 200, 5 * rowHeight);
    for (int i = 0; i < 20; ++i)
        Key("Script", "Call");
    EXPECT_GT(History().ScrollTarget(), 0.0f);
    const float followed = History().ScrollTarget();
    // The scroll bar's argument is a signed pixel amount added to the target: -30 moves it up by
    // 30.
    History().ReceiveCommand("VScrollBar", "VScroll", std::string_view("-30"));
    EXPECT_EQ(History().ScrollTarget(), followed - 30.0f);
    // Advance brings the target back within the bounds checked below.
    History().Advance();
    EXPECT_LE(History().ScrollTarget(), static_cast<float>(20 * rowHeight - 100));
    EXPECT_GE(History().ScrollTarget(), 0.0f);
    // A command the history does not handle is answered with Nothing.
    EXPECT_TRUE(History().ReceiveCommand("Test", "CursorDown", std::nullopt).IsNothing());
}

} // namespace
