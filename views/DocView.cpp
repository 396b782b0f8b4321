// DocView: construction, commands, and the per-frame Advance (mouse, caret following, scrolling).
// The drawing is in DocViewRender.cpp.
#include "views/DocView.h"

#include "core/Application.h"
#include "core/Charset.h"
#include "core/Clock.h"
#include "core/CommandSender.h"
#include "core/ErrorReport.h"
#include "core/PrefsManager.h"
#include "core/RedrawAreas.h"
#include "core/StringHelpers.h"
#include "document/Document.h"
#include "document/DocumentEnvironment.h"
#include "document/EditSettings.h"
#include "gui/GuiServices.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "views/ContextMenuHook.h"
#include "views/StarField.h"
#include "views/ViewSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The index into g_keyReleased whose release opens the context menu from the keyboard.
constexpr int kContextMenuKey = 93;
constexpr std::string_view kStarFieldLine = "Elite Coder";

// Every view alive, so the document services can find the view of a document.
std::vector<DocView*>& AllViews() {
    // A function-local static, so the list exists before any view registers. The constructor adds
    // each view and the destructor removes it.
    static std::vector<DocView*> views;
    return views;
}

// Truncates towards zero, not downwards: -0.5 becomes 0.
int Truncate(double value) {
    return static_cast<int>(value);
}

void SetGlobalSetting(std::string_view name, int value) {
    // Does nothing when there is no preferences manager.
    if (g_app.prefsManager)
        g_app.prefsManager->SetInt(name, value);
}

} // namespace

// m_commands, m_selection and m_editing are given *m_document, so m_document must be declared
// before them in the class to be built first.
DocView::DocView(Widget* parent)
    : Widget("DocView", parent, 0), m_document(std::make_unique<Document>()),
      m_commands(*m_document), m_selection(*m_document), m_editing(*m_document),
      m_closeGadget("Close", "close_16x16.bmp", this), m_hBar(this), m_vBar(this) {
    // The cell size comes from the main font when it is valid. It is clamped to at least 1 so
    // later divisions by m_lineHeight and m_charWidth cannot divide by zero.
    if (g_mainFont && g_mainFont->IsValid()) {
        m_lineHeight = std::max(1, g_mainFont->Height());
        m_charWidth = std::max(1, g_mainFont->CharWidth());
    }
    // Pixels per wheel notch and per second of arrow scrolling.
    if (g_app.propFont && g_app.propFont->IsValid())
        m_vBar.SetStep(30 * g_app.propFont->Height());
    m_hBar.SetPosition(0);
    m_vBar.SetPosition(0);
    // Registered so that ViewOf can find this view.
    AllViews().push_back(this);
}

DocView::~DocView() {
    std::erase(AllViews(), this);
}

// A linear search over every live view. Returns null when the document has no view.
DocView* DocView::ViewOf(const Document& document) {
    for (DocView* view : AllViews())
        if (view->m_document.get() == &document)
            return view;
    return nullptr;
}

bool DocView::HasFocus() const {
    return Gui().FocusedWidget() == this;
}

void DocView::SetCellSize(int charWidth, int lineHeight) {
    m_charWidth = std::max(1, charWidth);
    m_lineHeight = std::max(1, lineHeight);
}

void DocView::SetOffsets(double horizontal, double vertical) {
    m_hOffset = horizontal;
    m_vOffset = vertical;
}

void DocView::SetTargets(double horizontal, double vertical) {
    m_hTarget = horizontal;
    m_vTarget = vertical;
}

void DocView::SetRect(int x, int y, int width, int height) {
    Widget::SetRect(x, y, width, height);
    // The text width leaves room for the vertical bar and the gutter.
    m_textWidth = width - kBarThickness - kGutterWidth;
    LayOutChildren();
}

void DocView::LayOutChildren() {
    const int t = kBarThickness;
    // The close gadget sits 20 pixels in from the right end of the text area and 4 pixels below
    // the top.
    m_closeGadget.SetRect(X() + kGutterWidth + m_textWidth - 20, Y() + 4, kCloseGadgetSize,
                          kCloseGadgetSize);
    m_hBar.SetHiddenState(HorizontalBarNeeded() ? HiddenState::Visible : HiddenState::Hidden);
    m_hBar.SetRect(X(), Y() + Height() - t, Width() - t + 1, t);
    m_hBar.SetTotal(m_widestLine);
    m_hBar.SetVisible(Width() - t - kGutterWidth - 1);
    m_hBar.SetPosition(Truncate(m_hTarget));
    m_vBar.SetRect(X() + Width() - t, Y(), t, Height() - t);
    const double documentHeight = static_cast<double>(m_document->LineCount()) * m_lineHeight;
    // The scroll total is the document's height in pixels plus a tenth of the view's height.
    m_vBar.SetTotal(Truncate(documentHeight + 0.1 * Height()));
    m_vBar.SetVisible(Height());
    m_vBar.SetPosition(Truncate(m_vTarget));
}

