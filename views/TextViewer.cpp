// TextViewer: lines, cursor and selection, commands, and the per-frame Advance (pointer, context
// menu, mouse, scrolling). The drawing is in TextViewerRender.cpp.
#include "views/TextViewer.h"

#include "core/Application.h"
#include "core/Clock.h"
#include "core/CommandSender.h"
#include "core/ErrorReport.h"
#include "core/PrefsManager.h"
#include "core/Profiler.h"
#include "core/StringHelpers.h"
#include "core/TextEncoding.h"
#include "document/DocumentServices.h"
#include "gui/GuiServices.h"
#include "gui/MenuBar.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "views/ViewSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr TextEncoding kUtf8 = TextEncoding::Utf8;

int Truncate(double value) {
    return static_cast<int>(value);
}

// The cell after a character that starts at cell `cell`, and the character's length in bytes.
// ASCII bytes are settled without decoding.
int NextCell(std::string_view text, int at, int cell, int tabSize, int& length) {
    // A tab moves to the next multiple of tabSize: with a size of 4, a tab that starts at cell 5
    // ends at cell 8.
    const auto byte = static_cast<unsigned char>(text[static_cast<size_t>(at)]);
    length = 1;
    if (byte == '\t')
        return (cell / tabSize + 1) * tabSize;
    if (byte < 0x80)
        return cell + 1;
    // A byte from 0x80 up starts a multi-byte character, so it is decoded. Its byte length and its
    // cell width both come from the decoder.
    const TextCharacter c = CharacterAt(text, at, kUtf8);
    length = c.length;
    return cell + c.cells;
}

// What a word move sees in the character that starts at `at`.
CharacterKind KindAt(std::string_view text, int at) {
    return KindOf(CharacterAt(text, at, kUtf8), kUtf8);
}

} // namespace

TextViewer::TextViewer(std::string_view name, Widget* parent, Options options)
    : Widget(name, parent, 200), m_options(std::move(options)), m_hBar(this), m_vBar(this) {
    // A tab size that cannot be drawn is clamped.
    m_options.tabSize = std::clamp(m_options.tabSize, 1, 20);
    // Without a valid main font, the cell sizes keep the values they already had.
    if (g_mainFont && g_mainFont->IsValid()) {
        m_lineHeight = std::max(1, g_mainFont->Height());
        m_charWidth = std::max(1, g_mainFont->CharWidth());
    }
    if (g_app.propFont && g_app.propFont->IsValid())
        m_vBar.SetStep(30 * g_app.propFont->Height());
    m_hBar.SetPosition(0);
    m_vBar.SetPosition(0);
}

TextViewer::~TextViewer() = default;

void TextViewer::SetCellSize(int charWidth, int lineHeight) {
    m_charWidth = std::max(1, charWidth);
    m_lineHeight = std::max(1, lineHeight);
}

bool TextViewer::HasSelection() const {
    // A selection needs extending to be on and the anchor to be away from the cursor. An extension
    // that returns to the anchor selects nothing.
    return m_selecting && (m_anchorColumn != m_cursorColumn || m_anchorLine != m_cursorLine);
}

bool TextViewer::HorizontalBarNeeded() const {
    // The bar also stays while the view is scrolled right, even when the visible lines have become
    // narrower than the view.
    return m_options.horizontalScrolling && (m_widestLine > m_textWidth || m_hTarget > 0);
}

int TextViewer::CellsBefore(int line, int column) const {
    const std::string& text = Line(line);
    const int end = std::min(column, static_cast<int>(text.size()));
    int cells = 0;
    // It steps from byte 0 by whole characters, so a column inside a character counts that
    // character in full. For "a\tb" with a tab size of 4, column 2 gives 4 cells.
    for (int i = 0, length = 1; i < end; i += length)
        cells = NextCell(text, i, cells, m_options.tabSize, length);
    return cells;
}

int TextViewer::PixelOffset(int line, int column) const {
    return CellsBefore(line, column) * m_charWidth;
}

