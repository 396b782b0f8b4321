/*
 * These tests drive a results view that sits beside a document manager on a headless fixture.
 * Lines are put into the view either through AddLine or by a files search, and commands such as
 * "NextResult", "ShowResult" and "InsertLine" reach it through ReceiveCommand. The tests then
 * check each line's stored text, file and line number, which document the manager opens, and where
 * that document's cursor lands. A line number given to AddLine is 1-based, while ResultLineOf and
 * document cursors are 0-based: 12 is stored as 11, 0 stays 0 and -1 means none. SetUp points
 * g_app.docViewManager at the manager before the view exists, and TearDown clears it only after
 * the view is destroyed.
 */
#include "search/ResultsView.h"

#include "core/Charset.h"
#include "core/TextEncoding.h"
#include "platform/BitmapWriter.h"
#include "search/FilesSearchEngine.h"
#include "search/RecordingSink.h"
#include "views/DocManagerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The results view beside a document manager on the headless stage, with files to open.
class ResultsViewTest : public viewtest::DocManagerTest {
protected:
    void SetUp() override {
        DocManagerTest::SetUp();
        g_app.docViewManager = m_manager.get();
        m_view = std::make_unique<ResultsView>(nullptr);
        // Cells are 8 by 16 pixels, and the view's top edge is at y=310. The mouse test computes
        // its click position from these numbers.
        m_view->SetCellSize(8, 16);
        m_view->SetRect(0, 310, 400, 160);
    }
    void TearDown() override {
        m_view.reset();
        g_app.docViewManager = nullptr;
        DocManagerTest::TearDown();
    }

    CommandResult SendToView(std::string_view command, CommandArgs arguments = std::nullopt) {
        return m_view->ReceiveCommand("test", command, arguments);
    }
    int CurrentLine() const {
        const DocView* view = m_manager->CurrentView();
        return view ? view->GetDocument().Cursor().y : -1;
    }
    std::string Numbered(int lines) const {
        std::string text;
        for (int i = 1; i <= lines; ++i)
            text += "line " + std::to_string(i) + "\n";
        return text;
    }

    std::unique_ptr<ResultsView> m_view;
};

// Clear leaves a single empty line at row 0, so the first added line is always row 1.
TEST_F(ResultsViewTest, ClearLeavesOneEmptyLineAndTheCursorAtTheTop) {
    const std::string path = "/tmp/x.c";
    m_view->AddLine("first", &path, 3);
    m_view->AddLine("second");
    m_view->SetCursor(2, 2, false);
    m_view->Clear();
    EXPECT_EQ(m_view->LineCount(), 1);
    EXPECT_EQ(m_view->Line(0), "");
    EXPECT_EQ(m_view->FileCount(), 0);
    EXPECT_EQ(m_view->CursorLine(), 0);
    EXPECT_EQ(m_view->CursorColumn(), 0);
    EXPECT_FALSE(m_view->IsSelecting());
    EXPECT_EQ(m_view->FileOf(0), "");
    EXPECT_EQ(m_view->ResultLineOf(0), -1);
}