bool DocView::IsMouseOverBar() const {
    return m_vBar.IsMouseOver() || m_hBar.IsMouseOver();
}

int DocView::TabSize() const {
    return EditSettings::TabSize(*m_document);
}

bool DocView::HorizontalBarNeeded() const {
    // A horizontal target past 0 keeps the bar shown even when no wide line is on screen, so the
    // view can still be scrolled back.
    return m_widestLine > m_textWidth || m_hTarget > 0;
}

double DocView::VisibleLines() const {
    // A fractional line count. When the horizontal bar shows, its thickness comes off the height.
    const int height = Height() - (HorizontalBarNeeded() ? kBarThickness : 0);
    return static_cast<double>(height) / m_lineHeight;
}

// --- Commands ----------------------------------------------------------------------------------

void DocView::PageMove(int direction, bool select) {
    // The target moves by whole visible lines. For example, a 400-pixel view with 16-pixel lines
    // pages 25 lines, which is 400 pixels.
    const int page = Truncate(VisibleLines());
    m_vTarget += direction * page * m_lineHeight;
    const DocumentCursor& cursor = m_document->Cursor();
    const int line = direction > 0 ? Truncate(VisibleLines() + cursor.y) : cursor.y - page;
    m_selection.SetCursor(cursor.x, line, select);
    // Not a line move for the caret following: the view moves by exactly one page.
    m_lastCursorY = m_document->Cursor().y;
}

CommandResult DocView::ReceiveCommand(std::string_view sender, std::string_view command,
                                      CommandArgs arguments) {
    // Counted so that a key frame can tell whether every command of the frame came here: only
    // the commands routed to this view, not those another receiver hands on while it runs.
    if (CommandSender::Depth() == 1 && CommandSender::OutermostReceiver() == this) {
        // The counter restarts at the first counted command of each key frame.
        if (m_commandsFrame != KeyFrameNumber()) {
            m_commandsFrame = KeyFrameNumber();
            m_commandsTaken = 0;
        }
        ++m_commandsTaken;
    }
    // While its file loads the view only scrolls: nothing may change the document yet.
    if (m_document->IsLoading() && !EqualsNoCase(command, "VScroll") &&
        !EqualsNoCase(command, "VScrollLine") && !EqualsNoCase(command, "HScroll")) {
        ShowStatus("'" + m_document->GetPath() +
                       "' is still loading: it can be changed once it is read",
                   true);
        return CommandResult::Nothing();
    }
    // Read once for the page commands; every other command gets its arguments unchanged.
    const bool select = GetArgFlag(arguments, "select");
    if (EqualsNoCase(command, "PageDown")) {
        PageMove(1, select);
    } else if (EqualsNoCase(command, "PageUp")) {
        PageMove(-1, select);
    } else if (EqualsNoCase(command, "HScroll")) {
        // Scroll commands move only the target; ScrollSmoothly eases the offset towards it over
        // later frames.
        m_hTarget += IntArgument(arguments);
    } else if (EqualsNoCase(command, "insert_text")) {
        // Typed characters arrive in UTF-8; the document stores them in its own encoding.
        if (const std::optional<char32_t> character =
                FirstTypedCharacter(arguments.value_or(std::string_view())))
            m_editing.TypeCharacter(*character);
    } else if (EqualsNoCase(command, "VScroll")) {
        m_vTarget += IntArgument(arguments);
    } else if (EqualsNoCase(command, "VScrollLine")) {
        m_vTarget += static_cast<double>(IntArgument(arguments)) * m_lineHeight;
    } else if (EqualsNoCase(command, "DisplayTabs")) {
        const int value = IntArgument(arguments);
        // Values outside 0..2 fall back to 1.
        SetGlobalSetting("DisplayTabs", value >= 0 && value <= 2 ? value : 1);
    } else if (EqualsNoCase(command, "DisplayTrailingSpace")) {
        SetGlobalSetting("DisplayTrailingSpace", IntArgument(arguments) != 0 ? 1 : 0);
    } else {
        // Whatever the document does to its text shows in the next frame.
        RequestFrameForChange();
        // Every other command goes to the document's command handler, and its result is returned
        // as it is.
        return m_commands.ReceiveCommand(sender, command, arguments);
    }
    RequestFrameForChange();
    return CommandResult::Nothing();
}

