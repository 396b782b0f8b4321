// The command line: requests by call and by command, the answer sent on Enter, Escape and the
// close gadget, one request at a time, and "Goto line:" asked by the document commands.

#include "views/CommandLine.h"
#include "core/TextEncoding.h"
#include "views/CommandTestSupport.h"

namespace {

using scrivlet_test::CommandTest;
using scrivlet_test::RecordingWidget;
using scrivlet_test::TestDocView;

class CommandLineTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        // Made here, once the fonts and pictures exist.
        m_commandLine = std::make_unique<CommandLine>(&root);
        root.AddChild(&doc);
        root.AddChild(m_commandLine.get());
        m_gui.SetRoot(&root);
        m_gui.SetCurrentDocView(&doc);
        // The document starts with the focus, so the tests can check that a finished or cancelled
        // request gives it back.
        m_gui.SetFocus(&doc);
        root.SetRect(0, 0, 320, 240);
        CommandSender::RegisterReceiver(&asker);
        CommandSender::RegisterReceiver(&script);
        for (int i = 0; i < 4; ++i)
            doc.ReceiveCommand("Test", "Insert", std::string_view("line\n"));
        doc.ReceiveCommand("Test", "CursorTop", std::nullopt);
    }

    // Keys as the shortcut manager delivers them: each typed character to the focused widget.
    // One command a character, in UTF-8, as the shortcut manager hands typed keys on.
    void Type(std::string_view text) {
        // NextCharacterStart splits the text at UTF-8 character boundaries, so each character goes
        // as one command. For example "a\xC3\xA9\r" is sent as "a", then the two-byte character,
        // then "\r", which ends the input like Enter.
        const int size = static_cast<int>(text.size());
        for (int at = 0; at < size;) {
            const int next = NextCharacterStart(text, at, TextEncoding::Utf8);
            CommandSender::SendCommand(
                "KeyboardShortcutManager", "CommandLine", "insert_text",
                text.substr(static_cast<size_t>(at), static_cast<size_t>(next - at)));
            at = next;
        }
    }
    int CaretLine() {
        // Parses the text answer of GetCursorY; lines count from 0.
        return std::stoi(doc.ReceiveCommand("Test", "GetCursorY", std::nullopt).Text());
    }

    ContainerVert root{"Root", nullptr, 320};
    TestDocView doc{"DocView", &root};
    std::unique_ptr<CommandLine> m_commandLine;
    RecordingWidget asker{"Asker"};
    RecordingWidget script{"Script"};
};

TEST_F(CommandLineTest, StartsHiddenFixedAndOneTextLineHigh) {
    EXPECT_TRUE(m_commandLine->IsHidden());
    EXPECT_FALSE(m_commandLine->IsResizable());
    EXPECT_EQ(m_commandLine->Height(), g_app.propFont->Height() + 7);
    EXPECT_EQ(m_commandLine->GetWidgetByName("editbox"), &m_commandLine->Box());
    // The edit box is reachable by the name "editbox", and its input history is stored under its
    // own key.
    EXPECT_EQ(m_commandLine->Box().HistoryKey(), "CommandLineEditBox");
}