TEST_F(ResultsViewTest, AddedTextCollapsesBlanksAndDropsLineBreaks) {
    struct Case {
        std::string text;
        const char* stored;
    };
    // Runs of spaces and tabs become one space, and '\r' and '\n' are dropped wherever they
    // appear. The nul byte and UTF-8 text are kept, while other bytes are converted through the
    // 8-bit set.
    const Case cases[] = {
        {"a  \t b", "a b"},
        {"line\n", "line"},
        {"crlf\r\n", "crlf"},
        {"\t\tindented();", " indented();"},
        {"mid\rdle", "middle"},
        {std::string("nul\0byte", 8), "nul\0byte"},
        {"", ""},
        // UTF-8 is kept; any other text is read through the 8-bit set (a file name of such bytes).
        {" 2: caf\xC3\xA9 \xE2\x82\xAC \xD0\xB6 \xE4\xB8\xAD\xF0\x9F\x98\x80",
         " 2: caf\xC3\xA9 \xE2\x82\xAC \xD0\xB6 \xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {"/tmp/caf\xE9\x80.txt:", "/tmp/caf\xC3\xA9\xE2\x82\xAC.txt:"},
    };
    for (const Case& c : cases) {
        m_view->Clear();
        m_view->AddLine(c.text);
        ASSERT_EQ(m_view->LineCount(), 2);
        // The nul case is rebuilt with an explicit length of 8 because the const char* in stored
        // would end at the nul.
        const std::string expected =
            c.text.find('\0') != std::string::npos ? std::string("nul\0byte", 8) : c.stored;
        EXPECT_EQ(m_view->Line(1), expected);
    }
}

// In this sequence, a path spelled in another case joins the entry of the line before it, and
// FileOf keeps the first spelling. A line without a path adds no entry. The same path coming after
// another file's line takes a new entry, so the count reaches 3.
TEST_F(ResultsViewTest, LinesOfOneFileShareAnEntryOfTheFileTable) {
    const std::string a = "/src/Main.c";
    const std::string aOtherCase = "/SRC/main.c";
    const std::string b = "/src/b.c";
    struct Case {
        const std::string* path;
        int line;
        int storedLine;
        int fileCount;
    };
    const Case cases[] = {
        {&a, 4, 3, 1}, {&aOtherCase, 1, 0, 1}, {nullptr, -1, -1, 1},
        {&b, 0, 0, 2}, {&a, -1, -1, 3},        {&a, 10, 9, 3},
    };
    m_view->Clear();
    // index starts at 1 because row 0 is the empty line that Clear leaves.
    int index = 1;
    for (const Case& c : cases) {
        m_view->AddLine("text", c.path, c.line);
        EXPECT_EQ(m_view->ResultLineOf(index), c.storedLine) << index;
        EXPECT_EQ(m_view->FileCount(), c.fileCount) << index;
        EXPECT_EQ(m_view->FileOf(index).empty(), c.path == nullptr) << index;
        ++index;
    }
    EXPECT_EQ(m_view->FileOf(2), a);
}

TEST_F(ResultsViewTest, InsertLineAddsAResultForFileALineOne) {
    EXPECT_TRUE(SendToView("InsertLine", "printed  text\n").IsNothing());
    ASSERT_EQ(m_view->LineCount(), 2);
    EXPECT_EQ(m_view->Line(1), "printed text");
    EXPECT_EQ(m_view->FileOf(1), "a");
    EXPECT_EQ(m_view->ResultLineOf(1), 0);
}

TEST_F(ResultsViewTest, NextResultSkipsLinesWithoutALineNumberAndWraps) {
    const std::string path = m_files.Write("r.txt", Numbered(30));
    struct Case {
        int from;
        int expected;
    };
    // Lines: 0 empty, 1 heading, 2 and 3 results, 4 summary, 5 result, 6 an error with a file.
    const Case cases[] = {{0, 2}, {2, 3}, {3, 5}, {4, 5}, {5, 2}, {6, 2}};
    for (const Case& c : cases) {
        m_view->Clear();
        m_view->AddLine("Find 'line' in folder");
        m_view->AddLine("line 5", &path, 5);
        m_view->AddLine("line 7", &path, 7);
        m_view->AddLine("2 matches");
        m_view->AddLine("line 20", &path, 20);
        m_view->AddLine("Couldn't open file", &path, -1);
        m_view->SetCursor(0, c.from, false);
        EXPECT_TRUE(SendToView("NextResult").IsNothing());
        EXPECT_EQ(m_view->CursorLine(), c.expected) << "from " << c.from;
        EXPECT_EQ(CurrentPath(), path);
        EXPECT_EQ(CurrentLine(), m_view->ResultLineOf(c.expected)) << "from " << c.from;
    }
}

// No row has a line number, so the cursor stays on row 1 and no document is opened.
TEST_F(ResultsViewTest, NextResultWithoutResultsDoesNothing) {
    m_view->Clear();
    m_view->AddLine("Find 'zzz' in folder");
    m_view->AddLine("0 matches");
    m_view->SetCursor(0, 1, false);
    SendToView("NextResult");
    EXPECT_EQ(m_view->CursorLine(), 1);
    EXPECT_EQ(m_manager->DocumentCount(), 0);
}

TEST_F(ResultsViewTest, ShowResultOpensTheFileAtTheLine) {
    const std::string path = m_files.Write("show.txt", Numbered(40));
    m_view->AddLine("line 12", &path, 12);
    m_view->AddLine("Couldn't read all of it", &path, -1);
    m_view->AddLine("no file here");
    struct Case {
        int row;
        int expectedLine; // -1: nothing opened
    };
    const Case cases[] = {{3, -1}, {1, 11}, {2, 0}};
    for (const Case& c : cases) {
        m_view->SetCursor(0, c.row, false);
        SendToView("ShowResult");
        EXPECT_EQ(CurrentLine(), c.expectedLine) << c.row;
        if (c.expectedLine >= 0) {
            // Each opened result leaves the view with a scroll margin of 0.3.
            EXPECT_DOUBLE_EQ(m_manager->CurrentView()->ScrollMargin(), 0.3);
        }
    }
}

// The path is never written to disk, so ShowResult reports the error text followed by the full
// path.
TEST_F(ResultsViewTest, AFileThatCannotBeOpenedIsReported) {
    const std::string path = m_files / "missing.txt";
    m_view->AddLine("gone", &path, 2);
    m_view->SetCursor(0, 1, false);
    SendToView("ShowResult");
    ASSERT_FALSE(m_services.errors.empty());
    EXPECT_EQ(m_services.errors.back(), "Couldn't open file to show search result: " + path);
}

TEST_F(ResultsViewTest, AModifiedOpenDocumentIsReloadedOnlyAfterYes) {
    const std::string path = m_files.Write("mod.txt", Numbered(10));
    struct Case {
        MessageBoxAnswer answer;
        bool keepsChanges;
    };
    for (const Case& c : {Case{MessageBoxAnswer::No, true}, Case{MessageBoxAnswer::Yes, false}}) {
        ASSERT_GE(m_manager->OpenAndMakeCurrent(path), 0);
        const int index = m_manager->IndexOfPath(path);
        Edit(index, 'Q');
        m_questions.clear();
        AnswerWith({c.answer});
        m_view->Clear();
        m_view->AddLine("line 4", &path, 4);
        m_view->SetCursor(0, 1, false);
        SendToView("ShowResult");
        ASSERT_EQ(m_questions.size(), 1u);
        EXPECT_EQ(m_questions[0], ResultsView::kModifiedQuestion);
        EXPECT_EQ(CurrentPath(), path);
        const Document& document = m_manager->CurrentView()->GetDocument();
        EXPECT_EQ(document.GetLine(0) == "Qline 1", c.keepsChanges);
        EXPECT_EQ(document.IsModified(), c.keepsChanges);
        EXPECT_EQ(CurrentLine(), 3);
        // Leaves no unsaved document behind for the next case.
        m_manager->Close(m_manager->IndexOfPath(path), false);
    }
}

TEST_F(ResultsViewTest, ADoubleClickOpensTheResultUnderTheMouse) {
    const std::string path = m_files.Write("dbl.txt", Numbered(10));
    m_view->AddLine("one", &path, 6);
    m_view->AddLine("two", &path, 8);
    // Time is advanced before the clicks begin.
    Wait(1.0);
    MoveMouse(20, 310 + 2 * 16 + 8);
    // Two press-and-release pairs, each followed by a frame and an Advance of the view, make the
    // double click.
    for (int click = 0; click < 2; ++click) {
        PressLeft();
        Frame();
        m_view->Advance();
        ReleaseLeft();
        Frame();
        m_view->Advance();
    }
    EXPECT_EQ(CurrentPath(), path);
    EXPECT_EQ(CurrentLine(), 7);
}

// A search in files writes into the view; each result line shows its file's line as UTF-8 (an
// 8-bit file's converted through its set) and opens the file at that line, in either kind of
// document, with the caret at the line's start.
TEST_F(ResultsViewTest, ResultsOfBothKindsOfFileShowTheirLinesAndOpenAtThem) {
    const std::string wide = "\xE4\xB8\xAD\xF0\x9F\x98\x80 \xC3\xA9 \xD0\xB6";
    const std::string utf8 = m_files.Write("u.txt", "first\n\t" + wide + " key\nkey again\n");
    // The third line holds bytes outside UTF-8, so the document opens as 8-bit, and the shown text
    // is those bytes converted through the set.
    const std::string latin = m_files.Write("v.txt", "x\ny\n\xE9\x80\xFF key\n");
    FilesSearchEngine engine(m_view.get(), m_manager.get());
    FilesSearchRequest request;
    request.findText = "key";
    request.folder = m_files.Path();
    request.options.matchCase = true;
    ASSERT_TRUE(engine.Start(request));
    // RunToEnd advances the engine until its workers finish, so every result row exists before the
    // rows are searched.
    searchtest::RunToEnd(engine);
    struct Case {
        std::string path;
        int line; // 0-based
        std::string shown;
        TextEncoding encoding;
    };
    const Case cases[] = {
        {utf8, 1, " 2: " + wide + " key", TextEncoding::Utf8},
        {utf8, 2, " 3: key again", TextEncoding::Utf8},
        {latin, 2, " 3: \xC3\xA9\xE2\x82\xAC\xC3\xBF key", TextEncoding::EightBit},
    };
    for (const Case& c : cases) {
        int row = -1;
        // The loop keeps the last row that matches both the file and the line.
        for (int i = 0; i < m_view->LineCount(); ++i)
            if (m_view->FileOf(i) == c.path && m_view->ResultLineOf(i) == c.line)
                row = i;
        ASSERT_GE(row, 0) << c.shown;
        EXPECT_EQ(m_view->Line(row), c.shown);
        m_view->SetCursor(0, row, false);
        SendToView("ShowResult");
        EXPECT_EQ(CurrentPath(), c.path);
        ASSERT_NE(m_manager->CurrentView(), nullptr);
        const Document& document = m_manager->CurrentView()->GetDocument();
        EXPECT_EQ(document.GetEncoding(), c.encoding) << c.shown;
        EXPECT_EQ(document.Cursor().y, c.line) << c.shown;
        EXPECT_EQ(document.Cursor().x, 0) << c.shown;
        // The shown line is the document's line as UTF-8, blanks collapsed.
        std::string line(document.GetLine(c.line));
        if (c.encoding == TextEncoding::EightBit)
            line = BytesToUtf8(line);
        if (line.front() == '\t')
            line.front() = ' ';
        else
            line.insert(0, " ");
        EXPECT_EQ(m_view->Line(row), " " + std::to_string(c.line + 1) + ":" + line);
    }
}

// The view as a user sees it after a search, written to build/results-view.bmp: the heading,
// results of two files (one selected in part), the summary, the caret on a result line.
TEST_F(ResultsViewTest, APictureOfResults) {
    const std::string a = "/home/me/project/src/main.c";
    const std::string b = "/home/me/project/src/util.c";
    m_view->Clear();
    m_view->AddLine("Find 'count' in '/home/me/project' (*.c *.h)");
    m_view->AddLine("/home/me/project/src/main.c", &a, -1);
    m_view->AddLine("   12: \tint count = 0;", &a, 12);
    m_view->AddLine("   40: \t\tcount += step(count);", &a, 40);
    m_view->AddLine("/home/me/project/src/util.c", &b, -1);
    m_view->AddLine("    7: static int count_lines(const char *text)", &b, 7);
    m_view->AddLine("3 matches in 2 files (12 files searched)");
    // The surface and the view are both set to 420 by 140 at the origin, so each row y occupies
    // pixels y*16 to y*16+15.
    GetSurface().Resize(420, 140);
    m_view->SetRect(0, 0, 420, 140);
    // The selection runs from column 8 to column 13 on row 3, which also leaves the caret on that
    // row.
    m_view->SetCursor(8, 3, false);
    m_view->SetCursor(13, 3, true);
    m_gui.SetFocus(m_view.get());
    Frame();
    m_view->Advance();
    m_view->Render();
    std::string error;
    EXPECT_TRUE(WriteSurfaceBitmap(GetSurface(),
                                   std::string(SCRIVLET_BINARY_DIR) + "/results-view.bmp", error))
        << error;
    // Every line with text has ink in its band; the caret's line is highlighted.
    const uint32_t background = Pixel(410 - 20, 8 * 16 + 4);
    // Row 0 is the empty line from Clear, so only rows from 1 up must show ink within pixels 2 to
    // 13 of their band.
    for (int line = 1; line < m_view->LineCount(); ++line) {
        int ink = 0;
        for (int y = line * 16 + 2; y < line * 16 + 14; ++y)
            for (int x = 3; x < 200; ++x)
                ink += Pixel(x, y) != background;
        EXPECT_GT(ink, 5) << line;
    }
    // x=300 lies past the text of rows 3 and 4, so only the caret's row 3 shows the highlight
    // there.
    EXPECT_EQ(Pixel(300, 3 * 16 + 8), ColourPixel(GuiColour::Highlight));
    EXPECT_NE(Pixel(300, 4 * 16 + 8), ColourPixel(GuiColour::Highlight));
    // Column 10 lies inside the selected columns 8..13. Its pixel is sampled 3 pixels in from the
    // left, where the ink loop also starts, near the top of row 3.
    EXPECT_EQ(Pixel(3 + 10 * 8, 3 * 16 + 1), ColourPixel(GuiColour::Selection));
}

} // namespace
