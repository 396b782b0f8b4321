// The edit box beyond single commands: the length limit, the history of entered lines and its
// place in the widget history, horizontal scrolling, and the mouse.

#include "views/EditBox.h"
#include "views/CommandTestSupport.h"

#include "core/TextEncoding.h"
#include "core/WidgetHistory.h"
#include "platform/Font.h"
#include "platform/TextDrawing.h"

#include <memory>

namespace {

using scrivlet_test::CommandTest;
using scrivlet_test::RecordingWidget;

// Each test builds its own EditBox whose owner is this recording widget, registered with
// CommandSender once the base set-up has prepared the stage.
class EditBoxTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        CommandSender::RegisterReceiver(&owner);
    }

    // Types the text and Enter, as the keys would deliver them.
    static void Enter(EditBox& box, std::string_view text) {
        // Selecting all and deleting empties the box first, so each line entered starts from blank
        // text, whatever the previous Enter left in the box.
        box.ReceiveCommand("Test", "selectAll", std::nullopt);
        box.ReceiveCommand("Test", "delete", std::nullopt);
        // One insert_text per byte, so a multi-byte character would arrive split; only ASCII lines
        // go through this helper.
        for (char c : text)
            box.ReceiveCommand("Test", "insert_text", std::string_view(&c, 1));
        // The carriage return as inserted text stands for the Enter key; it is what commits the
        // line to the history.
        box.ReceiveCommand("Test", "insert_text", std::string_view("\r"));
    }

    // The stored history keys below are this owner's name followed by the box's name, as in
    // "OwnerBox0".
    RecordingWidget owner{"Owner"};
};