// --- Advance -----------------------------------------------------------------------------------

void DocView::Advance() {
    // Laid out first so that this frame's mouse tests use current rectangles, and again after
    // scrolling and measuring.
    LayOutChildren();
    if (IsMouseOver() && g_inputManager->MouseX() > X() + kGutterWidth && !IsMouseOverBar() &&
        !m_closeGadget.IsMouseOver() && !Gui().IsCursorLocked())
        Gui().RequestCursor(PointerShape::IBeam);
    // While its file loads the view shows the lines read so far and only scrolls.
    const bool loading = m_document->IsLoading();
    // The view is not destroyed while its container walks its children: the document manager
    // closes it at the start of the next frame.
    if (!loading && m_closeGadget.WasClicked()) {
        CommandSender::QueueCommand("Close");
        return;
    }
    if (!loading) {
        HandleMouse();
        FollowCursor();
        AdvanceContextMenu();
    }
    const double documentHeight = static_cast<double>(m_document->LineCount()) * m_lineHeight;
    // Keeps the top of the view at least 100 pixels above the document's end. For example, 50
    // lines of 16 pixels clamp the target to 700. This applies only to documents taller than 100
    // pixels.
    if (m_vTarget + 100 > documentHeight && documentHeight > 100)
        m_vTarget = documentHeight - 100;
    ScrollSmoothly();
    MeasureWidestLine();
    LayOutChildren();
    // The horizontal bar takes input only while it is shown.
    if (HorizontalBarNeeded())
        m_hBar.Advance();
    m_vBar.Advance();
    // What the bars sent is shown by this frame's thumbs.
    m_hBar.SetPosition(Truncate(m_hTarget));
    m_vBar.SetPosition(Truncate(m_vTarget));

    const double now = GetTimeSeconds();
    // The caret toggles every half second, and only its rows are redrawn.
    if (now > m_caretBlinkTime) {
        m_caretBlinkTime = now + 0.5;
        m_caretShown = !m_caretShown;
        RequestCaretRedraw();
    }
    m_showStars = m_document->GetLine(0) == kStarFieldLine;
    if (m_showStars) {
        StarField::Shared().Advance(g_frameTime);
        RequestRedraw();
    }
    ClaimChangedRows();
}

void DocView::RequestFrameForChange() const {
    // A key frame finds what changed by comparing pictures (ClaimChangedRows); any other change
    // redraws the window.
    if (!IsKeyFrame())
        RequestRedraw();
}

void DocView::RequestCaretRedraw() const {
    const DocumentCursor& cursor = m_document->Cursor();
    int topLine = cursor.y;
    int lines = 1;
    // A column caret spans from the anchor's line to the cursor's line, so all of those rows are
    // redrawn.
    if (m_selection.IsColumnCaret()) {
        topLine = std::min(cursor.y, cursor.anchorY);
        lines = std::abs(cursor.y - cursor.anchorY) + 1;
    }
    const int top = Truncate(Y() - m_vOffset + static_cast<double>(topLine) * m_lineHeight);
    // The sum is taken in long long, then clipped to the view's bottom. The top is clipped to the
    // view's top, and an empty span requests nothing.
    const int bottom = std::min<long long>(static_cast<long long>(top) + 2 +
                                               static_cast<long long>(lines) * m_lineHeight,
                                           Y() + Height());
    const int clippedTop = std::max(top, Y());
    if (bottom > clippedTop)
        RequestRedrawArea(X(), clippedTop, Width(), bottom - clippedTop);
}