// Returns the byte index of the character whose cells cover visualColumn, so a column inside a tab
// gives the tab itself. A column past the end gives the line's size.
int TextViewer::IndexAtVisualColumn(int line, int visualColumn) const {
    const std::string& text = Line(line);
    const int size = static_cast<int>(text.size());
    int cells = 0;
    for (int i = 0, length = 1; i < size; i += length) {
        const int next = NextCell(text, i, cells, m_options.tabSize, length);
        if (visualColumn < next)
            return i;
        cells = next;
    }
    return size;
}

// Works in half cells, so cells + next is twice a character's middle. A character on cells 2 to 3
// has its middle at 5 half cells: 4 and below place the cursor before it, and 5 places it after.
int TextViewer::IndexNearHalfCell(int line, int halfCells) const {
    const std::string& text = Line(line);
    const int size = static_cast<int>(text.size());
    int cells = 0;
    for (int i = 0, length = 1; i < size; i += length) {
        const int next = NextCell(text, i, cells, m_options.tabSize, length);
        // Before the character when the place lies left of its middle.
        if (halfCells < cells + next)
            return i;
        cells = next;
    }
    return size;
}

int TextViewer::ColumnBelowCursor(int line) const {
    // Moving up from the first line or down from the last is clamped here. The cursor keeps its
    // visual column, not its byte index, so tabs and wide characters line up.
    line = std::clamp(line, 0, LineCount() - 1);
    return IndexAtVisualColumn(line, CellsBefore(m_cursorLine, m_cursorColumn));
}

void TextViewer::ResetLines() {
    // One empty line is kept rather than none, because the clamps to LineCount() - 1 need a line
    // to exist.
    m_lines.assign(1, std::string());
    m_selecting = false;
    m_anchorColumn = 0;
    m_anchorLine = 0;
    SetCursor(0, 0, false);
    m_vTarget = 0;
    m_hTarget = 0;
    RequestRedraw();
}

// --- Cursor ------------------------------------------------------------------------------------

void TextViewer::SetCursor(int column, int line, bool extend) {
    // The line is clamped to the existing lines and the column into its line. The column is then
    // moved back to the start of the character it falls in, so the cursor never sits inside a
    // UTF-8 sequence.
    line = std::clamp(line, 0, LineCount() - 1);
    column = CharacterStart(Line(line), std::clamp(column, 0, static_cast<int>(Line(line).size())),
                            kUtf8);
    // The anchor is set only when extension begins and stays put while extending. A move without
    // extend ends the selection but leaves the old anchor in place.
    if (extend && !m_selecting) {
        m_anchorColumn = m_cursorColumn;
        m_anchorLine = m_cursorLine;
    }
    m_selecting = extend;
    m_cursorColumn = column;
    m_cursorLine = line;
    m_caretShown = true;
    // Every move shows the caret and puts off its next blink by half a second.
    m_caretBlinkTime = GetTimeSeconds() + 0.5;
    ScrollIntoView();
    RequestRedraw();
}

void TextViewer::ScrollIntoView() {
    const int barHeight = HorizontalBarNeeded() ? m_hBar.Height() : 0;
    const int shown = ViewHeight() - barHeight;
    // first is the first line whose top is at or below the top of the target, and last is the last
    // line fully shown. With 16 px lines, a target of 0 and 480 px shown, these are 0 and
    // floor(31) - 2 = 29.
    const int first = Truncate(std::ceil(m_vTarget / m_lineHeight));
    const int last = Truncate(std::floor((shown + m_vTarget) / m_lineHeight + 1)) - 2;
    if (m_cursorLine < first)
        m_vTarget = std::max(0.0, static_cast<double>(m_cursorLine) * m_lineHeight);
    else if (m_cursorLine > last)
        m_vTarget = static_cast<double>(m_cursorLine + 1) * m_lineHeight - shown;
    if (!m_options.horizontalScrolling)
        return;
    // cx is the caret's x plus 3 px. The target keeps the caret 3 px inside each edge and is never
    // below 0.
    const int cx = PixelOffset(m_cursorLine, m_cursorColumn) + 3;
    if (m_hTarget > cx - 3)
        m_hTarget = cx - 3;
    if (cx + 3 > m_hTarget + m_textWidth)
        m_hTarget = cx - m_textWidth + 3;
    m_hTarget = std::max(0.0, m_hTarget);
}

