#pragma once

#include "core/TextEncoding.h"

#include <string>
#include <string_view>
#include <vector>

// The measures a printout is laid out with, in the printer's units (points for PDF): the sheet
// and the fixed-pitch printing font.
struct PageMetrics {
    double pageWidth = 0;
    double pageHeight = 0;
    double charWidth = 0;
    double lineHeight = 0;
};

// One row of print: a whole document line or the part of a wrapped one, with tabs expanded. Its
// text (the document's bytes) starts at x and the top of its row is y.
struct PrintRow {
    int line = 0;
    double x = 0;
    double y = 0;
    std::string text;
};

struct PrintPage {
    std::vector<PrintRow> rows;
};

// Lays out a document as plain text, one line after another, in pages: margins of a twentieth of
// the sheet on every side, tabs expanded to the tab size, lines longer than the printable width
// wrapped (after a blank where there is one, else at the margin). A line whose rows do not fit in
// what is left of a page starts the next page; a line longer than a whole page starts where it
// stands and runs on over the pages it needs. Every byte of every line lands in exactly one row,
// and no row reaches beyond the printable area. Columns are display cells: in a UTF-8 document a
// character takes one, or two when it is wide, and a row never splits a character.
class PageLayout {
public:
    explicit PageLayout(const PageMetrics& metrics, TextEncoding encoding = TextEncoding::EightBit);

    double LeftMargin() const { return m_leftMargin; }
    double TopMargin() const { return m_topMargin; }
    double PrintableWidth() const { return m_metrics.pageWidth - 2 * m_leftMargin; }
    double PrintableHeight() const { return m_metrics.pageHeight - 2 * m_topMargin; }
    // Whole rows and character columns in the printable area (at least one of each).
    int RowsPerPage() const { return m_rowsPerPage; }
    int ColumnsPerRow() const { return m_columnsPerRow; }

    // Lays out the next document line.
    void AddLine(std::string_view text, int tabSize);

    // Every page so far; the last one is still being filled (there is always one).
    const std::vector<PrintPage>& Pages() const { return m_pages; }
    int LinesAdded() const { return m_lines; }

private:
    void StartPage();

    PageMetrics m_metrics;
    TextEncoding m_encoding;
    double m_leftMargin = 0;
    double m_topMargin = 0;
    int m_rowsPerPage = 1;
    int m_columnsPerRow = 1;
    std::vector<PrintPage> m_pages;
    int m_lines = 0;
};

// A line with its tabs expanded to stops every tabSize columns (tabSize below 1 counts as 1).
std::string ExpandTabs(std::string_view text, int tabSize,
                       TextEncoding encoding = TextEncoding::EightBit);

// Splits an expanded line into rows of at most columns cells: each row ends after the last blank
// that lets it fit, or at the margin when it has none (a wide character that would straddle it
// goes to the next row). An empty line is one empty row.
std::vector<std::string> WrapLine(std::string_view text, int columns,
                                  TextEncoding encoding = TextEncoding::EightBit);
