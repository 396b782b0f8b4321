/*
 * Draws stored document lines for one frame. Begin fixes the settings and the highlighter, then
 * each DrawLine call either only scans a line, to carry the highlight state on, or expands its
 * tabs, draws the tab and trailing-blank marks, colours it and draws just the columns between the
 * edges. Lines that are pure ASCII, and every line outside UTF-8, take a byte-per-cell path that
 * draws whole colour runs at once. UTF-8 lines with other bytes go to DrawCharacters, which walks
 * characters with their cell widths. m_expanded and m_runs are scratch buffers that each line
 * overwrites.
 */
#include "views/DocLinePainter.h"

#include "platform/Drawing.h"
#include "platform/Surface.h"
#include "platform/TextDrawing.h"

#include <algorithm>
#include <cstring>

namespace {

// Division rounding towards minus infinity, for columns left of the edge.
int FloorDiv(int a, int b) {
    // C++ division truncates towards zero. For -7 / 4, q is -1 with remainder -3, and the signs
    // differ, so the result is -2.
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The ceiling is the negated floor of the negated numerator: CeilDiv(7, 4) = -FloorDiv(-7, 4) =
// -(-2) = 2.
int CeilDiv(int a, int b) {
    return -FloorDiv(-a, b);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

void DocLinePainter::Begin(const HighlighterLanguage* language, const LinePaintSettings& settings) {
    m_highlighter = LineHighlighter(language);
    m_settings = settings;
    // Clamping tabSize and charWidth to at least 1 keeps the modulo and divisions in the drawing
    // code from dividing by zero.
    if (m_settings.tabSize < 1)
        m_settings.tabSize = 1;
    if (m_settings.charWidth < 1)
        m_settings.charWidth = 1;
}

void DocLinePainter::ExpandTabs(std::string_view line, int tabSize, std::string& out) {
    out.clear();
    size_t from = 0;
    for (size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', from)) {
        out.append(line.substr(from, tab - from));
        // Pads to the next tab stop by output length. With tabSize 4 and "ab" already written, 4 -
        // 2 % 4 = 2 spaces are added; exactly at a stop a full 4 are added, never 0.
        out.append(static_cast<size_t>(tabSize - static_cast<int>(out.size() % tabSize)), ' ');
        from = tab + 1;
    }
    out.append(line.substr(from));
}

int DocLinePainter::ExpandTabsInCells(std::string_view line, int tabSize, std::string& out) {
    out.clear();
    int column = 0;
    for (int i = 0; i < static_cast<int>(line.size());) {
        const TextCharacter c = CharacterAt(line, i, TextEncoding::Utf8);
        if (c.codePoint == '\t') {
            // Tab stops count cells, not bytes, so a wide character moves the column on by its
            // cell count before the next tab is measured.
            const int span = tabSize - column % tabSize;
            out.append(static_cast<size_t>(span), ' ');
            column += span;
        } else {
            out.append(line.substr(static_cast<size_t>(i), static_cast<size_t>(c.length)));
            column += c.cells;
        }
        i += c.length;
    }
    return column;
}

bool DocLinePainter::RowIsDrawable(int y) const {
    const ClipRect& area = GetSurface().DrawableArea();
    // The row is drawable when its cell row overlaps the vertical range of the drawable area and
    // that area has some width.
    return y < area.y + area.height && y + m_settings.lineHeight > area.y && area.width > 0;
}

int DocLinePainter::DrawLine(std::string_view line, int x, int y, HighlightState& state) {
    // Lines of ASCII read the same in both encodings and take the quick way.
    if (m_settings.encoding == TextEncoding::Utf8 && !IsAscii(line))
        return DrawCharacters(line, x, y, state);
    const int cw = m_settings.charWidth;
    // Most lines hold no tab and are drawn straight from the document.
    std::string_view expanded = line;
    if (std::memchr(line.data(), '\t', line.size()) != nullptr) {
        ExpandTabs(line, m_settings.tabSize, m_expanded);
        expanded = m_expanded;
    }
    const int length = static_cast<int>(expanded.size());
    // Rows outside the area still run ColourLine, so the state handed to the next line matches
    // that of a drawn frame.
    if (!RowIsDrawable(y)) {
        m_highlighter.ColourLine(expanded, state, m_runs);
        return length * cw;
    }

    // The marks are placed from the unexpanded line; the trailing marks start from the line's
    // right end in pixels.
    if (m_settings.showTabs)
        DrawTabMarks(line, x, y);
    if (m_settings.showTrailingSpace && !line.empty() && IsBlank(line.back()))
        DrawTrailingSpaceMarks(line, x + length * cw, y);

    m_highlighter.ColourLine(expanded, state, m_runs);
    // The visible columns, relative to x. With x = -30, cw = 8, leftEdge 0 and rightEdge 100,
    // first = floor(30 / 8) = 3 and last = ceil(130 / 8) = 17, which is then clipped to the line's
    // length.
    const int first = std::max(0, FloorDiv(m_settings.leftEdge - x, cw));
    const int last = std::min(length, CeilDiv(m_settings.rightEdge - x, cw));
    if (first >= last)
        return length * cw;
    // Runs cover the line in order; skip to the first one that reaches the visible columns.
    auto run =
        std::upper_bound(m_runs.begin(), m_runs.end(), first, [](int column, const ColourRun& r) {
            return column < r.start + r.length;
        });
    for (; run != m_runs.end() && run->start < last; ++run) {
        // Each run is clipped to [first, last). DrawTextFixed gets the tail of the line from start
        // and draws end - start characters of it.
        const int start = std::max(run->start, first);
        const int end = std::min(run->start + run->length, last);
        SetTextColour(m_settings.textColours[static_cast<size_t>(run->colour)]);
        DrawTextFixed(static_cast<float>(x + start * cw), static_cast<float>(y),
                      expanded.substr(static_cast<size_t>(start)), end - start);
    }
    return length * cw;
}

int DocLinePainter::DrawCharacters(std::string_view line, int x, int y, HighlightState& state) {
    const int cw = m_settings.charWidth;
    // The width is counted in cells, so a line of wide characters returns more pixels than its
    // character count would give.
    const int cells = ExpandTabsInCells(line, m_settings.tabSize, m_expanded);
    const std::string_view expanded = m_expanded;
    if (!RowIsDrawable(y)) {
        m_highlighter.ColourLine(expanded, state, m_runs);
        return cells * cw;
    }
    if (m_settings.showTabs)
        DrawTabMarks(line, x, y);
    if (m_settings.showTrailingSpace && !line.empty() && IsBlank(line.back()))
        DrawTrailingSpaceMarks(line, x + cells * cw, y);
    // The highlighter colours bytes; each character takes the colour of its first byte.
    m_highlighter.ColourLine(expanded, state, m_runs);
    auto run = m_runs.begin();
    int left = x;
    // Stops once the pen passes rightEdge. Characters left of leftEdge are still walked, to keep
    // left and i in step.
    for (int i = 0; i < static_cast<int>(expanded.size()) && left < m_settings.rightEdge;) {
        const TextCharacter c = CharacterAt(expanded, i, TextEncoding::Utf8);
        const int width = c.cells * cw;
        // Spaces, including those from expanded tabs, draw nothing. Only characters with part of
        // their cell right of leftEdge are drawn.
        if (left + width > m_settings.leftEdge && c.codePoint != ' ') {
            // Since i only grows, the run iterator only moves forward across the whole line.
            while (run != m_runs.end() && run->start + run->length <= i)
                ++run;
            if (run != m_runs.end())
                SetTextColour(m_settings.textColours[static_cast<size_t>(run->colour)]);
            // Invalid bytes get a placeholder, ASCII goes through the plain text path, and other
            // code points are drawn as a glyph spanning their cells.
            if (!c.valid)
                DrawInvalidByteFixed(static_cast<float>(left), static_cast<float>(y));
            else if (c.codePoint < 0x80)
                DrawTextFixed(static_cast<float>(left), static_cast<float>(y),
                              expanded.substr(static_cast<size_t>(i), 1), 1);
            else
                DrawCharacterFixed(static_cast<float>(left), static_cast<float>(y), c.codePoint,
                                   c.cells);
        }
        left += width;
        i += c.length;
    }
    return cells * cw;
}

void DocLinePainter::DrawTabMarks(std::string_view line, int x, int y) const {
    const int cw = m_settings.charWidth;
    const int tabSize = m_settings.tabSize;
    // A tab mark is a horizontal line just below mid-cell, across the tab's whole expanded span.
    const int markY = y + m_settings.lineHeight / 2 + 1;
    int column = 0;
    for (size_t i = 0; i < line.size() && x < m_settings.rightEdge;) {
        if (line[i] != '\t') {
            // Non-tab characters only advance the column and the pen, with their cell width in the
            // configured encoding.
            const TextCharacter c = CharacterAt(line, static_cast<int>(i), m_settings.encoding);
            column += c.cells;
            x += c.cells * cw;
            i += static_cast<size_t>(c.length);
            continue;
        }
        ++i;
        const int span = tabSize - column % tabSize;
        // Skipped when the whole span lies left of leftEdge; the loop itself stops at rightEdge.
        if (x + span * cw > m_settings.leftEdge)
            DrawHLine(x, markY, span * cw, m_settings.markColour);
        column += span;
        x += span * cw;
    }
}

void DocLinePainter::DrawTrailingSpaceMarks(std::string_view line, int endX, int y) const {
    const int cw = m_settings.charWidth;
    // The marks are 3×3 boxes that walk left from the line's end. With cw = 8, the first one sits
    // at endX - 6.
    int q = endX - cw / 2 - 2;
    const int markY = y + m_settings.lineHeight / 2;
    for (size_t i = line.size(); i > 0 && IsBlank(line[i - 1]) && q + 3 > m_settings.leftEdge;
         --i) {
        FillBox(q, markY, 3, 3, m_settings.markColour);
        // Steps left by one cell for a space and by tabSize cells for a tab.
        q -= line[i - 1] == '\t' ? cw * m_settings.tabSize : cw;
    }
}
