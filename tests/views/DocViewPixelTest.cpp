// What a document view draws, checked by the colours found in regions of the surface.
#include "DocViewTestSupport.h"

#include <string>

namespace {

using viewtest::DocViewTest;

class DocViewPixels : public DocViewTest {
protected:
    void SetUp() override {
        DocViewTest::SetUp();
        m_prefs->SetInt("DisplayTabs", 2);
        m_prefs->SetInt("DisplayTrailingSpace", 1);
    }

    // Pixels of exactly this colour in the rectangle.
    int Count(int x, int y, int w, int h, const Colour& colour) const {
        int count = 0;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx)
                count += Pixel(xx, yy) == ToPixel(colour);
        return count;
    }
    // The cells of columns [first, first + count) of a line, offsets 0.
    int CellCount(int line, int first, int count, const Colour& colour) const {
        return Count(CellX(first), CellY(line), count * kCW, kLH, colour);
    }
    static int CellX(int column) { return kX + kG + 3 + column * kCW; }
    static int CellY(int line) { return kY + line * kLH; }
    const Colour& C(GuiColour colour) const { return m_gui.GetColour(colour); }

    void Draw() {
        Step();
        GetSurface().Fill(0);
        m_view->Render();
    }
};

TEST_F(DocViewPixels, SyntaxColoursFollowTheTokensAcrossLines) {
    SetText("int l = 42; /* open\nstill comment */ l\ns = \"str\";\nreturn 0;");
    ASSERT_TRUE(Doc().SetLanguage("C"));
    Cursor().y = 3;
    Draw();
    struct Region {
        const char* what;
        int line, column, count;
        GuiColour present;
        GuiColour absent;
    };
    const Region regions[] = {
        {"keyword int", 0, 0, 3, GuiColour::TextKeyword, GuiColour::TextNormal},
        {"plain l", 0, 4, 1, GuiColour::TextNormal, GuiColour::TextKeyword},
        {"number 42", 0, 8, 2, GuiColour::TextNumber, GuiColour::TextNormal},
        {"comment opens", 0, 12, 7, GuiColour::TextComment, GuiColour::TextNormal},
        {"comment goes on", 1, 0, 16, GuiColour::TextComment, GuiColour::TextNormal},
        {"after the comment", 1, 17, 1, GuiColour::TextNormal, GuiColour::TextComment},
        {"string", 2, 4, 5, GuiColour::TextString, GuiColour::TextNormal},
        {"keyword return", 3, 0, 6, GuiColour::TextKeyword, GuiColour::TextComment},
    };
    for (const Region& r : regions) {
        EXPECT_GT(CellCount(r.line, r.column, r.count, C(r.present)), 0) << r.what;
        EXPECT_EQ(CellCount(r.line, r.column, r.count, C(r.absent)), 0) << r.what;
    }
}

