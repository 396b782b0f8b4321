// The commands a document view answers itself, the ones it hands on, and the scrolling that
// follows the caret.
#include "DocViewTestSupport.h"
#include "core/CommandSender.h"
#include "core/RecordedBoxes.h"
#include "document/DocumentServices.h"
#include "gui/BlankWidget.h"
#include "views/ContextMenuHook.h"
#include "views/StartupDocument.h"

#include "support/TempFolder.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using viewtest::DocViewTest;
using DocViewCommands = DocViewTest;

std::string NumberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "\n" : "") + std::string("line ") + std::to_string(i);
    return text;
}

// Both targets are reset to 0 before each command. Command names match regardless of case. A
// leading space, a '+' sign and a trailing "px" are accepted. A missing argument, or one with no
// number, leaves the targets at 0. VScrollLine counts lines, so 3 gives 3 * kLH pixels.
TEST_F(DocViewCommands, ScrollCommandsMoveTheTargets) {
    struct Case {
        const char* command;
        const char* argument; // null for none
        double horizontal, vertical;
    };
    const Case cases[] = {
        {"HScroll", "40", 40, 0},         {"hscroll", "  -8", -8, 0},
        {"VScroll", "35", 0, 35},         {"VScroll", "-12px", 0, -12},
        {"VScroll", "px", 0, 0},          {"VScroll", nullptr, 0, 0},
        {"VScrollLine", "3", 0, 3 * kLH}, {"VSCROLLLINE", "+2", 0, 2 * kLH},
    };
    for (const Case& c : cases) {
        m_view->SetTargets(0, 0);
        const CommandArgs argument =
            c.argument ? CommandArgs(std::string_view(c.argument)) : std::nullopt;
        EXPECT_TRUE(Send(c.command, argument).IsNothing()) << c.command;
        EXPECT_EQ(m_view->HorizontalTarget(), c.horizontal) << c.command << " " << c.argument;
        EXPECT_EQ(m_view->VerticalTarget(), c.vertical) << c.command << " " << c.argument;
    }
}

// Only the argument's first character is inserted at the caret. An empty or missing argument, or
// "\b", leaves the line unchanged.
TEST_F(DocViewCommands, InsertTextTypesTheFirstCharacterOnly) {
    struct Case {
        const char* argument;
        const char* expected;
    };
    const Case cases[] = {{"xy", "xabc"}, {"", "abc"}, {nullptr, "abc"}, {"\b", "abc"}};
    for (const Case& c : cases) {
        // Restores "abc" with the caret at its start, so the cases don't build on each other.
        Doc().DeleteRange(0, 0, 100, 0);
        Doc().InsertBlock(0, 0, "abc");
        Cursor() = DocumentCursor{};
        const CommandArgs argument =
            c.argument ? CommandArgs(std::string_view(c.argument)) : std::nullopt;
        EXPECT_TRUE(Send("insert_text", argument).IsNothing());
        EXPECT_EQ(Doc().GetLine(0), c.expected) << (c.argument ? c.argument : "(none)");
    }
}

// Records the errors the editing commands show.
class ErrorServices : public DocumentServices {
public:
    void ShowError(std::string_view text) override { errors.emplace_back(text); }
    std::vector<std::string> errors;
};

