// DocView: drawing. Render only draws; everything it draws from was settled by Advance
// (DocView.cpp).
#include "views/DocView.h"

#include "core/Application.h"
#include "document/BookmarksManager.h"
#include "document/Document.h"
#include "document/DocumentEnvironment.h"
#include "document/DocumentServices.h"
#include "gui/GuiServices.h"
#include "platform/ClipScope.h"
#include "platform/Drawing.h"
#include "platform/InputManager.h"
#include "platform/ResourceManager.h"
#include "platform/Surface.h"
#include "syntax/LanguageRegistry.h"
#include "views/GutterMarks.h"
#include "views/StarField.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const Colour kWhite(255, 255, 255, 255);
const Colour kMarkShift(70, 70, 70);

int Truncate(double value) {
    return static_cast<int>(value);
}

// Shorthand for the GUI colour lookup used throughout this file; it returns the GUI's own colour
// by reference.
const Colour& C(GuiColour colour) {
    return Gui().GetColour(colour);
}

// The zero check is needed because strchr also finds the string's terminating null, which would
// make '\0' count as a brace.
bool IsBrace(char c) {
    return c != 0 && std::strchr("{}[]()", c) != nullptr;
}

// Draws nothing when there is no resource manager.
void DrawIcon(const char* name, int x, int y) {
    if (g_resourceManager)
        g_resourceManager->GetTexture(name).Draw(x, y);
}

} // namespace

// The current line and the selection are drawn dimmed unless the focus is in this view's pane
// and the window has the input focus.
bool DocView::LooksFocused() const {
    // Any focused widget under the same parent counts, not only this view itself.
    const Widget* focused = Gui().FocusedWidget();
    return focused && focused->Parent() == Parent() && g_inputManager && g_inputManager->IsActive();
}

void DocView::Render() {
    // Every drawing call below is clipped to the view's own rectangle for the rest of Render.
    ClipScope clip(X(), Y(), Width(), Height());
    // A frame that redraws other parts of the window only.
    if (GetSurface().DrawableArea().width <= 0)
        return;
    const GuiServices& gui = Gui();
    const bool focused = HasFocus();
    // Later steps draw over earlier ones: the fill and grid go first, then the current line and
    // selection beneath the text, then brace marks and caret on top. The gutter and bars come last
    // because text scrolled left begins at X() + kGutterWidth - m_hOffset, and the gutter fill
    // hides what reaches into it.
    gui.FillBackground(X(), Y(), Width(), Height(), focused);
    if (m_showStars)
        StarField::Shared().Render(X(), Y(), Width(), Height(), C(GuiColour::WindowBackground));
    if (m_document->Cursor().columnMode)
        RenderColumnGrid();
    RenderCurrentLine();
    RenderSelection();
    RenderText();
    if (focused)
        RenderBraceMarks();
    RenderCaret();
    m_closeGadget.Render();
    RenderGutter();
    RenderScrollBars();
}

// The vertical bar is always drawn and the horizontal one only when needed; the t by t-1 box fills
// the bottom-right corner where the bars meet.
void DocView::RenderScrollBars() {
    if (HorizontalBarNeeded())
        m_hBar.Render();
    m_vBar.Render();
    const int t = kBarThickness;
    FillBox(X() + Width() - t, Y() + Height() - t, t, t - 1,
            C(HasFocus() ? GuiColour::AlternateBackground : GuiColour::WindowBackground));
}