TEST_F(DocViewPixels, TabAndTrailingSpaceMarks) {
    // Tab size 4: "ab" then a tab to column 4, "c", a tab to column 8 and a space.
    SetText("ab\tc\t \nplain");
    Cursor().y = 1;
    const Colour mark = C(GuiColour::WindowBackground) + Colour(70, 70, 70);
    // DisplayTabs 1 shows tabs only where Tab writes tabs (TabsAsSpaces 0 hides them again).
    struct Case {
        int displayTabs, trailing, tabsAsSpaces;
        bool tabMarks, trailingMarks;
    };
    const Case cases[] = {
        {2, 1, 1, true, true},  {0, 0, 1, false, false}, {1, 0, 1, true, false},
        {1, 1, 0, false, true}, {2, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        m_prefs->SetInt("TabsAsSpaces", c.tabsAsSpaces);
        m_prefs->SetInt("DisplayTabs", c.displayTabs);
        m_prefs->SetInt("DisplayTrailingSpace", c.trailing);
        Draw();
        const int markY = CellY(0) + kLH / 2 + 1;
        // The first tab covers columns 2 and 3: a line under them.
        EXPECT_EQ(Count(CellX(2), markY, 2 * kCW, 1, mark) == 2 * kCW, c.tabMarks);
        EXPECT_EQ(Count(CellX(0), markY, 2 * kCW, 1, mark), 0) << "no mark under letters";
        // Trailing blanks: a square for the space ending column 9, and one a cell left of it for
        // the tab before the space.
        const int q = CellX(9) - kCW / 2 - 2;
        EXPECT_EQ(Count(q, CellY(0) + kLH / 2, 3, 3, mark) == 9, c.trailingMarks);
        EXPECT_EQ(Count(q - kCW, CellY(0) + kLH / 2, 3, 3, mark) == 9, c.trailingMarks);
        EXPECT_EQ(Count(CellX(0), CellY(1), 5 * kCW, kLH, mark), 0) << "line without blanks";
    }
}

TEST_F(DocViewPixels, SelectionsAreFilledBeforeTheText) {
    SetText("first line here\nsecond line\nthird line\nfourth");
    struct Case {
        const char* what;
        bool columnMode;
        int anchorX, anchorY, x, y;
        int line, fromColumn, toColumn; // a line of the selection and its columns
        double brighten;
    };
    const Case cases[] = {
        {"short, one line", false, 2, 0, 8, 0, 0, 2, 8, 1.6 - 6 * 0.025},
        {"over lines: the middle line whole", false, 6, 0, 3, 2, 1, 0, 11, 1.0},
        {"rectangle", true, 1, 0, 4, 2, 1, 1, 4, 1.0},
    };
    for (const Case& c : cases) {
        Cursor() = DocumentCursor{};
        Cursor().columnMode = c.columnMode;
        Cursor().anchorX = c.anchorX;
        Cursor().anchorY = c.anchorY;
        Cursor().x = c.x;
        Cursor().y = c.y;
        Cursor().selectionActive = true;
        Draw();
        const Colour fill = C(GuiColour::Selection) * c.brighten;
        // The row just above the letters of each selected cell shows the fill.
        const int row = CellY(c.line) + 1;
        const int left = kX + kG + 2 + c.fromColumn * kCW;
        const int width = (c.toColumn - c.fromColumn) * kCW;
        EXPECT_GE(Count(left, row, width, 1, fill), width - 1) << c.what;
        EXPECT_EQ(Count(kX + kG + 3 + (c.toColumn + 1) * kCW, CellY(c.line) + 1, kCW, kLH, fill), 0)
            << c.what << ": nothing beyond the end";
        EXPECT_EQ(Count(kX, CellY(3) + 2, kWidth, kLH - 2, fill), 0)
            << c.what << ": the last line is not selected";
    }
}

TEST_F(DocViewPixels, BracePairCaretAndCurrentLine) {
    SetText("if (a) { b[1]; }\nnext");
    Cursor().x = 7; // on the '{'
    Draw();
    const Colour& text = C(GuiColour::TextNormal);
    // Bars under the '{' (column 7) and under its partner '}' (column 15).
    for (const int column : {7, 15}) {
        const int barX = kX + kG + column * kCW + kCW / 2;
        EXPECT_EQ(Count(barX, CellY(1), kCW - 1, 3, text), (kCW - 1) * 3) << "column " << column;
    }
    EXPECT_EQ(Count(kX + kG + 3 * kCW + kCW / 2, CellY(1), kCW - 1, 3, text), 0)
        << "no bar under the plain '('";
    // The caret: a bar 2 pixels wide in front of the '{'.
    EXPECT_EQ(Count(kX + kG + 7 * kCW + 2, CellY(0) + 1, 2, kLH, text), 2 * kLH);
    // The current line: the highlight right of the text, outlined.
    const int lineTop = CellY(0) + 1;
    EXPECT_EQ(Count(kX + kG + 30 * kCW, lineTop + 4, 20, 4, C(GuiColour::Highlight)), 80);
    EXPECT_GT(Count(kX + kG, lineTop, m_view->TextWidth(), 1, C(GuiColour::StrongHighlight)), 100);

    // Unfocused: no caret, no brace bars, a dimmed line.
    m_gui.SetFocus(nullptr);
    Draw();
    EXPECT_EQ(Count(kX + kG + 7 * kCW + 2, CellY(0) + 1, 2, kLH, text), 0);
    EXPECT_EQ(Count(kX + kG + 7 * kCW + kCW / 2, CellY(1), kCW - 1, 3, text), 0);
    EXPECT_EQ(Count(kX + kG + 30 * kCW, lineTop + 4, 20, 4, C(GuiColour::Highlight)), 0);
}

TEST_F(DocViewPixels, CaretShapes) {
    SetText("abcd\nefgh\nijkl\nmnop");
    const Colour& text = C(GuiColour::TextNormal);
    struct Case {
        const char* what;
        bool overwrite, columnCaret;
        int solidRows;  // rows of the bar's left column, in front of column 2 from line 1's top
        int stippleRow; // pixels of the checkerboard's first row right of the bar
    };
    const Case cases[] = {
        {"insert: a bar one line high", false, false, kLH, 0},
        {"overwrite: a checkerboard cell", true, false, 0, (kCW - 1) / 2},
        {"column caret over lines 1..3: one bar over three lines", false, true, 3 * kLH, 0},
    };
    for (const Case& c : cases) {
        Cursor() = DocumentCursor{};
        Cursor().overwrite = c.overwrite;
        Cursor().x = 2;
        Cursor().y = 1;
        if (c.columnCaret) {
            Cursor().columnMode = true;
            Cursor().anchorX = 2;
            Cursor().anchorY = 3;
            Cursor().selectionActive = true;
        }
        Draw();
        const int barX = kX + kG + 2 * kCW + 2;
        EXPECT_EQ(Count(barX, CellY(1) + 1, 1, 3 * kLH, text), c.solidRows) << c.what;
        EXPECT_EQ(Count(barX + 2, CellY(1) + 1, kCW - 1, 1, text), c.stippleRow) << c.what;
    }
}

TEST_F(DocViewPixels, ColumnModeDrawsItsGrid) {
    SetText("abc");
    Cursor().columnMode = true;
    Draw();
    const Colour& base = C(GuiColour::WindowBackground);
    const Colour outer = base - Colour(24, 24, 24);
    const Colour middle = base + Colour(24, 24, 24);
    // Lines at every cell boundary: s + e - 1, s + e, s + e + 1 for e = CW + 2, 2 CW + 2, ...
    const int s = kX + kG;
    const int bottomRow = kY + kHeight - 30; // below the text, above the bar
    for (int e = kCW + 2; e < 10 * kCW; e += kCW) {
        EXPECT_EQ(Pixel(s + e - 1, bottomRow), ToPixel(outer)) << e;
        EXPECT_EQ(Pixel(s + e, bottomRow), ToPixel(middle)) << e;
        EXPECT_EQ(Pixel(s + e + 1, bottomRow), ToPixel(outer)) << e;
        EXPECT_EQ(Pixel(s + e + 3, bottomRow), ToPixel(C(GuiColour::AlternateBackground))) << e;
    }
    Cursor().columnMode = false;
    Draw();
    EXPECT_EQ(Pixel(s + kCW + 2, bottomRow), ToPixel(C(GuiColour::AlternateBackground)));
}

TEST_F(DocViewPixels, ALineLongerThanAnyBufferIsDrawnWhereverItIsScrolledTo) {
    // A keyword 9000 columns in, and a comment opened 20000 columns in that colours the next line.
    const std::string line = std::string(9000, 'l') + " int " + std::string(11000, 'l') + "/*";
    SetText(line + "\nstill a comment");
    ASSERT_TRUE(Doc().SetLanguage("C"));
    Cursor().x = 9003; // in view: the view does not scroll to the caret
    const double offset = 8995.0 * kCW;
    m_view->SetOffsets(offset, 0);
    m_view->SetTargets(offset, 0);
    Draw();
    EXPECT_EQ(m_view->WidestLine(), static_cast<int>(line.size()) * kCW);
    EXPECT_TRUE(m_view->HorizontalBarNeeded());
    // Column 9001 is 6 cells from the left edge of the text.
    const int keywordX = kX + kG + 3 + 6 * kCW;
    EXPECT_GT(Count(keywordX, CellY(0), 3 * kCW, kLH, C(GuiColour::TextKeyword)), 0);
    EXPECT_GT(Count(kX + kG + 3, CellY(0), 5 * kCW, kLH, C(GuiColour::TextNormal)), 0);
    // The next line is empty that far right: go back to see it commented.
    m_view->SetOffsets(0, 0);
    m_view->SetTargets(0, 0);
    Cursor().x = 0;
    Draw();
    // (The caret on line 0 reaches one row into line 1.)
    EXPECT_GT(Count(CellX(0), CellY(1) + 1, 15 * kCW, kLH - 1, C(GuiColour::TextComment)), 0);
    EXPECT_EQ(Count(CellX(0), CellY(1) + 1, 15 * kCW, kLH - 1, C(GuiColour::TextNormal)), 0);
}

TEST_F(DocViewPixels, TheStarFieldShowsOnlyBehindTheExactFirstLine) {
    struct Case {
        const char* firstLine;
        bool stars;
    };
    const Case cases[] = {{"Elite Coder", true}, {"elite coder", false}, {"Elite Coder!", false}};
    for (const Case& c : cases) {
        Doc().DeleteRange(0, 0, 1000, 0);
        Doc().InsertBlock(0, 0, c.firstLine);
        g_renderCounter = 5;
        Draw();
        // Below the text, where only the background (or a star) can be.
        const int area = (kWidth - kG - 20) * 150;
        const int background =
            Count(kX + kG + 2, kY + 60, kWidth - kG - 20, 150, C(GuiColour::AlternateBackground));
        EXPECT_EQ(background < area, c.stars) << c.firstLine;
        EXPECT_EQ(g_renderCounter == 0, c.stars) << c.firstLine << ": asks for the next frame";
    }
}

} // namespace