// A UTF-8 document stores typed UTF-8 as it is and turns a lone byte of the 8-bit set into UTF-8.
// An 8-bit document turns UTF-8 into the set's byte. A character the set lacks inserts nothing and
// raises exactly one error naming its code point.
TEST_F(DocViewCommands, TypedCharactersAreStoredInTheDocumentsEncodingOrRefused) {
    struct Case {
        TextEncoding encoding;
        const char* typed; // the "insert_text" argument: UTF-8, or a byte of the 8-bit set
        const char* expected;
        const char* error; // "" when none
    };
    const Case cases[] = {
        {TextEncoding::Utf8, "\xC3\xA9", "\xC3\xA9", ""},
        {TextEncoding::Utf8, "\xD0\xB6", "\xD0\xB6", ""},
        {TextEncoding::Utf8, "\xE4\xB8\xAD", "\xE4\xB8\xAD", ""},
        {TextEncoding::Utf8, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", ""},
        {TextEncoding::Utf8, "x", "x", ""},
        // A lone byte of the 8-bit set (a script's argument) is the character it stands for.
        {TextEncoding::Utf8, "\xE9", "\xC3\xA9", ""},
        {TextEncoding::Utf8, "\x80", "\xE2\x82\xAC", ""},
        {TextEncoding::EightBit, "\xC3\xA9", "\xE9", ""},
        {TextEncoding::EightBit, "\xE2\x82\xAC", "\x80", ""},
        {TextEncoding::EightBit, "\xE9", "\xE9", ""},
        {TextEncoding::EightBit, "\x80", "\x80", ""},
        // No byte of the set stands for these: nothing is inserted, never a stand-in.
        {TextEncoding::EightBit, "\xD0\xB6", "",
         "U+0436 cannot be typed into an 8-bit document (SetEncoding UTF-8)"},
        {TextEncoding::EightBit, "\xE4\xB8\xAD", "",
         "U+4E2D cannot be typed into an 8-bit document (SetEncoding UTF-8)"},
        {TextEncoding::EightBit, "\xF0\x9F\x98\x80", "",
         "U+1F600 cannot be typed into an 8-bit document (SetEncoding UTF-8)"},
    };
    ErrorServices services;
    // Swaps in recording services for the loop. They are put back afterwards, so later tests see
    // the previous services again.
    DocumentServices* previous = SetDocumentServices(&services);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        services.errors.clear();
        Doc().DeleteRange(0, 0, 100, 0);
        Cursor() = DocumentCursor{};
        Doc().SetEncoding(c.encoding);
        EXPECT_TRUE(Send("insert_text", c.typed).IsNothing());
        EXPECT_EQ(Doc().GetLine(0), c.expected);
        // The caret lands after the inserted bytes, so x counts bytes: 2 for a two-byte result,
        // and 0 when the character is refused.
        EXPECT_EQ(Cursor().x, static_cast<int>(std::string_view(c.expected).size()));
        EXPECT_EQ(services.errors,
                  *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
    }
    SetDocumentServices(previous);
}

// Commands the view does not answer itself reach the document: cursor moves, queries that return
// text, and inserts. An unknown command gives a null result, which is distinct from nothing.
TEST_F(DocViewCommands, OtherCommandsGoToTheDocument) {
    SetText("one\ntwo");
    EXPECT_TRUE(Send("CursorDown").IsNothing());
    EXPECT_EQ(Cursor().y, 1);
    EXPECT_EQ(Send("GetCursorY").Text(), "1");
    EXPECT_TRUE(Send("Insert", "X").IsNothing());
    EXPECT_EQ(Doc().GetLine(1), "Xtwo");
    EXPECT_TRUE(Send("NoSuchCommand").IsNull());
}

// DisplayTabs stores 0 and 2 as they are. Other numbers, such as 7 or -1, become 1, and "x" stores
// 0. DisplayTrailingSpace stores 1 for any non-zero number and 0 for zero.
TEST_F(DocViewCommands, DisplaySettingsStoreWhatTheyMean) {
    struct Case {
        const char* command;
        const char* argument;
        int stored;
    };
    const Case cases[] = {
        {"DisplayTabs", "7", 1},          {"DisplayTabs", "2", 2},
        {"DisplayTabs", "0", 0},          {"DisplayTabs", "-1", 1},
        {"DisplayTabs", "x", 0},          {"DisplayTrailingSpace", "5", 1},
        {"DisplayTrailingSpace", "0", 0}, {"DisplayTrailingSpace", "-3", 1},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Send(c.command, c.argument).IsNothing());
        EXPECT_EQ(m_prefs->GetInt(c.command), c.stored) << c.command << " " << c.argument;
    }
}

// With rate 0 or 0.03, one frame brings both offsets to their targets. With 0.5 or 1.0, after one
// frame they still lie strictly between the start and the target.
TEST_F(DocViewCommands, ScrollRateDecidesHowFastTheOffsetFollows) {
    struct Case {
        const char* rate;
        bool jumps;
    };
    const Case cases[] = {{"0", true}, {"0.03", true}, {"1.0", false}, {"0.5", false}};
    SetText(NumberedLines(200));
    for (const Case& c : cases) {
        m_prefs->SetValue("ScrollRate", c.rate);
        // Offsets and targets are reset, and one frame settles them before the scroll is sent.
        m_view->SetOffsets(0, 0);
        m_view->SetTargets(0, 0);
        Step();
        Send("VScroll", "800");
        Send("HScroll", "80");
        Step();
        if (c.jumps) {
            EXPECT_EQ(m_view->VerticalOffset(), 800) << c.rate;
            EXPECT_EQ(m_view->HorizontalOffset(), 80) << c.rate;
        } else {
            EXPECT_GT(m_view->VerticalOffset(), 0) << c.rate;
            EXPECT_LT(m_view->VerticalOffset(), 800) << c.rate;
            EXPECT_GT(m_view->HorizontalOffset(), 0) << c.rate;
            EXPECT_LT(m_view->HorizontalOffset(), 80) << c.rate;
        }
    }
}

