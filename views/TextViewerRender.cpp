// TextViewer: drawing. Render only draws; everything it draws from was settled by Advance
// (TextViewer.cpp).
#include "views/TextViewer.h"

#include "core/Application.h"
#include "core/Profiler.h"
#include "gui/GuiServices.h"
#include "platform/ClipScope.h"
#include "platform/Drawing.h"
#include "platform/InputManager.h"

#include <algorithm>

namespace {

// Shorthand for a themed colour from the GUI services; every fill and outline below takes its
// colour through it.
const Colour& C(GuiColour colour) {
    return Gui().GetColour(colour);
}

} // namespace

void TextViewer::Render() {
    ProfileScope section(m_options.profileSection);
    // Focus picks the background shade here and in RenderBars, and it gates the caret.
    const bool focused = Gui().FocusedWidget() == this;
    // The text area ends this many pixels short of the right edge, leaving the vertical bar a
    // strip of its own.
    const int t = m_vBar.Width();
    Gui().FillBackground(X(), Y(), Width() - t, Height(), focused);
    // Under the vertical bar, beside an owner's box at the bottom.
    if (m_options.bottomReserve > 0)
        FillBox(X() + Width() - t, Y() + ViewHeight(), t, m_options.bottomReserve,
                C(focused ? GuiColour::AlternateBackground : GuiColour::WindowBackground));
    {
        // Clipped to the text area, so the highlight, selection, text and caret cannot spill onto
        // the bars or the owner's bottom box. The steps draw in that order, each over the one
        // before: highlight, then selection, then text, then caret.
        ClipScope clip(X(), Y(), Width() - t, ViewHeight());
        RenderCurrentLine();
        RenderSelection();
        RenderText();
        RenderCaret();
    }
    // Drawn after the clip scope has ended, so the bars are not cut by the text area's clip.
    RenderBars();
}

void TextViewer::RenderCurrentLine() const {
    if (!m_options.showCurrentLine)
        return;
    const int first = FirstVisibleLine();
    // The highlight is drawn only while the cursor's line is among the visible rows.
    if (m_cursorLine < first || m_cursorLine >= first + VisibleLineCount())
        return;
    const int top = LineTop(m_cursorLine);
    FillBox(X(), top, m_textWidth, m_lineHeight, C(GuiColour::Highlight));
    DrawBox(X(), top, m_textWidth, m_lineHeight, C(GuiColour::StrongHighlight));
}

void TextViewer::RenderSelection() const {
    if (!HasSelection())
        return;
    int startLine = m_anchorLine;
    int startColumn = m_anchorColumn;
    int endLine = m_cursorLine;
    int endColumn = m_cursorColumn;
    if (endLine < startLine || (endLine == startLine && endColumn < startColumn)) {
        std::swap(startLine, endLine);
        std::swap(startColumn, endColumn);
    }
    // Only the lines on screen, however far the selection reaches.
    const int first = std::max(startLine, FirstVisibleLine());
    const int last = std::min(endLine, FirstVisibleLine() + VisibleLineCount());
    const Colour& colour = C(GuiColour::Selection);
    for (int line = first; line <= last; ++line) {
        // The first line starts at its column and the last ends at its column. Lines between them
        // span from 0 to their full width.
        const int from = line == startLine ? PixelOffset(line, startColumn) : 0;
        const int to = line == endLine ? PixelOffset(line, endColumn)
                                       : PixelOffset(line, static_cast<int>(Line(line).size()));
        // Skips empty spans, such as an empty line inside the selection or an end at column 0.
        if (to > from)
            FillBox(TextLeft() + from, LineTop(line), to - from, m_lineHeight, colour);
    }
}

void TextViewer::RenderText() {
    ProfileScope section("Text");
    // The document view's painter: a line of ASCII goes in runs, any other character by
    // character in its cells; only the cells inside the text area are drawn.
    LinePaintSettings settings;
    settings.charWidth = m_charWidth;
    settings.lineHeight = m_lineHeight;
    settings.tabSize = m_options.tabSize;
    settings.leftEdge = X();
    // Cells beyond this edge are not drawn, so a long line costs only the part that is visible.
    settings.rightEdge = X() + m_textWidth;
    // Every colour slot gets the normal text colour, so the lines show no syntax colours.
    settings.textColours.fill(C(GuiColour::TextNormal));
    settings.encoding = TextEncoding::Utf8;
    m_painter.Begin(nullptr, settings);
    // One state is carried through every visible line.
    HighlightState state;
    const int first = FirstVisibleLine();
    // Kept within the lines. For example, a first line of 0, 30 visible rows and 10 lines give a
    // last line of 9.
    const int last = std::min(first + VisibleLineCount(), LineCount()) - 1;
    for (int line = first; line <= last; ++line)
        m_painter.DrawLine(Line(line), TextLeft(), LineTop(line), state);
}

void TextViewer::RenderCaret() const {
    // No caret when the current-line option is off, in the blink's off phase, without focus, or
    // when the input manager is absent or inactive.
    if (!m_options.showCurrentLine || !m_caretShown || Gui().FocusedWidget() != this ||
        !g_inputManager || !g_inputManager->IsActive())
        return;
    // A caret 2 pixels wide, placed at the cursor's pixel offset with tabs and wide characters
    // counted.
    FillBox(TextLeft() + PixelOffset(m_cursorLine, m_cursorColumn), LineTop(m_cursorLine), 2,
            m_lineHeight, C(GuiColour::TextNormal));
}

void TextViewer::RenderBars() {
    // The vertical bar is always drawn; the horizontal bar only when needed.
    if (HorizontalBarNeeded())
        m_hBar.Render();
    m_vBar.Render();
    const int t = m_vBar.Width();
    const bool focused = Gui().FocusedWidget() == this;
    // Fills the square where the two bars meet, just above the bottom reserve.
    FillBox(X() + Width() - t, Y() + ViewHeight() - t, t, t - 1,
            C(focused ? GuiColour::AlternateBackground : GuiColour::WindowBackground));
}