DocView::MousePlace DocView::PlaceMouse() const {
    MousePlace place;
    const int mx = g_inputManager->MouseX();
    const int my = g_inputManager->MouseY();
    // Points within kDeadBottomRows pixels of the bottom do not count as over the text.
    place.over = IsMouseOver() && my <= Y() + Height() - kDeadBottomRows;
    place.inGutter = place.over && mx < X() + kGutterWidth;
    place.overBar = place.over && IsMouseOverBar();

    const int px = Truncate(mx - kGutterWidth - X() + m_hOffset);
    // The column switches at 0.6 of a cell. With cw = 8, px = 4 gives ceil(-0.1) = 0 and px = 5
    // gives ceil(0.025) = 1.
    place.column = Truncate(std::ceil(static_cast<double>(px) / m_charWidth - 0.6));
    // Outside the view the distance counts twice, so a drag beyond an edge runs ahead faster.
    int py = Truncate(my - Y() + m_vOffset);
    if (my < Y())
        py += my - Y();
    if (my > Y() + Height())
        py += my - Y() - Height();
    // The row boundaries sit 0.1 of a line below the cell edges. With lineHeight 16, py = 8 gives
    // ceil(-0.6) = 0 and py = 20 gives ceil(0.15) = 1.
    place.row = Truncate(std::ceil(static_cast<double>(py) / m_lineHeight - 1.1));

    place.position = m_selection.ColumnToIndex(place.column, place.row, TabSize());
    // Outside column mode the position and row are clamped to existing text; in column mode they
    // may lie past a line's end.
    if (!m_document->Cursor().columnMode) {
        int row = place.row;
        m_selection.ClampPosition(place.position, row);
        place.row = row;
    }
    return place;
}

void DocView::HandleMouse() {
    if (g_inputManager == nullptr)
        return;
    const MousePlace place = PlaceMouse();
    const ButtonState& left = g_inputManager->Button(MouseButton::Left);
    GuiServices& gui = Gui();
    // While another widget holds the cursor lock, this view ignores presses and drags.
    const bool lockedByOther = gui.IsCursorLocked() && gui.CursorLockHolder() != this;
    const bool pressed = left.wentDown && !lockedByOther;
    const bool held = left.held && !lockedByOther;
    const bool shift = g_keyHeld[kKeyShift] != 0;
    const bool alt = g_keyHeld[kKeyAlt] != 0;
    DocumentCursor& cursor = m_document->Cursor();

    if (pressed) {
        // A press in the gutter selects the whole row, from column 0 of it to column 0 of the
        // next, and takes the lock so that a drag extends the selection.
        if (place.inGutter) {
            m_selection.SetCursor(0, place.row, false);
            m_selection.SetCursor(0, place.row + 1, true);
            gui.LockCursor(this);
        } else if (place.over && !place.overBar && !gui.IsCursorLocked()) {
            // Column mode that a previous Alt press turned on ends at the next press.
            if (m_columnModeByAlt) {
                cursor.columnMode = false;
                m_columnModeByAlt = false;
            }
            m_selection.SetCursor(place.position, place.row, shift);
            gui.LockCursor(this);
        }
    } else if (held && gui.CursorLockHolder() == this) {
        // A drag extends the selection only while the mouse position differs from the anchor.
        if (place.position != cursor.anchorX || place.row != cursor.anchorY)
            m_selection.SetCursor(place.position, place.row, true);
    }

    if (!place.over || place.overBar)
        return;
    // A double click selects the word under the mouse. WordStart returns -1 when there is no word
    // there.
    if (g_inputManager->LeftDoubleClick() && !lockedByOther) {
        const int start = m_document->WordStart(place.position, place.row);
        if (start != -1) {
            const int end = m_document->WordEnd(place.position, place.row);
            m_selection.SetCursor(start, place.row, false);
            m_selection.SetCursor(end, place.row, true);
        }
    }
    if (pressed) {
        // Alt with the press turns column mode on and records that, so the next press turns it off
        // again.
        if (alt && !cursor.columnMode) {
            cursor.columnMode = true;
            m_columnModeByAlt = true;
        }
        // Without an active selection the anchor follows the press, and it is then kept no further
        // down than the document's last line.
        if (!cursor.selectionActive) {
            cursor.anchorX = place.position;
            cursor.anchorY = place.row;
        }
        if (cursor.anchorY >= m_document->LineCount())
            cursor.anchorY = m_document->LineCount() - 1;
    }
}