// While the caret moves down every frame, the margin never shrinks and reaches its maximum within
// 150 frames. Once the caret stops, a long enough pause brings the margin back to the minimum.
TEST_F(DocViewCommands, TheMarginGrowsWhileTheCaretMovesAndFallsBackAfterwards) {
    SetText(NumberedLines(400));
    EXPECT_DOUBLE_EQ(m_view->ScrollMargin(), DocView::kMinScrollMargin);
    Step();
    double previous = m_view->ScrollMargin();
    for (int frame = 0; frame < 150; ++frame) {
        Wait(0.02);
        Send("CursorDown");
        Step();
        EXPECT_GE(m_view->ScrollMargin(), previous);
        previous = m_view->ScrollMargin();
        // The caret keeps the margin's share of the view below it.
        const double lastFull = m_view->VisibleLines() - 0.5;
        const int kept = static_cast<int>(std::floor(m_view->ScrollMargin() * lastFull));
        // Gives the caret's row within the view: its line minus the line at the top of the target.
        const double caretRow = Cursor().y - m_view->VerticalTarget() / kLH;
        EXPECT_LE(caretRow, lastFull - kept + 1) << "frame " << frame;
    }
    EXPECT_DOUBLE_EQ(m_view->ScrollMargin(), DocView::kMaxScrollMargin);
    // Still moving a little: a pause shorter than 0.3 seconds keeps the margin.
    Wait(0.2);
    Step();
    EXPECT_DOUBLE_EQ(m_view->ScrollMargin(), DocView::kMaxScrollMargin);
    for (int frame = 0; frame < 100; ++frame) {
        Wait(0.02);
        Step();
    }
    EXPECT_DOUBLE_EQ(m_view->ScrollMargin(), DocView::kMinScrollMargin);
}

// A page is 16 lines, as the cases show (10 to 26, and 50 to 34). Both the caret and the target
// move by a page, and the column stays the same. Near the end, the caret stops on the last line
// and the next frame clamps the target to 100 pixels above the document's end.
TEST_F(DocViewCommands, PageKeysMoveByAWholePage) {
    struct Case {
        const char* command;
        int startLine;
        int line;          // the caret's line afterwards
        bool clampedAtEnd; // the next frame holds the target 100 pixels above the end
    };
    const int n = 100;
    const double bottom = n * kLH - 100;
    const Case cases[] = {
        {"PageDown", 10, 26, false},
        {"PageDown", 95, 99, true},
        {"PageUp", 50, 34, false},
    };
    SetText(NumberedLines(n));
    for (const Case& c : cases) {
        Cursor().y = c.startLine;
        Cursor().x = 2;
        m_view->SetOffsets(0, 0);
        // Character 4 is 'U' only in "PageUp". PageUp starts with the target a page down, so it
        // has room to move a full page up.
        m_view->SetTargets(0, c.command[4] == 'U' ? 16 * kLH : 0);
        Step();
        const double before = m_view->VerticalTarget();
        EXPECT_TRUE(Send(c.command).IsNothing());
        EXPECT_EQ(Cursor().y, c.line) << c.command << " from " << c.startLine;
        EXPECT_EQ(Cursor().x, 2);
        EXPECT_EQ(m_view->VerticalTarget() - before, (c.command[4] == 'U' ? -16 : 16) * kLH);
        const double paged = m_view->VerticalTarget();
        Step();
        EXPECT_LE(m_view->VerticalTarget(), bottom);
        // An unclamped target stays where the page move put it. The caret-following scroll of the
        // next frame does not pull it back.
        EXPECT_EQ(m_view->VerticalTarget(), c.clampedAtEnd ? bottom : paged)
            << c.command << " from " << c.startLine << ": the page move is no line move";
    }
    // With select=true the page move extends the selection from the old caret.
    Cursor() = DocumentCursor{};
    Send("PageDown", "select=true");
    EXPECT_TRUE(Cursor().selectionActive);
    EXPECT_EQ(Cursor().anchorY, 0);
}

// Records each position where a menu was asked for and the menu bar it was given.
class RecordingMenuHook : public ContextMenuHook {
public:
    void OpenContextMenu(DocView&, Widget& bar, int x, int y) override {
        opened.push_back({x, y});
        menuBar = &bar;
    }
    struct Place {
        int x, y;
    };
    std::vector<Place> opened;
    Widget* menuBar = nullptr;
};