void TextViewer::WordLeft(bool extend) {
    int column = m_cursorColumn;
    int line = m_cursorLine;
    // At the start of a line, the move goes to the end of the previous line.
    if (column == 0) {
        if (line > 0)
            SetCursor(static_cast<int>(Line(line - 1).size()), line - 1, extend);
        return;
    }
    const std::string& text = Line(line);
    const auto kindBefore = [&text](int at) {
        return KindAt(text, PreviousCharacterStart(text, at, kUtf8));
    };
    // First it skips blanks before the cursor, then the run of the kind just before it. In "ab
    // cd", column 5 goes to 3, and "ab " from column 3 goes to 0.
    while (column > 0 && kindBefore(column) == CharacterKind::Blank)
        column = PreviousCharacterStart(text, column, kUtf8);
    if (column > 0) {
        const CharacterKind kind = kindBefore(column);
        while (column > 0 && kindBefore(column) == kind)
            column = PreviousCharacterStart(text, column, kUtf8);
    }
    SetCursor(column, line, extend);
}

void TextViewer::WordRight(bool extend) {
    int column = m_cursorColumn;
    const int line = m_cursorLine;
    const std::string& text = Line(line);
    const int length = static_cast<int>(text.size());
    if (column >= length) {
        if (line + 1 < LineCount())
            SetCursor(0, line + 1, extend);
        return;
    }
    // It skips the run of the cursor's kind, then the blanks after it: "ab  cd" from column 0 ends
    // at 4.
    const CharacterKind kind = KindAt(text, column);
    while (column < length && KindAt(text, column) == kind)
        column = NextCharacterStart(text, column, kUtf8);
    while (column < length && KindAt(text, column) == CharacterKind::Blank)
        column = NextCharacterStart(text, column, kUtf8);
    SetCursor(column, line, extend);
}

// Movement names are matched without case. An unknown name returns false and moves nothing; Left
// and Right cross line ends.
bool TextViewer::MoveCursor(std::string_view movement, bool extend) {
    const int column = m_cursorColumn;
    const int line = m_cursorLine;
    const std::string& text = Line(line);
    const int length = static_cast<int>(text.size());
    if (EqualsNoCase(movement, "Up")) {
        SetCursor(ColumnBelowCursor(line - 1), line - 1, extend);
    } else if (EqualsNoCase(movement, "Down")) {
        SetCursor(ColumnBelowCursor(line + 1), line + 1, extend);
    } else if (EqualsNoCase(movement, "Left")) {
        if (column > 0)
            SetCursor(PreviousCharacterStart(text, column, kUtf8), line, extend);
        else if (line > 0)
            SetCursor(static_cast<int>(Line(line - 1).size()), line - 1, extend);
    } else if (EqualsNoCase(movement, "Right")) {
        if (column < length)
            SetCursor(NextCharacterStart(text, column, kUtf8), line, extend);
        else if (line + 1 < LineCount())
            SetCursor(0, line + 1, extend);
    } else if (EqualsNoCase(movement, "WordLeft")) {
        WordLeft(extend);
    } else if (EqualsNoCase(movement, "WordRight")) {
        WordRight(extend);
    } else if (EqualsNoCase(movement, "Home")) {
        SetCursor(0, line, extend);
    } else if (EqualsNoCase(movement, "End")) {
        SetCursor(length, line, extend);
    } else if (EqualsNoCase(movement, "Top")) {
        SetCursor(0, 0, extend);
    } else if (EqualsNoCase(movement, "Bottom")) {
        const int last = LineCount() - 1;
        SetCursor(static_cast<int>(Line(last).size()), last, extend);
    } else {
        return false;
    }
    return true;
}