namespace {

// "a", "é", a wide character no test face has, an invalid byte, "H", a tab, "I" (letters with
// solid stems, so that some of their pixels have exactly the text colour).
TEST_F(DocViewPixels, UTF8LinesAreDrawnInCellsWithBoxesForWhatCannotBeShown) {
    SetText("a\xC3\xA9\xE4\xB8\xAD\xFF"
            "H\tI\nplain");
    Cursor().y = 1;
    const Colour grey(178, 178, 178);
    const Colour invalid(214, 96, 64);
    struct Region {
        const char* what;
        TextEncoding encoding;
        int column, count;
        const Colour& colour;
        bool present;
    };
    const Region regions[] = {
        {"the wide character's missing glyph box spans two cells", TextEncoding::Utf8, 2, 2, grey,
         true},
        {"the invalid byte's box", TextEncoding::Utf8, 4, 1, invalid, true},
        {"no invalid box elsewhere", TextEncoding::Utf8, 0, 4, invalid, false},
        {"H after the box", TextEncoding::Utf8, 5, 1, C(GuiColour::TextNormal), true},
        {"the tab's cells are empty", TextEncoding::Utf8, 6, 2, C(GuiColour::TextNormal), false},
        {"I at the tab stop", TextEncoding::Utf8, 8, 1, C(GuiColour::TextNormal), true},
        {"in 8-bit every byte is a glyph: no boxes", TextEncoding::EightBit, 0, 9, invalid, false},
        {"in 8-bit H stands at its byte", TextEncoding::EightBit, 7, 1, C(GuiColour::TextNormal),
         true},
    };
    for (const Region& r : regions) {
        Doc().SetEncoding(r.encoding);
        Draw();

        EXPECT_EQ(CellCount(0, r.column, r.count, r.colour) > 0, r.present)
            << r.what << " (" << CellCount(0, r.column, r.count, r.colour) << ")";
    }
}

TEST_F(DocViewPixels, ClicksAndTheCaretInAUTF8LineGoByCells) {
    SetText("a\xC3\xA9\xE4\xB8\xAD\xFF"
            "b");
    Doc().SetEncoding(TextEncoding::Utf8);
    // Pixel 4 of a cell is before the character in it (the click test's rule).
    const std::pair<int, int> clicks[] = {{1, 1}, {2, 3}, {3, 3}, {4, 6}, {5, 7}, {6, 8}};
    for (const auto& [column, byte] : clicks) {
        Click(MouseXAt(column * kCW + 4), MouseYAt(4));
        EXPECT_EQ(Cursor().x, byte) << "column " << column;
    }
    const std::pair<int, int> caret[] = {{3, 2}, {6, 4}, {7, 5}};
    for (const auto& [byte, column] : caret) {
        Cursor().x = byte;
        Draw();
        const int left = kX + kG + column * kCW + 2;
        EXPECT_EQ(Count(left, CellY(0) + 2, 2, kLH - 4, C(GuiColour::TextNormal)), 2 * (kLH - 4))
            << "caret at byte " << byte;
    }
}

} // namespace