// Each grid line is three pixels wide: outer, middle, outer, with the background shifted by 24 or
// 48 per step. On very dark backgrounds (grey below 24) both shades go lighter to avoid going
// under black; on very light ones (232 and up) the middle goes darker by 48.
void DocView::RenderColumnGrid() const {
    const Colour& base = C(GuiColour::WindowBackground);
    const Colour step(24, 24, 24);
    const Colour twoSteps(48, 48, 48);
    Colour outer = base - step;
    Colour middle = base + step;
    if (base.GreyLevel() < 24) {
        outer = base + step;
        middle = base + twoSteps;
    } else if (base.GreyLevel() >= 232) {
        middle = base - twoSteps;
    }
    // The grid moves with horizontal scrolling. For example, with m_hOffset 13.5 and m_charWidth
    // 8, Truncate gives 13, and 13 % 8 = 5, so start is five pixels left of the gutter edge.
    const int start = X() + kGutterWidth - Truncate(m_hOffset) % m_charWidth;
    for (int e = m_charWidth + 2; e < Width(); e += m_charWidth) {
        DrawVLine(start + e - 1, Y(), Height(), outer);
        DrawVLine(start + e, Y(), Height(), middle);
        DrawVLine(start + e + 1, Y(), Height(), outer);
    }
}

void DocView::RenderCurrentLine() const {
    const int line = m_document->Cursor().y;
    const int first = Truncate(m_vOffset / m_lineHeight);
    // Adds one line past the last fully visible one so that a partly shown bottom row still gets
    // its highlight.
    const int last = std::min(Truncate(VisibleLines() + first + 1), m_document->LineCount() - 1);
    if (line < first || line > last)
        return;
    Colour fill = C(GuiColour::Highlight);
    Colour outline = C(GuiColour::StrongHighlight);
    // When the view does not look focused, the fill and outline are 70% background plus 30% of
    // their own colour.
    if (!LooksFocused()) {
        const Colour background = C(GuiColour::WindowBackground) * 0.7;
        fill = background + fill * 0.3;
        outline = background + outline * 0.3;
    }
    const int top = Truncate(Y() - m_vOffset + static_cast<double>(line) * m_lineHeight) + 1;
    FillBox(X() + kGutterWidth, top, m_textWidth, m_lineHeight, fill);
    DrawBox(X() + kGutterWidth, top, m_textWidth, m_lineHeight, outline);
}

void DocView::RenderSelection() const {
    TextPosition start;
    TextPosition end;
    if (!m_selection.GetSelectionBlock(start, end))
        return;
    const bool columnMode = m_document->Cursor().columnMode;
    const int tabSize = TabSize();
    int y1 = start.y;
    int y2 = std::min(end.y, m_document->LineCount() - 1);
    int c1 = m_selection.VisualColumn(start.x, start.y, tabSize);
    int c2 = m_selection.VisualColumn(end.x, end.y, tabSize);
    Colour colour = C(LooksFocused() ? GuiColour::Selection : GuiColour::SelectionBlend);

    // Only the lines on screen are drawn, however far the selection reaches.
    if (std::floor(m_vOffset) > static_cast<double>(y1 + 1) * m_lineHeight) {
        y1 = Truncate(std::floor(m_vOffset / m_lineHeight));
        if (!columnMode)
            c1 = 0;
    }
    // The same cut at the bottom: in stream mode the last drawn row is filled across the whole
    // text width, m_textWidth / m_charWidth columns.
    if (static_cast<double>(y2) * m_lineHeight > Height() + std::ceil(m_vOffset)) {
        y2 = std::min(Truncate(std::ceil((Height() + m_vOffset) / m_lineHeight + 1)),
                      m_document->LineCount() - 1);
        if (!columnMode)
            c2 = m_textWidth / m_charWidth;
    }

    const double textLeft = X() + kGutterWidth + 2 - m_hOffset;
    if (columnMode) {
        int left = Truncate(textLeft) + c1 * m_charWidth;
        int width = (c2 - c1) * m_charWidth;
        // An empty column selection is still shown, as a 2-pixel bar one pixel to the left, 1.6
        // times brighter.
        if (width == 0) {
            left -= 1;
            width = 2;
            colour = colour * 1.6;
        }
        FillBox(left, Truncate(Y() - m_vOffset + static_cast<double>(y1) * m_lineHeight), width,
                m_lineHeight * (y2 - y1 + 1), colour);
        return;
    }
    if (c1 == c2 && y1 == y2)
        return;
    // A short single-line selection is brightened more the shorter it is: factor 1.6 - 0.025 *
    // width, so 4 columns give 1.5 and 23 give 1.025. At 24 columns or more the colour is
    // unchanged.
    if (y1 == y2 && c2 < c1 + 24)
        colour = colour * (1.6 - (c2 - c1) * 0.025);
    for (int line = y1; line <= y2; ++line) {
        // Rows between the ends run from column 0 to the visual end of their line, and each box is
        // 2 pixels wider than its columns.
        const int from = line == y1 ? c1 : 0;
        const int to =
            line == y2 ? c2 : m_selection.VisualColumn(m_document->LineLength(line), line, tabSize);
        FillBox(Truncate(textLeft + from * m_charWidth),
                Truncate(Y() + 1 - m_vOffset + static_cast<double>(line) * m_lineHeight),
                (to - from) * m_charWidth + 2, m_lineHeight, colour);
    }
}

