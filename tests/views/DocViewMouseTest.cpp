// Mouse placement in a document view: clicks, drags, Shift, Alt and double clicks, and the gutter.
#include "DocViewTestSupport.h"
#include "gui/BlankWidget.h"

#include <cmath>

#include <string>

namespace {

using viewtest::DocViewTest;
using DocViewMouse = DocViewTest;

// One click position and the caret expected after it.
struct ClickCase {
    const char* what;
    bool columnMode;
    int px, py; // pixels right of the gutter and below the view's top (offsets 0)
    int x, y;   // the caret afterwards
};

// A click lands on the nearer edge of a character: 4 px stays before the first character and 5 px
// goes after it. Within a tab's columns, a click gives the tab's index.
TEST_F(DocViewMouse, ClickPlacesTheCaretByColumnAndRow) {
    const ClickCase cases[] = {
        {"4 px in: before the first character", false, 4, 4, 0, 0},
        {"5 px in: after it", false, 5, 4, 1, 0},
        {"12 px: inside the second cell, first part", false, 12, 4, 1, 0},
        {"13 px: after the second character", false, 13, 4, 2, 0},
        {"beyond the line's end: the end", false, 200, 4, 6, 0},
        {"beyond the end in column mode: the column", true, 165, 4, 21, 0},
        {"py 16: still line 0", false, 4, 16, 0, 0},
        {"py 17: still line 0", false, 4, 17, 0, 0},
        {"py 18: line 1", false, 4, 18, 0, 1},
        {"py 40: line 2", false, 4, 40, 0, 2},
        {"below the last line: the last line", false, 4, 200, 0, 3},
        {"inside a tab's columns: the tab's index", false, 13, 40, 0, 2},
        {"after the tab's character", false, 37, 40, 2, 2},
    };
    SetText("abcdef\nxyz\n\tq\nlast");
    for (const ClickCase& c : cases) {
        // Set for each case, because only column mode lets the caret stop past the end of a line,
        // as in the case at 165 px.
        Cursor().columnMode = c.columnMode;
        Click(MouseXAt(c.px), MouseYAt(c.py));
        EXPECT_EQ(Cursor().x, c.x) << c.what;
        EXPECT_EQ(Cursor().y, c.y) << c.what;
        // A plain click never leaves a selection.
        EXPECT_FALSE(Cursor().selectionActive) << c.what;
    }
}

struct GutterCase {
    int line;
    bool selects;
};

// A click in the gutter selects from the start of the line to the start of the next. The last line
// has no next line, so the click only moves the caret there.
TEST_F(DocViewMouse, GutterClickSelectsTheWholeLineExceptTheLast) {
    const GutterCase cases[] = {{0, true}, {2, true}, {3, false}};
    SetText("one\ntwo\nthree\nfour");
    for (const GutterCase& c : cases) {
        // kX + 3 is inside the gutter, and 8 px down lands within the wanted line.
        Click(kX + 3, MouseYAt(c.line * kLH + 8));
        EXPECT_EQ(Cursor().selectionActive, c.selects) << "line " << c.line;
        if (c.selects) {
            EXPECT_EQ(Cursor().anchorX, 0);
            EXPECT_EQ(Cursor().anchorY, c.line);
            EXPECT_EQ(Cursor().x, 0);
            EXPECT_EQ(Cursor().y, c.line + 1);
        } else {
            EXPECT_EQ(Cursor().y, c.line);
        }
    }
}

// While dragging above the view, the distance beyond the top counts double, so the selection
// reaches further up than the pointer.
TEST_F(DocViewMouse, DraggingAboveTheViewCountsTheDistanceTwice) {
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "line " + std::to_string(i) + "\n";
    SetText(text);
    const double offset = 30 * kLH;
    // Offset and target are both set so that the view is already scrolled 30 lines and has no
    // pending animation.
    m_view->SetOffsets(0, offset);
    m_view->SetTargets(0, offset);
    MoveMouse(MouseXAt(5), MouseYAt(5 * kLH + 8));
    PressLeft();
    Step();
    EXPECT_EQ(Cursor().y, 35);
    // 50 pixels above the top: placed as if 100 pixels above.
    m_view->SetOffsets(0, offset);
    m_view->SetTargets(0, offset);
    MoveMouse(MouseXAt(5), kY - 50);
    Step();
    // Being 50 px above the top counts as 100 px above, so 100 is subtracted from the offset
    // before converting to rows.
    const int expectedRow = static_cast<int>(std::ceil((offset - 100) / kLH - 1.1));
    EXPECT_EQ(Cursor().y, expectedRow);
    EXPECT_TRUE(Cursor().selectionActive);
    EXPECT_EQ(Cursor().anchorY, 35);
    ReleaseLeft();
    Step();
}

TEST_F(DocViewMouse, ShiftClickExtendsOrStartsASelection) {
    SetText("first line\nsecond line\nthird line");
    struct Case {
        const char* what;
        bool selectFirst; // a selection from (2, 0) to (4, 0) exists before the click
    };
    const Case cases[] = {{"from the old caret", false}, {"extending the selection", true}};
    for (const Case& c : cases) {
        // The cursor is reset so that each case starts from a known caret and no selection.
        Cursor() = DocumentCursor{};
        Cursor().x = 2;
        if (c.selectFirst)
            Send("CursorRight", "select=true");
        HoldKey(kKeyShift, true);
        // 3 * kCW + 6 falls past the middle of the fourth cell, so the caret lands at column 4.
        Click(MouseXAt(3 * kCW + 6), MouseYAt(kLH + 8));
        HoldKey(kKeyShift, false);
        EXPECT_TRUE(Cursor().selectionActive) << c.what;
        EXPECT_EQ(Cursor().anchorX, 2) << c.what;
        EXPECT_EQ(Cursor().anchorY, 0) << c.what;
        EXPECT_EQ(Cursor().x, 4) << c.what;
        EXPECT_EQ(Cursor().y, 1) << c.what;
    }
}

// Column mode switched on by Alt+click is switched off by the next plain click. Column mode set by
// the command has byAlt false and survives plain clicks.
TEST_F(DocViewMouse, AltClickSwitchesColumnModeUntilThePlainClick) {
    SetText("abc\ndef\nghi");
    struct Step {
        const char* what;
        bool alt;
        const char* command; // sent before the click, or null
        bool columnMode;
        bool byAlt;
    };
    const Step steps[] = {
        {"Alt+click switches on", true, nullptr, true, true},
        {"a second Alt+click keeps it", true, nullptr, true, true},
        {"a plain click switches off", false, nullptr, false, false},
        {"set by command", false, "ToggleColumnMode", true, false},
        {"survives a plain click", false, nullptr, true, false},
    };
    for (const Step& s : steps) {
        if (s.command)
            Send(s.command);
        HoldKey(kKeyAlt, s.alt);
        Click(MouseXAt(13), MouseYAt(8));
        HoldKey(kKeyAlt, false);
        EXPECT_EQ(Cursor().columnMode, s.columnMode) << s.what;
        EXPECT_EQ(m_view->ColumnModeByAlt(), s.byAlt) << s.what;
    }
}

// A double click on a word selects the whole word. On a space or past the end of the line, it only
// places the caret.
TEST_F(DocViewMouse, DoubleClickSelectsAWordOnly) {
    struct Case {
        const char* what;
        int px;
        bool selection;
        int anchorX, x;
    };
    // "int foo_1 = x;" : foo_1 spans columns 4..9
    const Case cases[] = {
        {"inside a word", 6 * kCW, true, 4, 9},
        {"on the space", 3 * kCW, false, -1, 3},
        {"past the line's end", 30 * kCW, false, -1, 14},
    };
    SetText("int foo_1 = x;\nnext");
    for (const Case& c : cases) {
        Cursor() = DocumentCursor{};
        // Waiting a second keeps the previous case's clicks from pairing with this case's first
        // click to form a double click.
        Wait(1.0);
        MoveMouse(MouseXAt(c.px), MouseYAt(8));
        PressLeft();
        Step();
        ReleaseLeft();
        Step();
        PressLeft();
        Step();
        EXPECT_TRUE(m_input->LeftDoubleClick()) << c.what;
        ReleaseLeft();
        Step();
        EXPECT_EQ(Cursor().selectionActive, c.selection) << c.what;
        if (c.selection) {
            EXPECT_EQ(Cursor().anchorX, c.anchorX) << c.what;
        }
        // Past the end of the line, the caret stops at the line's length, 14.
        EXPECT_EQ(Cursor().x, c.x) << c.what;
        EXPECT_EQ(Cursor().y, 0) << c.what;
    }
}

// Clicks are placed correctly far into a line that is 20000 characters long. With the view
// scrolled 15000 columns, 20 cells plus 5 px lands after character 15020, at 15021.
TEST_F(DocViewMouse, ClicksOnALongLineScrolledFarRightLandOnTheirCharacter) {
    const std::string longLine(20000, 'a');
    SetText(longLine + "\nshort");
    const double offset = 15000.0 * kCW;
    m_view->SetOffsets(offset, 0);
    m_view->SetTargets(offset, 0);
    Click(MouseXAt(5 + 20 * kCW), MouseYAt(8));
    EXPECT_EQ(Cursor().x, 15021);
    EXPECT_EQ(Cursor().y, 0);
    // The caret is already visible, so the click does not trigger any scrolling.
    EXPECT_NEAR(m_view->HorizontalTarget(), offset, 1.0) << "the caret was already in view";
}

// When another widget holds the cursor lock, the view ignores the press and the caret stays at (0,
// 0).
TEST_F(DocViewMouse, APressTakenByAnotherWidgetIsIgnored) {
    SetText("abc\ndef");
    BlankWidget other("Other", nullptr, 10);
    MoveMouse(MouseXAt(21), MouseYAt(24));
    PressLeft();
    Frame();
    m_gui.LockCursor(&other);
    // Advance is called directly so that only the view runs, while the lock is in place.
    m_view->Advance();
    EXPECT_EQ(Cursor().x, 0);
    EXPECT_EQ(Cursor().y, 0);
    ReleaseLeft();
    Step();
}

} // namespace