void DocView::FollowCursor() {
    const double now = GetTimeSeconds();
    const DocumentCursor& cursor = m_document->Cursor();
    // Each line change of the caret widens the scroll margin a little, up to kMaxScrollMargin,
    // except while the left button is held.
    if (cursor.y != m_lastCursorY) {
        m_lastLineMoveTime = now;
        if (!g_inputManager || !g_inputManager->Button(MouseButton::Left).held)
            m_scrollMargin = std::min(m_scrollMargin + 0.004, kMaxScrollMargin);
    }
    // After 0.3 seconds with no line move and the scrolling settled, the margin falls back to its
    // minimum.
    if (now - m_lastLineMoveTime > 0.3 && std::abs(m_vTarget - m_vOffset) < 0.02)
        m_scrollMargin = kMinScrollMargin;
    if (cursor.x == m_lastCursorX && cursor.y == m_lastCursorY)
        return;

    m_caretShown = true;
    m_caretBlinkTime = now + 0.5;
    RequestFrameForChange();

    const int above = Truncate(std::ceil(m_vTarget / m_lineHeight)) - 1;
    const double lastFull = VisibleLines() - 0.5;
    const int margin = Truncate(std::floor(m_scrollMargin * lastFull));
    const int line = cursor.y;
    if (margin + above > line)
        m_vTarget = std::max(0.0, static_cast<double>(line - margin + 1) * m_lineHeight);
    else if (line > lastFull + above - margin)
        m_vTarget = (line - lastFull + margin) * m_lineHeight;

    // Horizontally the caret is kept 8 columns from either edge of the text area, measured by its
    // tab-expanded column.
    const int column = m_selection.VisualColumn(cursor.x, cursor.y, TabSize());
    const double first = m_hTarget / m_charWidth;
    if (first > column - 8) {
        m_hTarget = static_cast<double>(m_charWidth) * (column - 8);
    } else {
        const int shown = m_textWidth / m_charWidth;
        if (column + 8 > shown + first)
            m_hTarget = static_cast<double>(column - shown + 8) * m_charWidth;
    }
    if (m_hTarget < 0)
        m_hTarget = 0;

    // Remembered so that the next frame follows only when the caret has moved.
    m_lastCursorX = cursor.x;
    m_lastCursorY = cursor.y;
}

void DocView::AdvanceContextMenu() {
    if (g_inputManager == nullptr)
        return;
    // The right button opens the menu on release over the view; the key opens it on release while
    // the view has the focus.
    const bool byMouse = IsMouseOver() && g_inputManager->Button(MouseButton::Right).cameUp;
    const bool byKey = HasFocus() && g_keyReleased[kContextMenuKey] != 0;
    ContextMenuHook* hook = GetContextMenuHook();
    if ((!byMouse && !byKey) || hook == nullptr)
        return;
    Widget* menuBar = Gui().FindWidget("MenuBar");
    if (menuBar == nullptr) {
        SeriousErrorCheck(false, "Menu bar does not exist");
        return;
    }
    int x = g_inputManager->MouseX();
    int y = g_inputManager->MouseY();
    // From the keyboard, the menu opens at the caret's top-left corner instead of at the mouse.
    if (!byMouse) {
        // The character index, tabs not expanded.
        const DocumentCursor& cursor = m_document->Cursor();
        x = Truncate(X() + kGutterWidth - m_hOffset + cursor.x * m_charWidth);
        y = Truncate(Y() - m_vOffset + cursor.y * m_lineHeight);
    }
    hook->OpenContextMenu(*this, *menuBar, x, y);
}

void DocView::ScrollSmoothly() {
    // Redraws only when ScrollTowards returns true.
    if (ScrollTowards(m_vOffset, m_vTarget, m_hOffset, m_hTarget, 3.0 * ScrollRate()))
        RequestRedraw();
}

void DocView::MeasureWidestLine() {
    // The lines the next render draws; their widest decides whether the horizontal bar shows.
    const int tabSize = TabSize();
    // These use the offsets of this frame.
    const int first = FirstVisibleLine();
    const int last = LastVisibleLine();
    int widest = 0;
    for (int line = first; line <= last; ++line)
        widest =
            std::max(widest, m_selection.VisualColumn(m_document->LineLength(line), line, tabSize) *
                                 m_charWidth);
    m_widestLine = widest;
}

int DocView::FirstVisibleLine() const {
    // Both bounds divide the offset by the line height and are clamped to the last line. The lower
    // bound adds one row for the partly shown line at the bottom.
    return std::min(Truncate(m_vOffset / m_lineHeight), m_document->LineCount() - 1);
}

int DocView::LastVisibleLine() const {
    return std::min(Truncate((Height() + m_vOffset) / m_lineHeight + 1),
                    m_document->LineCount() - 1);
}