void DocView::RenderText() {
    const int first = FirstVisibleLine();
    const int last = LastVisibleLine();
    const std::string& languageName = m_document->GetLanguage();
    const HighlighterLanguage* language =
        g_app.languageRegistry && !languageName.empty()
            ? g_app.languageRegistry->FindLanguageByName(languageName)
            : nullptr;

    DocumentEnvironment& settings = GetDocumentEnvironment();
    int displayTabs = settings.GetIntSetting("DisplayTabs", languageName, 0);
    // Tabs are marked when DisplayTabs is 2 or more, or when it is 1 and TabsAsSpaces is on. A 1
    // with TabsAsSpaces 0 shows nothing.
    if (displayTabs == 1 && settings.GetIntSetting("TabsAsSpaces", languageName, 1) == 0)
        displayTabs = 0;
    LinePaintSettings paint;
    paint.charWidth = m_charWidth;
    paint.lineHeight = m_lineHeight;
    paint.tabSize = TabSize();
    paint.showTabs = displayTabs > 0;
    paint.showTrailingSpace = settings.GetIntSetting("DisplayTrailingSpace", languageName, 1) != 0;
    paint.leftEdge = X() + kGutterWidth;
    paint.rightEdge = X() + Width();
    paint.markColour = C(GuiColour::WindowBackground) + kMarkShift;
    paint.encoding = m_document->GetEncoding();
    paint.textColours = {C(GuiColour::TextNormal), C(GuiColour::TextComment),
                         C(GuiColour::TextKeyword), C(GuiColour::TextNumber),
                         C(GuiColour::TextString)};
    // Begin takes the language and paint settings before any DrawLine call.
    m_painter.Begin(language, paint);

    // The colouring state at the first line comes from the lines above it, by the same scan that
    // colours the lines on screen.
    const Document& document = *m_document;
    HighlightState state = LineHighlighter(language).GetStartState(
        first, [&document](int line) { return document.GetLine(line); });
    const int left = Truncate(X() + kGutterWidth - m_hOffset + 3);
    for (int line = first; line <= last; ++line)
        m_painter.DrawLine(document.GetLine(line), left,
                           Truncate(Y() - m_vOffset + static_cast<double>(line) * m_lineHeight),
                           state);

    const int lineCount = document.LineCount();
    // The end-of-document rule is drawn only when the last line is on screen, two pixels below
    // that line's bottom.
    if (last == lineCount - 1)
        DrawHLine(X() + kGutterWidth,
                  Truncate(Y() - m_vOffset + static_cast<double>(lineCount) * m_lineHeight) + 2,
                  m_textWidth, C(GuiColour::FrameShade2));
}

