#pragma once

#include "core/Colour.h"
#include "core/TextEncoding.h"
#include "syntax/LineHighlighter.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// What every line of one frame is drawn with: the cell size, the tab size, which marks are shown,
// the horizontal stretch of the surface the text may appear in, and the colours.
struct LinePaintSettings {
    int charWidth = 8;
    int lineHeight = 16;
    int tabSize = 4;
    bool showTabs = false;
    bool showTrailingSpace = false;
    // Characters are drawn when some of their cell lies in [leftEdge, rightEdge).
    int leftEdge = 0;
    int rightEdge = 0;
    Colour markColour;
    // Indexed by TextColour.
    std::array<Colour, 5> textColours;
    // In UTF-8 a line with bytes beyond ASCII is drawn character by character in cells.
    TextEncoding encoding = TextEncoding::EightBit;
};

// Draws the lines of a document view one by one: tabs expanded to spaces, the syntax colours of
// the highlighter, the marks for tabs and trailing blanks. Only the columns that fall between the
// edges are drawn, however long the line: a minified file's line of megabytes costs its scan, not
// its width in pixels. The highlighter's state is carried from line to line by the caller and
// moves over the whole line, the part right of the edge included, by the same scan that colours it.
class DocLinePainter {
public:
    // Starts a frame; a null language draws everything in the normal colour.
    void Begin(const HighlighterLanguage* language, const LinePaintSettings& settings);

    // Draws a stored line (tabs not expanded) with the left edge of column 0 at x and the top of
    // the cell at y. Returns the line's width in pixels: its expanded length times the cell width.
    // A line whose cell row lies outside the drawable area (a frame redrawing a few rows) is only
    // scanned, by the same colouring as a drawn one, so the state it hands on is the same.
    int DrawLine(std::string_view line, int x, int y, HighlightState& state);

    // The line as drawn: tabs expanded to the next multiple of the tab size.
    static void ExpandTabs(std::string_view line, int tabSize, std::string& out);

    // The line as drawn in UTF-8: tabs expanded to the next multiple of the tab size in cells.
    // Returns the line's width in cells.
    static int ExpandTabsInCells(std::string_view line, int tabSize, std::string& out);

private:
    bool RowIsDrawable(int y) const;
    int DrawCharacters(std::string_view line, int x, int y, HighlightState& state);
    void DrawTabMarks(std::string_view line, int x, int y) const;
    void DrawTrailingSpaceMarks(std::string_view line, int endX, int y) const;

    LinePaintSettings m_settings;
    LineHighlighter m_highlighter{nullptr};
    std::string m_expanded;
    std::vector<ColourRun> m_runs;
};
