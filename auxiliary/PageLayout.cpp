#include "auxiliary/PageLayout.h"

#include <algorithm>
#include <cmath>

PageLayout::PageLayout(const PageMetrics& metrics, TextEncoding encoding)
    : m_metrics(metrics), m_encoding(encoding), m_leftMargin(metrics.pageWidth / 20),
      m_topMargin(metrics.pageHeight / 20) {
    // A hair of tolerance, so that a page whose height is an exact number of rows keeps its last
    // row despite rounding in the division.
    constexpr double kTolerance = 1e-9;
    if (metrics.lineHeight > 0)
        m_rowsPerPage = std::max(
            1, static_cast<int>(std::floor(PrintableHeight() / metrics.lineHeight + kTolerance)));
    if (metrics.charWidth > 0)
        m_columnsPerRow = std::max(
            1, static_cast<int>(std::floor(PrintableWidth() / metrics.charWidth + kTolerance)));
    m_pages.emplace_back();
}

void PageLayout::StartPage() {
    m_pages.emplace_back();
}

void PageLayout::AddLine(std::string_view text, int tabSize) {
    const int line = m_lines++;
    std::vector<std::string> rows =
        WrapLine(ExpandTabs(text, tabSize, m_encoding), m_columnsPerRow, m_encoding);
    const int needed = static_cast<int>(rows.size());
    const int used = static_cast<int>(m_pages.back().rows.size());
    // Measured first: a line that would fit on a fresh page is not split over two.
    if (used > 0 && needed <= m_rowsPerPage && used + needed > m_rowsPerPage)
        StartPage();
    for (std::string& row : rows) {
        if (static_cast<int>(m_pages.back().rows.size()) == m_rowsPerPage)
            StartPage();
        PrintPage& page = m_pages.back();
        const double y = m_topMargin + static_cast<double>(page.rows.size()) * m_metrics.lineHeight;
        page.rows.push_back({line, m_leftMargin, y, std::move(row)});
    }
}

std::string ExpandTabs(std::string_view text, int tabSize, TextEncoding encoding) {
    const int stop = std::max(1, tabSize);
    std::string expanded;
    expanded.reserve(text.size());
    int column = 0;
    const int size = static_cast<int>(text.size());
    for (int x = 0; x < size;) {
        if (text[static_cast<size_t>(x)] == '\t') {
            const int spaces = stop - column % stop;
            expanded.append(static_cast<size_t>(spaces), ' ');
            column += spaces;
            ++x;
            continue;
        }
        const TextCharacter character = CharacterAt(text, x, encoding);
        expanded.append(text.substr(static_cast<size_t>(x), static_cast<size_t>(character.length)));
        column += character.cells;
        x += character.length;
    }
    return expanded;
}

std::vector<std::string> WrapLine(std::string_view text, int columns, TextEncoding encoding) {
    const int width = std::max(1, columns);
    std::vector<std::string> rows;
    while (true) {
        const auto fit = static_cast<size_t>(FitCells(text, 0, width, encoding));
        if (fit >= text.size())
            break;
        // The last place within the row where a blank is followed by a character that is not.
        size_t end = fit;
        while (end > 0 && !(text[end - 1] == ' ' && text[end] != ' '))
            --end;
        if (end == 0)
            end = fit;
        // A wide character in a row of one column still takes that row.
        if (end == 0)
            end = static_cast<size_t>(NextCharacterStart(text, 0, encoding));
        rows.emplace_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    rows.emplace_back(text);
    return rows;
}