void TextViewer::PageMove(int direction, bool extend) {
    // A page is the number of whole lines the view height holds, at least 1: 480 px of 16 px lines
    // make 30.
    const int page = std::max(1, ViewHeight() / m_lineHeight);
    m_vTarget += static_cast<double>(direction * page) * m_lineHeight;
    // The view moves by exactly one page, so the cursor is not scrolled into view again.
    const double target = m_vTarget;
    const int line = m_cursorLine + direction * page;
    // SetCursor clamps a line past either end. A target past the content is clamped by the next
    // Advance.
    SetCursor(ColumnBelowCursor(line), line, extend);
    m_vTarget = target;
}

// --- Copy --------------------------------------------------------------------------------------

std::string TextViewer::SelectedText() const {
    if (!HasSelection())
        return {};
    int startLine = m_anchorLine;
    int startColumn = m_anchorColumn;
    int endLine = m_cursorLine;
    int endColumn = m_cursorColumn;
    // Anchor and cursor are put in order, so the text runs forward whichever way the selection was
    // made.
    if (endLine < startLine || (endLine == startLine && endColumn < startColumn)) {
        std::swap(startLine, endLine);
        std::swap(startColumn, endColumn);
    }
    std::string text;
    for (int line = startLine; line <= endLine; ++line) {
        const std::string& source = Line(line);
        // Columns are capped at the line's size. Lines are joined with "\r\n", and none follows
        // the last line.
        const size_t from =
            line == startLine ? std::min(static_cast<size_t>(startColumn), source.size()) : 0;
        const size_t to = line == endLine ? std::min(static_cast<size_t>(endColumn), source.size())
                                          : source.size();
        if (to > from)
            text.append(source, from, to - from);
        if (line != endLine)
            text += "\r\n";
    }
    return text;
}

void TextViewer::Copy() const {
    if (HasSelection())
        GetDocumentServices().PutClipboardUtf8(SelectedText());
}

// --- Commands ----------------------------------------------------------------------------------

CommandResult TextViewer::ReceiveCommand(std::string_view sender, std::string_view command,
                                         CommandArgs arguments) {
    // The select flag turns any cursor or page move into an extending one.
    const bool select = GetArgFlag(arguments, "select");
    if (StartsWithNoCase(command, "Cursor")) {
        // The text after "Cursor" names the move, so "CursorWordLeft" gives "WordLeft". An unknown
        // move gives a null result and no redraw.
        if (!MoveCursor(command.substr(6), select))
            return CommandResult::Null();
    } else if (EqualsNoCase(command, "Copy")) {
        Copy();
    } else if (EqualsNoCase(command, "PageDown")) {
        PageMove(1, select);
    } else if (EqualsNoCase(command, "PageUp")) {
        PageMove(-1, select);
    } else if (EqualsNoCase(command, "HScroll") && m_options.horizontalScrolling) {
        m_hTarget += IntArgument(arguments);
    } else if (EqualsNoCase(command, "VScroll")) {
        // Scroll commands only move the targets; Advance clamps them and ScrollSmoothly moves the
        // view towards them.
        m_vTarget += IntArgument(arguments);
    } else if (EqualsNoCase(command, "VScrollLine")) {
        m_vTarget += static_cast<double>(IntArgument(arguments)) * m_lineHeight;
    } else if (EqualsNoCase(command, "SelectAll")) {
        // The first call ends any selection at the top, so the second, extending call puts the
        // anchor at 0, 0.
        SetCursor(0, 0, false);
        const int last = LineCount() - 1;
        SetCursor(static_cast<int>(Line(last).size()), last, true);
    } else {
        return Widget::ReceiveCommand(sender, command, arguments);
    }
    RequestRedraw();
    return CommandResult::Nothing();
}

// --- Layout and Advance ------------------------------------------------------------------------

void TextViewer::SetRect(int x, int y, int width, int height) {
    Widget::SetRect(x, y, width, height);
    // The text area is the width left over after the vertical bar.
    m_textWidth = width - m_vBar.Width();
    LayOutBars();
}

