// The pieces around the text: scroll bars, close gadget, gutter marks and the status line.
#include "DocViewTestSupport.h"
#include "core/CommandSender.h"
#include "document/BookmarksManager.h"
#include "document/DocumentServices.h"
#include "views/DocViewStatusInfo.h"
#include "views/GutterMarks.h"

#include <string>
#include <vector>

namespace {

using viewtest::DocViewTest;
using DocViewParts = DocViewTest;

// Joins the lines with newlines but adds no trailing one, so the text has exactly count lines.
std::string Lines(int count, const std::string& text = "line") {
    std::string all;
    for (int i = 0; i < count; ++i)
        all += (i ? "\n" : "") + text;
    return all;
}

// The vertical bar runs down the right edge and stops above the corner kept for the horizontal
// bar. Its total is the text height plus a tenth of the view height.
TEST_F(DocViewParts, TheVerticalBarScrollsTheViewAndFollowsIt) {
    SetText(Lines(300));
    // A ScrollRate of 0 makes the offset jump straight to the target instead of animating.
    m_prefs->SetValue("ScrollRate", "0");
    Step();
    const ScrollBar& bar = m_view->VerticalBar();
    EXPECT_EQ(bar.X(), kX + kWidth - DocView::kBarThickness);
    EXPECT_EQ(bar.Y(), kY);
    EXPECT_EQ(bar.Height(), kHeight - DocView::kBarThickness);
    EXPECT_EQ(bar.Total(), static_cast<int>(300 * kLH + 0.1 * kHeight));
    EXPECT_EQ(bar.Visible(), kHeight);
    // The wheel turned towards the user scrolls down while the view has the focus.
    MoveMouse(kX + 100, kY + 100);
    // A wheel turn of -1 scrolls down, and the frames that follow give the scroll time to apply.
    Wheel(-1);
    Step();
    for (int frame = 0; frame < 10; ++frame) {
        Wait(0.02);
        Step();
    }
    EXPECT_GT(m_view->VerticalTarget(), 0);
    EXPECT_EQ(bar.Position(), static_cast<int>(m_view->VerticalTarget()));
    EXPECT_EQ(m_view->VerticalOffset(), m_view->VerticalTarget()) << "ScrollRate 0 jumps";
}

// The horizontal bar appears only when a line is wider than the text area, or when the view is
// already scrolled right so it can be scrolled back. When shown, it takes its thickness from the
// visible lines.
TEST_F(DocViewParts, TheHorizontalBarShowsForWideLinesOrAScrolledView) {
    struct Case {
        const char* what;
        int lineLength;
        double target;
        bool shown;
    };
    // fits is the number of whole columns in the text area, after taking off the vertical bar and
    // the gutter.
    const int fits = (kWidth - DocView::kBarThickness - kG) / kCW;
    const Case cases[] = {
        {"short lines", 10, 0, false},
        {"a line exactly as wide as the text area", fits, 0, false},
        {"one column wider", fits + 1, 0, true},
        {"scrolled right", 10, 40, true},
    };
    for (const Case& c : cases) {
        // Deleting up to a very large column clears the single line left by the previous case.
        Doc().DeleteRange(0, 0, 100000, 0);
        Doc().InsertBlock(0, 0, std::string(static_cast<size_t>(c.lineLength), 'w'));
        Cursor() = DocumentCursor{};
        m_view->SetTargets(c.target, 0);
        m_view->SetOffsets(c.target, 0);
        m_prefs->SetValue("ScrollRate", "0");
        Step();
        EXPECT_EQ(m_view->HorizontalBarNeeded(), c.shown) << c.what;
        EXPECT_EQ(!m_view->HorizontalBar().IsHidden(), c.shown) << c.what;
        EXPECT_DOUBLE_EQ(m_view->VisibleLines(),
                         (kHeight - (c.shown ? DocView::kBarThickness : 0)) / double(kLH))
            << c.what;
        if (c.shown) {
            EXPECT_EQ(m_view->HorizontalBar().Total(), c.lineLength * kCW) << c.what;
            // The visible part is the text area's width minus one pixel.
            EXPECT_EQ(m_view->HorizontalBar().Visible(), kWidth - DocView::kBarThickness - kG - 1);
        }
    }
}

// Stands in for the manager under its name, so the gadget's queued command reaches it. It records
// each command name and always answers Nothing.
class RecordingReceiver : public CommandReceiver {
public:
    using CommandReceiver::CommandReceiver;
    CommandResult ReceiveCommand(std::string_view, std::string_view command, CommandArgs) override {
        heard.emplace_back(command);
        return CommandResult::Nothing();
    }
    std::vector<std::string> heard;
};

// Clicking the close gadget does not close anything during the frame. It queues "Close" for the
// manager, and this only runs when the queue is processed.
TEST_F(DocViewParts, TheCloseGadgetQueuesCloseForTheNextFrame) {
    // The registry is reset at the start and again at the end, so the local receiver is never left
    // registered after it is destroyed.
    CommandSender::ResetForTests();
    RecordingReceiver manager("DocViewManager");
    CommandSender::RegisterReceiver(&manager);
    SetText("abc\ndef");
    Step();
    const Icon& gadget = m_view->CloseGadget();
    // The gadget sits 20 px in from the right edge of the text area and 4 px below the top.
    EXPECT_EQ(gadget.X(), kX + kG + m_view->TextWidth() - 20);
    EXPECT_EQ(gadget.Y(), kY + 4);
    MoveMouse(gadget.X() + 8, gadget.Y() + 8);
    PressLeft();
    Step();
    ReleaseLeft();
    Step();
    EXPECT_TRUE(manager.heard.empty()) << "nothing runs inside the view's own Advance";
    EXPECT_EQ(Cursor().x, 0) << "the press on the gadget is not a click in the text";
    EXPECT_EQ(Cursor().y, 0);
    CommandSender::ProcessQueuedCommands();
    EXPECT_EQ(manager.heard, std::vector<std::string>{"Close"});
    CommandSender::ResetForTests();
}

// Reports its breakpoints and program counter only for the matching path. Any other path gets no
// breakpoints and -1.
class FixedMarks : public GutterMarks {
public:
    std::vector<int> BreakpointLines(const std::string& path) override {
        return path == file ? breakpoints : std::vector<int>{};
    }
    int ProgramCounterLine(const std::string& path) override {
        return path == pausedFile ? counter : -1;
    }
    std::string file;
    std::vector<int> breakpoints;
    std::string pausedFile;
    int counter = -1;
};

TEST_F(DocViewParts, GutterMarksAreDrawnForTheirOwnFileOnly) {
    SetText(Lines(10));
    Doc().SetUntitledPath("/work/a.c");
    BookmarksManager bookmarks;
    bookmarks.ToggleBookmark(1, "/work/a.c");
    bookmarks.ToggleBookmark(4, "/work/a.c");
    bookmarks.ToggleBookmark(2, "/work/b.c");
    g_bookmarksManager = &bookmarks;
    FixedMarks marks;
    marks.file = "/work/a.c";
    marks.breakpoints = {6};
    marks.pausedFile = "/work/a.c";
    marks.counter = 8;
    SetGutterMarks(&marks);

    struct Case {
        const char* what;
        const char* pausedFile;
        std::vector<int> marked; // the lines with a mark in the gutter
    };
    const Case cases[] = {
        {"paused here", "/work/a.c", {1, 4, 6, 8}},
        {"paused in another file", "/work/b.c", {1, 4, 6}},
    };
    for (const Case& c : cases) {
        marks.pausedFile = c.pausedFile;
        Step();
        m_view->Render();
        // This is the plain gutter colour: the alternate background blended 9% towards white. Any
        // pixel that differs from it counts as part of a mark.
        const Colour gutter =
            m_gui.GetColour(GuiColour::AlternateBackground).Blend(Colour(255, 255, 255, 255), 0.09);
        for (int line = 0; line < 10; ++line) {
            int other = 0;
            // Each line's gutter strip is inset by 2 px vertically and 1 px horizontally, which
            // keeps neighbouring lines and borders out of the count.
            for (int y = kY + line * kLH + 2; y < kY + (line + 1) * kLH - 2; ++y)
                for (int x = kX + 1; x < kX + kG - 1; ++x)
                    other += Pixel(x, y) != ToPixel(gutter);
            const bool marked = std::find(c.marked.begin(), c.marked.end(), line) != c.marked.end();
            // A line counts as marked only when more than 10 pixels differ, so a few stray pixels
            // do not count.
            EXPECT_EQ(other > 10, marked) << c.what << ", line " << line;
        }
    }
    // The marks and bookmarks are locals, so the global pointers are cleared before they are
    // destroyed.
    SetGutterMarks(nullptr);
    g_bookmarksManager = nullptr;
}

// The status line reports nothing without a current view. Otherwise it reports the caret's line
// and column, the line count, the selection's size and the line ending.
TEST_F(DocViewParts, TheStatusLineDescribesTheCurrentView) {
    DocViewStatusInfo info;
    DocumentStatus status;
    EXPECT_FALSE(info.GetDocumentStatus(status)) << "no current view";
    m_gui.SetCurrentDocView(m_view.get());
    SetText("a\tb\nsecond line\nthird");
    struct Case {
        const char* what;
        int anchorX, anchorY, x, y;
        bool selection;
        int column;
        int64_t bytes, lines;
    };
    // In "a\tb", x = 2 lies just after the tab, which the status shows as column 4.
    const Case cases[] = {
        {"caret after the tab", -1, -1, 2, 0, false, 4, 0, 0},
        {"selection over two lines", 0, 1, 2, 2, true, 2, 11 + 2 + 2, 2},
        {"selection in a line", 1, 1, 4, 1, true, 4, 3, 1},
    };
    for (const Case& c : cases) {
        Cursor().anchorX = c.anchorX;
        Cursor().anchorY = c.anchorY;
        // Each case with an anchor of -1 has no selection.
        Cursor().selectionActive = c.anchorX >= 0;
        Cursor().x = c.x;
        Cursor().y = c.y;
        ASSERT_TRUE(info.GetDocumentStatus(status));
        EXPECT_EQ(status.line, c.y) << c.what;
        EXPECT_EQ(status.column, c.column) << c.what;
        EXPECT_EQ(status.lineCount, 3) << c.what;
        EXPECT_EQ(status.hasSelection, c.selection) << c.what;
        EXPECT_EQ(status.selectionBytes, c.bytes) << c.what;
        EXPECT_EQ(status.selectionLines, c.lines) << c.what;
        EXPECT_EQ(status.lineEnding, Doc().GetLineEnding()) << c.what;
        // The text was set but never tied to a file, so the modified flag stays 0.
        EXPECT_EQ(status.modified, 0) << c.what << ": no file yet";
    }
    // Cleared so that the global current view does not outlive this test's view.
    m_gui.SetCurrentDocView(nullptr);
}

} // namespace
