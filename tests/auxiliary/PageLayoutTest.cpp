/*
 * Checks PageLayout, which cuts document lines into rows of print text and places them on pages,
 * against a sheet of 18 columns and 9 rows. Each table case adds its lines with AddLine and reads
 * back Pages(). The first test compares the rows as "line:text", where line is the zero-based
 * index of the source line. The second test checks that every row lies inside the printable area
 * and that joining a line's rows gives back its tab-expanded text. Further tests derive margins
 * and counts from sheet metrics and lay out UTF-8 text by display cells.
 */
#include "auxiliary/PageLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A sheet of 200 x 100 with 10 x 10 characters: margins of 10 and 5, so 18 columns and 9 rows.
constexpr PageMetrics kSmallSheet{200, 100, 10, 10};

// A row as "line:text".
using Page = std::vector<std::string>;

struct LayoutCase {
    const char* name;
    std::vector<std::string> lines;
    int tabSize;
    std::vector<Page> pages;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<std::string> Numbered(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

Page NumberedRows(int first, int last) {
    Page rows;
    for (int i = first; i <= last; ++i)
        rows.push_back(std::to_string(i - 1) + ":line " + std::to_string(i));
    return rows;
}

std::vector<std::string> WithLine(std::vector<std::string> lines, const std::string& more) {
    lines.push_back(more);
    return lines;
}

Page Joined(Page rows, const Page& more) {
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

const std::string kEighteen(18, 'a');
const std::string kTwelveRows(18 * 12, 'b');

// Bytes 128..255 as one line.
std::string HighBytes() {
    std::string bytes;
    for (int b = 128; b <= 255; ++b)
        bytes.push_back(static_cast<char>(b));
    return bytes;
}

Page HighByteRows() {
    const std::string bytes = HighBytes();
    Page rows;
    for (size_t start = 0; start < bytes.size(); start += 18)
        rows.push_back("0:" + bytes.substr(start, 18));
    return rows;
}

// Wrapping traced on 18 columns: "alpha beta gamma delta" is 22 long and its last blank within the
// row follows "gamma", so the first row keeps that blank (17 long) and "delta" goes on the next.
// After 8 lines only one row is left, so both rows move to page two; after 7 they fill the page to
// exactly 9. In "ab", then 20 blanks, then "c", the first row takes "ab" and 16 blanks, and the
// other 4 blanks stay in front of "c".
const LayoutCase kLayoutCases[] = {
    {"a document without lines is one empty page", {}, 4, {{}}},
    {"an empty line is one empty row", {""}, 4, {{"0:"}}},
    {"exactly one page of lines prints on one page", Numbered(9), 4, {NumberedRows(1, 9)}},
    {"one more line starts the second page at the top",
     Numbered(10),
     4,
     {NumberedRows(1, 9), NumberedRows(10, 10)}},
    {"a tab goes to the next stop of the tab size",
     {"\tx", "ab\tc", "abcd\te", "a\tb\tc"},
     4,
     {{"0:    x", "1:ab  c", "2:abcd    e", "3:a   b   c"}}},
    {"tabs of size 3", {"\tx", "ab\tc"}, 3, {{"0:   x", "1:ab c"}}},
    {"tabs of size 8", {"a\tb"}, 8, {{"0:a       b"}}},
    {"a line that fits the row exactly is one row", {kEighteen}, 4, {{"0:" + kEighteen}}},
    {"a long line wraps after the last blank that fits",
     {"alpha beta gamma delta"},
     4,
     {{"0:alpha beta gamma ", "0:delta"}}},
    {"a word longer than the row is cut at the margin",
     {kEighteen + "xy"},
     4,
     {{"0:" + kEighteen, "0:xy"}}},
    {"blanks beyond the margin stay in the rows",
     {"ab" + std::string(20, ' ') + "c"},
     4,
     {{"0:ab" + std::string(16, ' '), "0:    c"}}},
    {"a wrapped line that does not fit the rest of the page starts the next page",
     WithLine(Numbered(8), "alpha beta gamma delta"),
     4,
     {NumberedRows(1, 8), {"8:alpha beta gamma ", "8:delta"}}},
    {"a wrapped line that just fits ends the page",
     WithLine(Numbered(7), "alpha beta gamma delta"),
     4,
     {Joined(NumberedRows(1, 7), {"7:alpha beta gamma ", "7:delta"})}},
    {"a line longer than a page runs on from where it stands",
     WithLine(Numbered(2), kTwelveRows),
     4,
     {Joined(NumberedRows(1, 2), Page(7, "2:" + std::string(18, 'b'))),
      Page(5, "2:" + std::string(18, 'b'))}},
    {"bytes 128..255 keep their place in the rows", {HighBytes()}, 4, {HighByteRows()}},
};

class PageLayoutCases : public testing::TestWithParam<LayoutCase> {};

TEST_P(PageLayoutCases, PagesHoldTheExpectedRows) {
    const LayoutCase& c = GetParam();
    PageLayout layout(kSmallSheet);
    for (const std::string& line : c.lines)
        layout.AddLine(line, c.tabSize);

    std::vector<Page> pages;
    for (const PrintPage& page : layout.Pages()) {
        Page rows;
        for (const PrintRow& row : page.rows)
            rows.push_back(std::to_string(row.line) + ":" + row.text);
        pages.push_back(rows);
    }
    EXPECT_EQ(pages, c.pages);
}

TEST_P(PageLayoutCases, EveryRowStaysInThePrintableAreaAndNothingIsLost) {
    const LayoutCase& c = GetParam();
    PageLayout layout(kSmallSheet);
    for (const std::string& line : c.lines)
        layout.AddLine(line, c.tabSize);

    std::vector<std::string> rebuilt(c.lines.size());
    for (const PrintPage& page : layout.Pages()) {
        for (size_t i = 0; i < page.rows.size(); ++i) {
            const PrintRow& row = page.rows[i];
            // Rows follow one another from the top margin down, one line height apart.
            EXPECT_DOUBLE_EQ(row.y, layout.TopMargin() + static_cast<double>(i) * 10);
            EXPECT_DOUBLE_EQ(row.x, layout.LeftMargin());
            // The row's bottom (y plus the line height of 10) and its right end (10 per byte) must
            // not pass the printable area; 1e-9 absorbs rounding in the sums of doubles.
            EXPECT_LE(row.y + 10, layout.TopMargin() + layout.PrintableHeight() + 1e-9);
            EXPECT_LE(row.x + static_cast<double>(row.text.size()) * 10,
                      layout.LeftMargin() + layout.PrintableWidth() + 1e-9);
            // Checked before indexing, so a row naming a line that was never added fails the test
            // instead of writing past the vector.
            ASSERT_LT(static_cast<size_t>(row.line), rebuilt.size());
            rebuilt[static_cast<size_t>(row.line)] += row.text;
        }
    }
    // Tabs come back expanded, so each joined line is compared with ExpandTabs of the source; an
    // empty line joins to "" from its one empty row.
    for (size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(rebuilt[i], ExpandTabs(c.lines[i], c.tabSize)) << "line " << i;
}

INSTANTIATE_TEST_SUITE_P(Layout, PageLayoutCases, testing::ValuesIn(kLayoutCases));

struct SheetCase {
    PageMetrics metrics;
    double leftMargin, topMargin;
    int rows, columns;
};

// Margins are a twentieth of the sheet; rows and columns are the whole ones that fit.
TEST(PageLayoutSheet, MarginsRowsAndColumnsFollowTheSheetAndFont) {
    // A4 traced: margins 595.28 / 20 = 29.764 and 841.89 / 20 = 42.0945; (595.28 - 59.528) / 4.8 =
    // 111.6 keeps 111 columns, and (841.89 - 84.189) / 9.3 = 81.5 keeps 81 rows. On 40 x 40 with
    // cells of 100, the printable 36 x 36 holds no whole cell, yet both counts are raised to 1.
    const SheetCase cases[] = {
        {{200, 100, 10, 10}, 10, 5, 9, 18},
        {{595.28, 841.89, 4.8, 9.3}, 29.764, 42.0945, 81, 111},
        {{612, 792, 4.8, 9.3}, 30.6, 39.6, 76, 114},
        // A font larger than the page still gets one row and one column.
        {{40, 40, 100, 100}, 2, 2, 1, 1},
    };
    for (const SheetCase& c : cases) {
        const PageLayout layout(c.metrics);
        EXPECT_NEAR(layout.LeftMargin(), c.leftMargin, 1e-9);
        EXPECT_NEAR(layout.TopMargin(), c.topMargin, 1e-9);
        EXPECT_EQ(layout.RowsPerPage(), c.rows) << c.metrics.pageWidth;
        EXPECT_EQ(layout.ColumnsPerRow(), c.columns) << c.metrics.pageWidth;
    }
}

// The same rows laid out in a UTF-8 document: columns are display cells, a wide character takes
// two, and no row splits a character.
TEST(PageLayoutUtf8, RowsCountCellsNotBytes) {
    const std::string e = "\xC3\xA9";        // one cell, two bytes
    const std::string wide = "\xE4\xB8\xAD"; // two cells, three bytes
    const auto times = [](const std::string& piece, int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += piece;
        return text;
    };
    struct Case {
        const char* name;
        std::string line;
        TextEncoding encoding;
        Page rows;
    };
    // Traced on 18 columns: eighteen two-byte e pieces are 36 bytes but 18 cells, so they make one
    // row; read as 8-bit, the same bytes count 36 columns and make two rows of nine pieces. Ten
    // wide characters take 20 cells, so nine fill a row. Seventeen "a" plus a wide one would need
    // 19 cells, so the wide character moves whole. A tab after a wide character starts at cell 2
    // and stops at 4. The invalid byte takes one cell, so with seventeen e pieces it fills the
    // row.
    const Case cases[] = {
        {"eighteen two-byte characters fill one row",
         times(e, 18),
         TextEncoding::Utf8,
         {"0:" + times(e, 18)}},
        {"the same bytes in 8-bit fill two rows",
         times(e, 18),
         TextEncoding::EightBit,
         {"0:" + times(e, 9), "0:" + times(e, 9)}},
        {"wide characters take two columns each",
         times(wide, 10),
         TextEncoding::Utf8,
         {"0:" + times(wide, 9), "0:" + wide}},
        {"a wide character that would straddle the margin starts the next row",
         std::string(17, 'a') + wide,
         TextEncoding::Utf8,
         {"0:" + std::string(17, 'a'), "0:" + wide}},
        {"a tab after a wide character stops at its cell column",
         wide + "\tx",
         TextEncoding::Utf8,
         {"0:" + wide + "  x"}},
        {"words wrap after the last blank that fits in cells",
         times(wide, 5) + " " + times(wide, 5) + " b",
         TextEncoding::Utf8,
         {"0:" + times(wide, 5) + " ", "0:" + times(wide, 5) + " b"}},
        {"an invalid byte keeps its place, one column",
         "\xFF" + times(e, 17) + "z",
         TextEncoding::Utf8,
         {"0:\xFF" + times(e, 17), "0:z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageLayout layout(kSmallSheet, c.encoding);
        layout.AddLine(c.line, 4);
        Page rows;
        for (const PrintRow& row : layout.Pages()[0].rows)
            rows.push_back(std::to_string(row.line) + ":" + row.text);
        EXPECT_EQ(rows, c.rows);
    }
}

} // namespace