void TextViewer::LayOutBars() {
    const int t = m_vBar.Width();
    const int viewHeight = ViewHeight();
    m_hBar.SetHiddenState(HorizontalBarNeeded() ? HiddenState::Visible : HiddenState::Hidden);
    m_hBar.SetRect(X() + 200, Y() + viewHeight - t, Width() - t - 199, t);
    m_hBar.SetTotal(m_widestLine);
    m_hBar.SetVisible(m_hBar.Width() - 2);
    m_hBar.SetPosition(Truncate(m_hTarget));
    m_vBar.SetRect(X() + Width() - t, Y(), t, viewHeight - t);
    // The total adds one view height to the content, so the bar's range reaches one view past the
    // last line.
    m_vBar.SetTotal(LineCount() * m_lineHeight + viewHeight);
    m_vBar.SetVisible(viewHeight);
    m_vBar.SetPosition(Truncate(m_vTarget));
}

bool TextViewer::IsMouseOverBar() const {
    return m_vBar.IsMouseOver() || (HorizontalBarNeeded() && m_hBar.IsMouseOver());
}

bool TextViewer::IsMouseOverText() const {
    return IsMouseOver() && g_inputManager->MouseY() < Y() + ViewHeight() && !IsMouseOverBar();
}

void TextViewer::Advance() {
    if (IsHidden())
        return;
    ProfileScope section(m_options.profileSection);
    // The bars are laid out before input, so the mouse tests use this frame's rectangles. They are
    // laid out again once the targets have changed.
    LayOutBars();
    if (g_inputManager) {
        AdvancePointer();
        AdvanceContextMenu();
        AdvanceMouse();
    }
    const double content = static_cast<double>(LineCount()) * m_lineHeight;
    // The target keeps at least 100 px of content in reach, then is held at 0 or above. With 3
    // lines of 16 px, the content is 48 and the target becomes max(0, -52) = 0.
    if (m_vTarget + 100 > content)
        m_vTarget = content - 100;
    m_vTarget = std::max(0.0, m_vTarget);
    ScrollSmoothly();
    MeasureWidestLine();
    LayOutBars();
    if (HorizontalBarNeeded())
        m_hBar.Advance();
    m_vBar.Advance();
    // What the bars sent is shown by this frame's thumbs.
    m_hBar.SetPosition(Truncate(m_hTarget));
    m_vBar.SetPosition(Truncate(m_vTarget));

    const double now = GetTimeSeconds();
    // The caret toggles every half second. A redraw is asked for only when showCurrentLine is on
    // and this view has focus.
    if (now > m_caretBlinkTime) {
        m_caretBlinkTime = now + 0.5;
        m_caretShown = !m_caretShown;
        if (m_options.showCurrentLine && Gui().FocusedWidget() == this)
            RequestRedraw();
    }
}

void TextViewer::AdvancePointer() {
    // No I-beam is asked for while another widget holds the cursor lock.
    if (IsMouseOverText() && !Gui().IsCursorLocked())
        Gui().RequestCursor(PointerShape::IBeam);
}

void TextViewer::AdvanceContextMenu() {
    // The menu opens on a right-button release over the text, or on a release of the context-menu
    // key while this view has focus.
    const bool byMouse = IsMouseOverText() && g_inputManager->Button(MouseButton::Right).cameUp;
    const bool byKey = Gui().FocusedWidget() == this && g_keyReleased[kContextMenuKey] != 0;
    if (!byMouse && !byKey)
        return;
    auto* bar = dynamic_cast<MenuBar*>(Gui().FindWidget("MenuBar"));
    if (bar == nullptr) {
        SeriousErrorCheck(false, "Menu bar does not exist");
        return;
    }
    // Made once, with the menu bar that shows it as its parent.
    if (!m_menu || m_menuBar != bar) {
        m_menuBar = bar;
        m_menu = std::make_unique<Menu>(m_options.contextMenuTitle, bar);
        MenuItem copy;
        copy.label = "Copy";
        copy.hotKey = 0;
        copy.object = std::string(Name());
        copy.command = "Copy";
        m_menu->AddItem(std::move(copy));
    }
    int x = g_inputManager->MouseX();
    int y = g_inputManager->MouseY();
    // Opened from the keyboard, the menu appears at the caret rather than at the mouse.
    if (!byMouse) {
        x = TextLeft() + PixelOffset(m_cursorLine, m_cursorColumn);
        y = LineTop(m_cursorLine);
    }
    bar->ShowContextMenu(*m_menu, x, y);
}