TEST_F(DocViewCommands, ContextMenuOpensAtTheCaretForTheKeyAndAtTheMouseForTheButton) {
    RecordingMenuHook hook;
    SetContextMenuHook(&hook);
    BlankWidget menuBar("MenuBar", nullptr, 10);
    m_gui.SetRoot(&menuBar);
    SetText("one\n\t\tab");
    Cursor().y = 1;
    Cursor().x = 3;
    m_view->SetTargets(0, 0);
    Step();

    // Pressing the key opens nothing; the menu opens when the key is released.
    m_input->OnKeyDown(93, false);
    Step();
    EXPECT_TRUE(hook.opened.empty()) << "opens when the key comes up";
    m_input->OnKeyUp(93, false);
    Step();
    ASSERT_EQ(hook.opened.size(), 1u);
    // The character index, tabs not expanded: 3 cells from the gutter, at the line's top.
    EXPECT_EQ(hook.opened[0].x, kX + kG + 3 * kCW);
    EXPECT_EQ(hook.opened[0].y, kY + kLH);
    EXPECT_EQ(hook.menuBar, &menuBar);

    MoveMouse(kX + 100, kY + 50);
    m_input->OnButton(MouseButton::Right, true);
    Step();
    m_input->OnButton(MouseButton::Right, false);
    Step();
    ASSERT_EQ(hook.opened.size(), 2u);
    EXPECT_EQ(hook.opened[1].x, kX + 100);
    EXPECT_EQ(hook.opened[1].y, kY + 50);

    // Unfocused, the key does nothing.
    m_gui.SetFocus(nullptr);
    m_input->OnKeyDown(93, false);
    m_input->OnKeyUp(93, false);
    Step();
    EXPECT_EQ(hook.opened.size(), 2u);

    // Without a menu bar the request is a serious error.
    m_gui.SetRoot(nullptr);
    // Captures the message boxes shown from here on, so the error below can be checked.
    RecordedBoxes boxes;
    m_input->OnButton(MouseButton::Right, true);
    Step();
    m_input->OnButton(MouseButton::Right, false);
    Step();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].find("Menu bar does not exist"), std::string::npos);
    SetContextMenuHook(nullptr);
}

// After 0.6 seconds the caret has toggled. By 0.9 seconds it has not toggled back. Moving the
// caret shows it again at once.
TEST_F(DocViewCommands, TheCaretBlinksEveryHalfSecondAndShowsWhenItMoves) {
    SetText("abc");
    Step();
    const bool first = m_view->IsCaretShown();
    Wait(0.6);
    Step();
    EXPECT_NE(m_view->IsCaretShown(), first);
    Wait(0.3);
    Step();
    EXPECT_NE(m_view->IsCaretShown(), first) << "not yet half a second";
    Send("CursorRight");
    Step();
    EXPECT_TRUE(m_view->IsCaretShown());
}

// ViewOf gives the view that shows a document, or null when no view shows it. The margin setter
// goes through that view. The page line count is kHeight / kLH for a shown document and 0 for one
// that no view shows.
TEST_F(DocViewCommands, ViewOfFindsTheViewOfADocument) {
    EXPECT_EQ(DocView::ViewOf(Doc()), m_view.get());
    Document other;
    EXPECT_EQ(DocView::ViewOf(other), nullptr);
    SetViewScrollMargin(Doc(), 0.3);
    EXPECT_DOUBLE_EQ(m_view->ScrollMargin(), 0.3);
    EXPECT_EQ(ViewPageLineCount(Doc()), kHeight / kLH);
    EXPECT_EQ(ViewPageLineCount(other), 0);
}

// The document services as the application installs them: the view answers for its document.
class ViewServices : public DocumentServices {
public:
    // Each service forwards to the view helpers checked in the test above.
    void SetScrollMargin(const Document& document, double margin) override {
        SetViewScrollMargin(document, margin);
    }
    int PageLineCount(const Document& document) override { return ViewPageLineCount(document); }
    void FocusCurrentView() override { FocusCurrentDocView(); }
};

TEST_F(DocViewCommands, GotoLineLandsTheLineWellInsideTheView) {
    ViewServices services;
    DocumentServices* previous = SetDocumentServices(&services);
    m_gui.SetCurrentDocView(m_view.get());
    m_gui.SetFocus(nullptr);
    SetText(NumberedLines(500));
    m_prefs->SetValue("ScrollRate", "0");
    Step();
    EXPECT_TRUE(Send("GotoLine", "300").IsNothing());
    EXPECT_EQ(Cursor().y, 299);
    EXPECT_DOUBLE_EQ(m_view->ScrollMargin(), 0.3);
    EXPECT_EQ(m_gui.FocusedWidget(), m_view.get());
    Step();
    // The margin widened by this frame's line move: 30% of the view lies below the line.
    const double lastFull = m_view->VisibleLines() - 0.5;
    const int kept = static_cast<int>(std::floor(m_view->ScrollMargin() * lastFull));
    // Setting the caret's row to lastFull - kept and solving for the target gives (299 - lastFull
    // + kept) * kLH.
    EXPECT_EQ(m_view->VerticalTarget(), (299 - lastFull + kept) * kLH);
    m_gui.SetCurrentDocView(nullptr);
    SetDocumentServices(previous);
}

} // namespace