void DocView::RenderBraceMarks() const {
    const DocumentCursor& cursor = m_document->Cursor();
    int x = cursor.x;
    char c = m_document->CharAt(x, cursor.y);
    // In insert mode the caret sits after a brace just typed, so the character before it is tried
    // too. In overwrite mode only the character under the caret counts.
    if (!IsBrace(c) && !cursor.overwrite) {
        x = cursor.x - 1;
        c = m_document->CharAt(x, cursor.y);
    }
    if (!IsBrace(c))
        return;
    const int tabSize = TabSize();
    // Each mark is a 3-pixel bar just under its line, starting half a character in and one pixel
    // narrower than a character.
    const auto mark = [&](int markX, int markY) {
        const int column = m_selection.VisualColumn(markX, markY, tabSize);
        const int left = Truncate(X() + kGutterWidth - m_hOffset + column * m_charWidth);
        FillBox(Truncate(left + 0.5 * m_charWidth),
                Truncate(Y() - m_vOffset + static_cast<double>(markY + 1) * m_lineHeight),
                m_charWidth - 1, 3, C(GuiColour::TextNormal));
    };
    mark(x, cursor.y);
    int matchX = 0;
    int matchY = 0;
    // The search for the partner brace is bounded by the number of visible lines.
    if (m_document->FindMatchingBrace(x, cursor.y, &matchX, &matchY, Truncate(VisibleLines())))
        mark(matchX, matchY);
}

void DocView::RenderCaret() const {
    if (!m_caretShown || !HasFocus() || !g_inputManager || !g_inputManager->IsActive())
        return;
    const DocumentCursor& cursor = m_document->Cursor();
    const int column = m_selection.VisualColumn(cursor.x, cursor.y, TabSize());
    int topLine = cursor.y;
    int height = m_lineHeight;
    if (m_selection.IsColumnCaret()) {
        topLine = std::min(cursor.y, cursor.anchorY);
        height = m_lineHeight * (std::abs(cursor.y - cursor.anchorY) + 1);
    }
    const double left = X() + kGutterWidth - m_hOffset + column * m_charWidth;
    const int top = Truncate(Y() - m_vOffset + static_cast<double>(topLine) * m_lineHeight + 1);
    // Overwrite shows a stippled box one character wide; insert shows a 2-pixel bar.
    if (cursor.overwrite)
        DrawStippleBox(Truncate(left + 3), top, m_charWidth, height, C(GuiColour::TextNormal));
    else
        FillBox(Truncate(left + 2), top, 2, height, C(GuiColour::TextNormal));
}

void DocView::RenderGutter() const {
    const Colour& base =
        C(HasFocus() ? GuiColour::AlternateBackground : GuiColour::WindowBackground);
    // The gutter is the view's background blended 9% toward white, with its edge line at 15%.
    FillBox(X(), Y() + 1, kGutterWidth, Height() - 2, base.Blend(kWhite, 0.09));
    DrawVLine(X() + kGutterWidth, Y() + 1, Height() - 1, base.Blend(kWhite, 0.15));

    const int first = Truncate(m_vOffset / m_lineHeight);
    const int last = Truncate((Height() + m_vOffset) / m_lineHeight + 1);
    const std::string& path = m_document->GetPath();
    const auto top = [this](int line) {
        return Truncate(Y() - m_vOffset + static_cast<double>(line) * m_lineHeight);
    };
    // NextBookmark is asked again from the line after each hit, and the loop stops on a negative
    // result or one past last.
    if (const BookmarksManager* bookmarks = g_bookmarksManager)
        for (int line = bookmarks->NextBookmark(path, first, last); line >= 0 && line <= last;
             line = bookmarks->NextBookmark(path, line + 1, last))
            DrawIcon("data/icons/bookmark.bmp", X() + 1, top(line));

    GutterMarks* marks = GetGutterMarks();
    // Without gutter marks only bookmarks are drawn; breakpoints and the program counter are drawn
    // over them, offset from the bookmark icon.
    if (marks == nullptr)
        return;
    for (const int line : marks->BreakpointLines(path))
        if (line >= first && line <= last)
            DrawIcon("data/icons/breakpoint.bmp", X() + 2, top(line) + 1);
    const int counter = marks->ProgramCounterLine(path);
    if (counter >= first && counter <= last)
        DrawIcon("data/icons/yellow_arrow.bmp", X() + 2, top(counter) + 1);
}