TextViewer::MousePlace TextViewer::PlaceMouse() const {
    const int mx = g_inputManager->MouseX();
    const int my = g_inputManager->MouseY();
    MousePlace place;
    // This uses the drawn position, not the target, so the row matches what is on screen. With 16
    // px lines and a position of 0, a point 20 px below the top gives ceil(1.25 - 1.1) = row 1.
    place.row = Truncate(std::ceil((my - Y() + m_vPosition) / m_lineHeight - 1.1));
    place.row = std::clamp(place.row, 0, LineCount() - 1);
    const double px = mx - TextLeft();
    // Points left of the text count as half cell 0. With 8 px cells, 13 px in gives 3 half cells.
    const int halfCells = px < 0 ? 0 : Truncate(2.0 * px / m_charWidth);
    place.column = IndexNearHalfCell(place.row, halfCells);
    return place;
}

void TextViewer::AdvanceMouse() {
    GuiServices& gui = Gui();
    const ButtonState& left = g_inputManager->Button(MouseButton::Left);
    const bool shift = g_keyHeld[kKeyShift] != 0;
    // The bottom kDeadBottomRows pixel rows never start a click.
    const bool overText =
        IsMouseOverText() && g_inputManager->MouseY() < Y() + ViewHeight() - kDeadBottomRows;
    const MousePlace place = PlaceMouse();

    // A press over the text sets the cursor, extending it with Shift. It also locks the cursor to
    // this viewer, so a drag that leaves the text keeps selecting.
    if (left.wentDown && overText && !gui.IsCursorLocked()) {
        SetCursor(place.column, place.row, shift);
        gui.LockCursor(this);
        // A fresh press starts the next selection where it was made.
        if (!m_selecting) {
            m_anchorColumn = m_cursorColumn;
            m_anchorLine = m_cursorLine;
        }
    } else if (left.held && gui.CursorLockHolder() == this) {
        // SetCursor is called only when the place changes, so a still drag does not restart the
        // caret blink or request a redraw every frame.
        if (place.column != m_cursorColumn || place.row != m_cursorLine)
            SetCursor(place.column, place.row, true);
    }
    // A double click is passed on unless another widget holds the cursor lock.
    if (overText && g_inputManager->LeftDoubleClick() &&
        (!gui.IsCursorLocked() || gui.CursorLockHolder() == this))
        OnDoubleClick(place.row);
}

void TextViewer::ScrollSmoothly() {
    // With horizontal scrolling off, the target is forced to 0, so any horizontal offset moves
    // back to 0.
    if (!m_options.horizontalScrolling)
        m_hTarget = 0;
    if (ScrollTowards(m_vPosition, m_vTarget, m_hPosition, m_hTarget, 3.0 * ScrollRate()))
        RequestRedraw();
}

void TextViewer::MeasureWidestLine() {
    // The lines the next render draws; their widest decides whether the horizontal bar shows.
    const int first = FirstVisibleLine();
    // Each width is capped at kMaxDrawnChars cells, so one very long line cannot widen the bar
    // beyond that.
    const int last = std::min(first + VisibleLineCount(), LineCount()) - 1;
    int widest = 0;
    for (int line = first; line <= last; ++line)
        widest = std::max(widest, std::min(PixelOffset(line, static_cast<int>(Line(line).size())),
                                           kMaxDrawnChars * m_charWidth));
    m_widestLine = widest;
}

int TextViewer::FirstVisibleLine() const {
    // It follows the drawn position and is clamped to an existing line.
    return std::clamp(Truncate(m_vPosition / m_lineHeight), 0, LineCount() - 1);
}

int TextViewer::VisibleLineCount() const {
    // The extra line covers one that is partly shown at the bottom.
    return ViewHeight() / m_lineHeight + 1;
}

int TextViewer::TextLeft() const {
    // The text starts 3 px in from the left edge and moves left as the view scrolls right.
    return Truncate(X() - m_hPosition + 3);
}

int TextViewer::LineTop(int line) const {
    return Truncate(Y() + static_cast<double>(line) * m_lineHeight - m_vPosition);
}