TEST_F(CommandLineTest, TakeInputCommandReadsPromptAndInitialText) {
    struct Case {
        const char* name;
        CommandArgs arguments;
        // The kept prompt is "" when the request is refused, so an empty wantPrompt marks a case
        // that must be refused.
        const char* wantPrompt; // "" when the request is refused
        const char* wantInitial;
        const char* wantError;
    };
    // Cases without a real `prompt=` key take the whole text as the prompt, while initialText is
    // still read from it. A value ends at the first quote character of either kind, so 'Say "hi"'
    // keeps "Say ". Bytes that are not valid UTF-8 are converted through the character set into
    // UTF-8, so each of those bytes becomes several bytes.
    const Case cases[] = {
        {"both values", "prompt='Name:' initialText='abc'", "Name:", "abc", ""},
        {"as the shipped script asks", "prompt='Shell command:' initialText=''",
         "Shell command:", "", ""},
        {"no prompt key: the whole text", "Name please", "Name please", "", ""},
        {"blanks around the equals sign", "prompt = \"Spaced:\"", "Spaced:", "", ""},
        {"prompt= inside the initial text is not the prompt",
         "initialText='a prompt=x' prompt='Real:'", "Real:", "a prompt=x", ""},
        {"prompt= glued to a word is no key", "initialText='myprompt=1'",
         "initialText='myprompt=1'", "myprompt=1", ""},
        {"a value ends at a quote", "prompt='Say \"hi\"'", "Say ", "", ""},
        {"UTF-8 values stay", "prompt='\xD0\x98\xD0\xBC\xD1\x8F:' initialText='caf\xC3\xA9'",
         "\xD0\x98\xD0\xBC\xD1\x8F:", "caf\xC3\xA9", ""},
        {"8-bit values are read through the character set", "prompt='\x80:' initialText='caf\xE9'",
         "\xE2\x82\xAC:", "caf\xC3\xA9", ""},
        {"no arguments", std::nullopt, "", "", "TakeInput needs a prompt"},
        {"empty arguments", "", "", "", "TakeInput needs a prompt"},
        {"an empty prompt", "prompt='' initialText='x'", "", "", "TakeInput needs a prompt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before every case, so Error() shows only what this case's request caused.
        statusBar.ClearMessage();
        const CommandResult result =
            CommandSender::SendCommand("Asker", "CommandLine", "TakeInput", c.arguments);
        // The command is answered with Nothing even when it is refused; a refusal shows only as
        // the status bar error.
        EXPECT_TRUE(result.IsNothing());
        EXPECT_EQ(m_commandLine->Prompt(), c.wantPrompt);
        EXPECT_EQ(Error(), c.wantError);
        const bool taken = *c.wantPrompt != '\0';
        EXPECT_EQ(m_commandLine->IsHidden(), !taken);
        if (!taken)
            continue;
        EXPECT_EQ(m_commandLine->Box().Text(), c.wantInitial);
        // The initial text is selected, so the first typed character replaces it.
        EXPECT_EQ(m_commandLine->Box().Selection(), c.wantInitial)
            << "the initial text is selected";
        EXPECT_EQ(m_gui.FocusedWidget(), m_commandLine.get());
        // The reply goes to the sender of the TakeInput command, under the command
        // "TakeInputResponse".
        EXPECT_EQ(m_commandLine->ReplyObject(), "Asker");
        EXPECT_EQ(m_commandLine->ReplyCommand(), "TakeInputResponse");
        // Closed so that the next case is not refused because a request is still open.
        m_commandLine->Close();
    }
}

TEST_F(CommandLineTest, EnterSendsTheTypedTextToTheRequesterAndGivesTheFocusBack) {
    CommandSender::SendCommand("Asker", "CommandLine", "TakeInput",
                               std::string_view("prompt='Name:' initialText='abc'"));
    // The selected "abc" is replaced by "x", so the answer is "xy", sent with "CommandLine" as its
    // sender.
    Type("xy\r");
    EXPECT_EQ(asker.received, std::vector<std::string>{"CommandLine|TakeInputResponse|xy"});
    EXPECT_FALSE(m_commandLine->IsWaiting());
    EXPECT_TRUE(m_commandLine->IsHidden());
    EXPECT_EQ(m_gui.FocusedWidget(), &doc);
    // The sent answer is appended to the edit box's history.
    EXPECT_EQ(m_commandLine->Box().History().back(), "xy");
}

// The answer is the UTF-8 of what was typed, whatever the script.
TEST_F(CommandLineTest, TypedCharactersOfAnyScriptReachTheReplyAsUtf8) {
    const struct {
        const char* typed;
    } cases[] = {{"\xC3\xA9"}, {"\xD0\xB6"}, {"\xE4\xB8\xAD"}, {"\xF0\x9F\x98\x80"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        asker.received.clear();
        // The call form takes the prompt, the initial text, the reply object and the reply
        // command, and returns whether the request was taken.
        ASSERT_TRUE(m_commandLine->TakeInput("Text:", "", "Asker", "Answer"));
        Type(std::string("a") + c.typed + "\r");
        EXPECT_EQ(asker.received,
                  std::vector<std::string>{std::string("CommandLine|Answer|a") + c.typed});
    }
}

TEST_F(CommandLineTest, TypedPercentSignsAndBackslashesReachTheReplyUnchanged) {
    ASSERT_TRUE(m_commandLine->TakeInput("Text:", "", "Asker", "Answer"));
    Type("50% \\n %s \\\\x\r");
    // Percent signs and backslashes are passed on as typed, not read as format codes or escapes.
    EXPECT_EQ(asker.received, std::vector<std::string>{"CommandLine|Answer|50% \\n %s \\\\x"});
}

TEST_F(CommandLineTest, EscapeAndTheCloseGadgetCancelWithoutSending) {
    struct Case {
        const char* name;
        bool gadget;
    };
    for (const Case& c : {Case{"the Esc key's command", false}, Case{"the close gadget", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_commandLine->TakeInput("Name:", "abc", "Asker", "Answer"));
        root.SetRect(0, 0, 320, 240);
        // Typed text that must never be sent, since both ways cancel the request.
        Type("q");
        if (c.gadget) {
            Icon& gadget = m_commandLine->CloseGadget();
            // Presses and releases 4 pixels inside the gadget's corner, with Advance after each.
            const int x = gadget.X() + 4;
            const int y = gadget.Y() + 4;
            ClickAt(x, y);
            m_commandLine->Advance();
            ReleaseAt(x, y);
            m_commandLine->Advance();
        } else {
            EXPECT_TRUE(
                CommandSender::SendCommand("Keyboard shortcut", "CommandLine", "Close").IsNull());
        }
        EXPECT_TRUE(asker.received.empty());
        EXPECT_FALSE(m_commandLine->IsWaiting());
        EXPECT_TRUE(m_commandLine->IsHidden());
        EXPECT_EQ(m_gui.FocusedWidget(), &doc);
        // Enter after closing is not an answer.
        EXPECT_TRUE(
            m_commandLine->ReceiveCommand("EditBox", "EditBoxReturn", std::nullopt).IsNull());
    }
}

// The call form and the command form are refused with different messages. In both cases the first
// request and its reply target stay, and the refused script never gets an answer.
TEST_F(CommandLineTest, ASecondRequestWhileWaitingIsRefusedAndTheFirstStays) {
    ASSERT_TRUE(m_commandLine->TakeInput("First:", "", "Asker", "One"));
    EXPECT_FALSE(m_commandLine->TakeInput("Second:", "", "Asker", "Two"));
    EXPECT_EQ(Error(), "Already waiting for input");
    statusBar.ClearMessage();
    CommandSender::SendCommand("Script", "CommandLine", "TakeInput",
                               std::string_view("prompt='Third:'"));
    EXPECT_EQ(Error(), "Already busy taking input");
    EXPECT_EQ(m_commandLine->Prompt(), "First:");
    Type("a\r");
    EXPECT_EQ(asker.received, std::vector<std::string>{"CommandLine|One|a"});
    EXPECT_TRUE(script.received.empty());
}

// Asks again from its own reply, as a script that wants a second answer does.
class AskingTwice : public RecordingWidget {
public:
    using RecordingWidget::RecordingWidget;
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override {
        RecordingWidget::ReceiveCommand(sender, command, arguments);
        // Asks again only on its first reply, so the second answer ends the exchange.
        if (received.size() == 1)
            accepted = AskOnCommandLine("Again:", "", Name(), "Answer");
        return CommandResult::Nothing();
    }
    bool accepted = false;
};

// The first request is finished before its reply is sent. The second request, made from inside
// that reply, is therefore accepted instead of being refused as already waiting.
TEST_F(CommandLineTest, ARequesterMayAskAgainFromItsReply) {
    AskingTwice twice("Twice");
    CommandSender::RegisterReceiver(&twice);
    ASSERT_TRUE(AskOnCommandLine("First:", "", "Twice", "Answer"));
    Type("1\r");
    EXPECT_TRUE(twice.accepted);
    EXPECT_EQ(Error(), "");
    EXPECT_EQ(m_commandLine->Prompt(), "Again:");
    EXPECT_FALSE(m_commandLine->IsHidden());
    EXPECT_EQ(m_gui.FocusedWidget(), m_commandLine.get());
    Type("2\r");
    EXPECT_EQ(twice.received,
              (std::vector<std::string>{"CommandLine|Answer|1", "CommandLine|Answer|2"}));
    EXPECT_TRUE(m_commandLine->IsHidden());
}

TEST_F(CommandLineTest, GotoLineAsksAndMovesTheCaretToTheTypedLine) {
    // The document command asks through the document services, which open the command line with
    // "CurrentDoc" as the reply object.
    CommandSender::SendCommand("Keyboard shortcut", "CurrentDoc", "GotoLine");
    EXPECT_EQ(m_commandLine->Prompt(), "Goto line:");
    EXPECT_EQ(m_commandLine->ReplyObject(), "CurrentDoc");
    EXPECT_EQ(m_gui.FocusedWidget(), m_commandLine.get());
    Type("3\r");
    EXPECT_EQ(CaretLine(), 2);
    EXPECT_EQ(Error(), "");
    EXPECT_EQ(m_gui.FocusedWidget(), &doc);
    EXPECT_TRUE(m_commandLine->IsHidden());
}

TEST_F(CommandLineTest, GotoLineWithBadInputShowsTheDocumentsMessage) {
    struct Case {
        const char* typed;
        const char* wantError;
    };
    // Five lines exist, so 6 is out of range, as are 0, negatives, empty text and a number too
    // large to read. Each answer is refused with the same message quoting the text.
    const Case cases[] = {
        {"abc", "'abc' not a valid line number"},
        {"99999999999999999999", "'99999999999999999999' not a valid line number"},
        {"-5", "'-5' not a valid line number"},
        {"0", "'0' not a valid line number"},
        {"6", "'6' not a valid line number"},
        {"", "'' not a valid line number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        statusBar.ClearMessage();
        CommandSender::SendCommand("Keyboard shortcut", "CurrentDoc", "GotoLine");
        Type(std::string(c.typed) + "\r");
        EXPECT_EQ(Error(), c.wantError);
        EXPECT_EQ(CaretLine(), 0);
        EXPECT_EQ(m_gui.FocusedWidget(), &doc);
        EXPECT_FALSE(m_commandLine->IsWaiting());
    }
}

} // namespace