TEST_F(EditBoxTest, TextStopsAtTheLimitWithAnErrorWhetherTypedOrPasted) {
    struct Case {
        const char* name;
        int startLength;
        bool paste;
        int added;
        int wantLength;
        bool wantError;
        std::string_view character = "b"; // what is typed or pasted (added times)
    };
    // Worked cases: 4090 + 10 bytes = 4100, so only 6 fit and the error shows; a four-byte
    // character into the last four bytes fills exactly 4096 with no error; three two-byte
    // characters after 4091 bytes would need 6 of the 5 free bytes, so two go in (4095) and the
    // third is dropped whole.
    const Case cases[] = {
        {"typing the 4096th character", 4095, false, 1, 4096, false},
        {"typing the 4097th character", 4096, false, 1, 4096, true},
        {"pasting past the end", 4090, true, 10, 4096, true},
        {"pasting exactly up to the end", 4086, true, 10, 4096, false},
        // A character is never cut: what does not fit whole is left out.
        {"typing a three-byte character into two bytes", 4094, false, 1, 4094, true,
         "\xE4\xB8\xAD"},
        {"typing a four-byte character into four bytes", 4092, false, 1, 4096, false,
         "\xF0\x9F\x98\x80"},
        {"pasting two-byte characters into an odd room", 4091, true, 3, 4095, true, "\xD0\xB6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so that Error() sees only what this case produced.
        statusBar.ClearMessage();
        EditBox box("Box", &owner);
        // The cursor is moved to the end so the addition goes after the 'a's, and the cursor's
        // expected place equals the expected length.
        box.SetText(std::string(static_cast<size_t>(c.startLength), 'a'));
        box.ReceiveCommand("Test", "cursorend", std::nullopt);
        if (c.paste) {
            // A fresh empty clipboard receives `added` copies of the character, so a paste inserts
            // them all in one command.
            services.clipboard.emplace();
            for (int i = 0; i < c.added; ++i)
                services.clipboard->append(c.character);
            box.ReceiveCommand("Test", "paste", std::nullopt);
        } else {
            box.ReceiveCommand("Test", "insert_text", c.character);
        }
        // Length and cursor are both in bytes: the two-byte case expects 4095, an odd count no
        // character count could give.
        EXPECT_EQ(static_cast<int>(box.Text().size()), c.wantLength);
        EXPECT_EQ(box.Cursor(), c.wantLength);
        // Confirms that no partial character was left at the limit.
        EXPECT_TRUE(IsValidUtf8(box.Text()));
        EXPECT_EQ(Error(), c.wantError ? "Edit box truncated (Max 4096 chars" : "");
    }
}

// Only a line equal to the newest entry is dropped; an older equal line after a different one is
// kept, and with ten stored an eleventh pushes out the oldest.
TEST_F(EditBoxTest, EnteredLinesFormAHistoryOfTenWithoutRepeats) {
    struct Case {
        const char* name;
        std::vector<std::string> entered;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"the same line twice is kept once", {"one", "one"}, {"one"}},
        {"a line may come back after another", {"one", "two", "one"}, {"one", "two", "one"}},
        {"an eleventh line drops the oldest",
         {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9", "l10", "l11"},
         {"l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9", "l10", "l11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh history per case, installed where the box stores its lines, so no case sees
        // lines entered by the one before.
        m_history = std::make_unique<WidgetHistory>();
        g_app.widgetHistory = m_history.get();
        EditBox box("Box", &owner);
        for (const std::string& line : c.entered)
            Enter(box, line);
        EXPECT_EQ(box.History(), c.want);
        // After Enter the position stands on the newest entry.
        EXPECT_EQ(box.HistoryPosition(), static_cast<int>(c.want.size()) - 1);
        // Entries are stored oldest first under the owner and box names plus the index; after
        // eleven lines "OwnerBox0" holds "l2".
        for (size_t k = 0; k < c.want.size(); ++k)
            EXPECT_EQ(m_history->GetText("OwnerBox" + std::to_string(k)), c.want[k]);
    }
}

// Enter leaves the entered text in the box with the cursor at its end, so typing "draft"
// afterwards gives "seconddraft".
TEST_F(EditBoxTest, HistoryPrevAndNextWalkTheLinesAndKeepAnUnenteredLine) {
    EditBox box("Box", &owner);
    Enter(box, "first");
    Enter(box, "second");
    for (char c : std::string("draft"))
        box.ReceiveCommand("Test", "insert_text", std::string_view(&c, 1));
    // The unentered text is added as a newest entry, so the history has three lines and the box
    // steps from index 2 to index 1.
    box.ReceiveCommand("Test", "HistoryPrev", std::nullopt);
    // The draft went into the history before the box stepped back.
    EXPECT_EQ(box.History(), (std::vector<std::string>{"first", "second", "seconddraft"}));
    EXPECT_EQ(box.Text(), "second");
    EXPECT_EQ(box.Cursor(), 6);
    EXPECT_FALSE(box.HasSelection());
    // Index 1 goes to 0, and a further step at the oldest stays at 0, so the text stays "first"
    // rather than wrapping round.
    box.ReceiveCommand("Test", "HistoryPrev", std::nullopt);
    box.ReceiveCommand("Test", "HistoryPrev", std::nullopt);
    EXPECT_EQ(box.Text(), "first");
    // Three steps go 0 to 1 to 2 and then stay at the newest, giving the kept draft back.
    box.ReceiveCommand("Test", "HistoryNext", std::nullopt);
    box.ReceiveCommand("Test", "HistoryNext", std::nullopt);
    box.ReceiveCommand("Test", "HistoryNext", std::nullopt);
    EXPECT_EQ(box.Text(), "seconddraft");
}

TEST_F(EditBoxTest, AfterARestartTheBoxStartsWithItsNewestTextLine) {
    struct Case {
        const char* name;
        std::vector<std::string> entered;
        std::vector<std::string> wantHistory;
    };
    const Case cases[] = {
        {"plain lines", {"alpha", "beta"}, {"alpha", "beta"}},
        // A line of digits is written as a number and so is not read back as a line.
        {"a number is not a line", {"alpha", "42"}, {"alpha"}},
        {"bytes stay as typed", {"100% \\n \"q\" 'x'"}, {"100% \\n \"q\" 'x'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_history = std::make_unique<WidgetHistory>();
        g_app.widgetHistory = m_history.get();
        {
            EditBox box("Box", &owner);
            for (const std::string& line : c.entered)
                Enter(box, line);
        }
        // The reloaded history is installed before the second box is built, since the box's
        // history is checked straight after its construction with no other call.
        std::unique_ptr<WidgetHistory> reloaded = ReloadedHistory();
        m_history = std::move(reloaded);
        g_app.widgetHistory = m_history.get();
        EditBox restarted("Box", &owner);
        EXPECT_EQ(restarted.History(), c.wantHistory);
        // Every case leaves at least one line, so back() always has an element.
        EXPECT_EQ(restarted.Text(), c.wantHistory.back());
        EXPECT_EQ(restarted.Cursor(), static_cast<int>(c.wantHistory.back().size()));
    }
}

// The command puts "z" in the box, and the character also reaches the input manager so the frame
// itself carries a key press; after that frame the text is stored under "OwnerBox" with no index,
// and the caret is reported hidden.
TEST_F(EditBoxTest, TypingInAFrameKeepsTheTextUnderTheKeyItself) {
    EditBox box("Box", &owner);
    box.SetRect(10, 10, 200, 20);
    m_gui.SetFocus(&owner);
    box.ReceiveCommand("Test", "insert_text", std::string_view("z"));
    m_input->OnCharacter('z');
    Frame();
    box.AdvanceBox();
    EXPECT_EQ(m_history->GetText("OwnerBox"), "z");
    EXPECT_FALSE(box.IsCaretShown());
}

// Frames 0.3 s apart land at 0, 0.3, 0.6, 0.9 and 1.2 s; with the caret shown for the first half
// second and hidden for the next, that gives shown, shown, hidden, hidden, shown.
TEST_F(EditBoxTest, CaretBlinksEveryHalfSecondWhileTheOwnerHasTheFocus) {
    EditBox box("Box", &owner);
    box.SetRect(10, 10, 200, 20);
    Frame();
    box.AdvanceBox();
    EXPECT_FALSE(box.IsCaretShown()) << "no blinking without the focus";
    m_gui.SetFocus(&owner);
    const bool shown[] = {true, true, false, false, true};
    for (bool want : shown) {
        Frame();
        box.AdvanceBox();
        EXPECT_EQ(box.IsCaretShown(), want);
        Wait(0.3);
    }
}

// Two hundred 'w's are far wider than the 150-pixel box, so putting the cursor at the end must
// scroll.
TEST_F(EditBoxTest, ALongTextScrollsToKeepTheCaretInsideTheBox) {
    Font& font = *g_app.propFont;
    EditBox box("Box", &owner);
    box.SetRect(10, 10, 150, font.Height() + 3);
    m_gui.SetFocus(&owner);
    box.SetText(std::string(200, 'w'));
    box.ReceiveCommand("Test", "cursorend", std::nullopt);
    Frame();
    box.AdvanceBox();
    // Caret position: the box's left edge, moved left by the scroll, plus the 3-pixel text inset
    // and the width of the bytes before the cursor.
    auto caretX = [&] {
        return box.X() - box.Scroll() + 3 + GetTextWidth(font, box.Text(), box.Cursor());
    };
    EXPECT_GT(box.Scroll(), 0);
    EXPECT_EQ(box.X() + box.Width() - caretX(), 40) << "the caret keeps 40 pixels to the edge";

    // A click lands on the character under the mouse, the scroll included.
    const int target = 195;
    // The scroll is subtracted because the text is drawn shifted left by it; without that the
    // click would land on an earlier character.
    const int mouseX = box.X() + 8 - box.Scroll() + GetTextWidth(font, box.Text(), target) - 1;
    ClickAt(mouseX, box.Y() + 5);
    box.AdvanceBox();
    EXPECT_EQ(box.Cursor(), target);
    ReleaseAt(mouseX, box.Y() + 5);
    box.AdvanceBox();

    // Going home must bring the scroll back to 0 and not below it.
    box.ReceiveCommand("Test", "cursorhome", std::nullopt);
    Frame();
    box.AdvanceBox();
    EXPECT_EQ(box.Scroll(), 0) << "never scrolled left of the text's start";
}

// A press at byte 2 then a drag to byte 7 selects bytes 2 to 7 of "hello world", "llo w"; a shift
// press at 9 keeps the anchor at 2 and gives "llo wor".
TEST_F(EditBoxTest, PressAndDragSelectAndShiftPressExtends) {
    Font& font = *g_app.propFont;
    EditBox box("Box", &owner);
    box.SetRect(0, 10, 300, font.Height() + 3);
    box.SetText("hello world");
    auto xOf = [&](int k) { return box.X() + 8 + GetTextWidth(font, box.Text(), k) - 1; };
    ClickAt(xOf(2), 15);
    box.AdvanceBox();
    EXPECT_EQ(box.Cursor(), 2);
    EXPECT_FALSE(box.HasSelection());
    MoveMouse(xOf(7), 15);
    Frame();
    box.AdvanceBox();
    EXPECT_EQ(box.Selection(), "llo w");
    ReleaseAt(xOf(7), 15);
    box.AdvanceBox();
    // One second passes so the next press is not taken as the second click of a double click.
    Wait(1.0);
    m_input->OnKeyDown(kKeyShift, false);
    ClickAt(xOf(9), 15);
    box.AdvanceBox();
    EXPECT_EQ(box.Selection(), "llo wor");
}

TEST_F(EditBoxTest, DoubleClickSelectsTheWordUnderTheMouse) {
    struct Case {
        const char* text;
        int at;
        const char* want;
    };
    // "beta" occupies bytes 6 to 10, so byte 8 lies inside it; byte 2 lies inside "alpha".
    const Case cases[] = {
        {"alpha beta gamma", 8, "beta"},
        {"alpha beta gamma", 2, "alpha"},
        // The end scan compares with the character after the word's first one.
        {"a b c", 2, ""},
    };
    Font& font = *g_app.propFont;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" at ") + std::to_string(c.at));
        EditBox box("Box", &owner);
        box.SetRect(0, 10, 300, font.Height() + 3);
        box.SetText(c.text);
        const int x = box.X() + 8 + GetTextWidth(font, box.Text(), c.at) - 1;
        // The wait keeps these clicks apart from any earlier press on the shared clock, so the two
        // presses below form the double click.
        Wait(1.0);
        ClickAt(x, 15);
        box.AdvanceBox();
        ReleaseAt(x, 15);
        box.AdvanceBox();
        ClickAt(x, 15);
        box.AdvanceBox();
        EXPECT_EQ(box.Selection(), c.want);
        ReleaseAt(x, 15);
        box.AdvanceBox();
    }
}

TEST_F(EditBoxTest, RightReleaseOverTheBoxOpensTheContextMenuAtTheMouse) {
    std::vector<std::string> opened;
    // The opener is replaced by one that records the box name and the point it receives.
    EditBox::SetContextMenuOpener([&](EditBox& box, int x, int y) {
        opened.push_back(box.Name() + " " + std::to_string(x) + "," + std::to_string(y));
    });
    EditBox box("Box", &owner);
    box.SetRect(10, 10, 100, 20);
    m_gui.SetFocus(&owner);
    MoveMouse(30, 15);
    // Press and release fall in separate frames; the point recorded is the mouse position on the
    // surface, 30,15, not one relative to the box.
    m_input->OnButton(MouseButton::Right, true);
    Frame();
    box.AdvanceBox();
    m_input->OnButton(MouseButton::Right, false);
    Frame();
    box.AdvanceBox();
    // Cleared before the check so no later test calls this lambda, which refers to a local vector.
    EditBox::SetContextMenuOpener({});
    EXPECT_EQ(opened, std::vector<std::string>{"Box 30,15"});
}

} // namespace
