/*
 * Drives the Printer end to end: a document is loaded from a temporary folder and sent the "Print"
 * command through InstalledPrinter. The PDF the job writes is read back with pdftotext and
 * compared with the rows the printer's PageLayout planned. SetUp sends the job to a file through
 * SCRIVLET_PRINT_TO_FILE and points CUPS_SERVER at a socket path that never exists, so no print
 * server is reached. Other tests cover progress calls and cancelling, an output path that cannot
 * be written, one job at a time, the chooser's answers and the error names.
 */
#include "PrintTestSupport.h"

#include "auxiliary/PrintProgress.h"
#include "core/Charset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>

namespace {

using printtest::InstalledPrinter;
using printtest::PdfInfo;
using printtest::PdfPages;
using printtest::Squeezed;

using Pages = std::vector<std::vector<std::string>>;

// The pages the layout planned, squeezed and without blank rows, as the PDF should give them back.
Pages PlannedPages(const PageLayout& layout) {
    // Blank rows are left out because PdfPages keeps no blank text lines, so the two lists match
    // row for row.
    Pages pages;
    for (const PrintPage& page : layout.Pages()) {
        pages.emplace_back();
        for (const PrintRow& row : page.rows) {
            if (!Squeezed(row.text).empty())
                pages.back().push_back(Squeezed(BytesToUtf8(row.text)));
        }
    }
    return pages;
}

// Every job goes to a PDF file in a fresh folder (the file back end); no print server answers.
class PrinterToFile : public testing::Test {
protected:
    void SetUp() override {
        printtest::PinPrintFonts();
        // Set before any job starts; the socket is never created in the fresh folder, so a chooser
        // is handed an empty list of destinations.
        setenv("CUPS_SERVER", (folder / "no-server.sock").c_str(), 1);
        setenv("SCRIVLET_PRINT_TO_FILE", output.c_str(), 1);
    }
    void TearDown() override { unsetenv("SCRIVLET_PRINT_TO_FILE"); }

    std::unique_ptr<Document> Load(const std::string& name, const std::string& text) {
        auto document = std::make_unique<Document>();
        EXPECT_TRUE(document->Load(folder.Write(name, text)));
        return document;
    }

    // Declared in this order because output is built from folder and members are initialized in
    // declaration order; installed swaps in the printer and status bar for the fixture's lifetime.
    TempFolder folder;
    const std::string output = folder / "printout.pdf";
    InstalledPrinter installed;
};

std::string NumberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

TEST_F(PrinterToFile, EveryLineIsPrintedInOrderOnTheExpectedPage) {
    const std::unique_ptr<Document> loaded = Load("numbers.txt", NumberedLines(200));
    Document& document = *loaded;
    EXPECT_EQ(installed.Print(document), std::vector<std::string>{"message: Print job sent"});

    const PageLayout& layout = *installed.printer.Layout();
    const int rows = layout.RowsPerPage();
    const Pages pages = PdfPages(output);
    // The file ends with a line break, so the document's last line is empty.
    ASSERT_EQ(document.LineCount(), 201);
    // The 200 short lines and the empty 201st take one row each, so pages = ceil(201 / rows); with
    // 81 rows that is (201 + 80) / 81 = 3. Line n (from 0) sits on page n / rows at row n % rows.
    // The blank last line is dropped by PdfPages and shifts none of the checked rows.
    ASSERT_EQ(pages.size(), static_cast<size_t>((201 + rows - 1) / rows));
    for (int line = 0; line < 200; ++line) {
        const size_t page = static_cast<size_t>(line / rows);
        const size_t row = static_cast<size_t>(line % rows);
        ASSERT_LT(row, pages[page].size()) << "line " << line + 1;
        EXPECT_EQ(pages[page][row], "line " + std::to_string(line + 1));
    }
    EXPECT_EQ(PdfInfo(output, "Title"), document.GetPath());
    EXPECT_EQ(PdfInfo(output, "Page size"), "595.28 x 841.89 pts (A4)");
    EXPECT_FALSE(installed.printer.JobInProgress());
}

TEST_F(PrinterToFile, TabsWrappedLinesAndHighBytesPrintAsLaidOut) {
    std::string high;
    for (int b = 128; b <= 255; ++b)
        high.push_back(static_cast<char>(b));
    std::string words;
    for (int i = 0; i < 60; ++i)
        words += "word" + std::to_string(i) + " ";
    const std::unique_ptr<Document> loaded =
        Load("mixed.txt", "\tone tab\n\t\ttwo tabs\n" + words + "\n" + high + "\n");
    Document& document = *loaded;
    EXPECT_EQ(installed.Print(document), std::vector<std::string>{"message: Print job sent"});

    const PageLayout& layout = *installed.printer.Layout();
    ASSERT_EQ(layout.Pages().size(), 1u);
    const std::vector<PrintRow>& rows = layout.Pages()[0].rows;
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0].text, "    one tab");
    EXPECT_EQ(rows[1].text, "        two tabs");
    EXPECT_EQ(rows[2].line, 2);
    EXPECT_EQ(rows[3].line, 2) << "the long line wraps";

    // The bytes without a glyph of their own (the C1 controls standing for the table's undefined
    // bytes) print as '?'; every other byte prints as its character in the table (a no-break
    // space comes back from the PDF as a space).
    const Pages printed = PdfPages(output);
    Pages planned;
    for (const PrintPage& page : layout.Pages()) {
        planned.emplace_back();
        for (const PrintRow& row : page.rows) {
            std::string drawn;
            for (const char c : row.text) {
                // The substitution comes before the blank test and Squeezed, so a no-break space
                // counts as the blank the PDF gives back; BytesToUtf8 then yields the UTF-8 that
                // pdftotext writes.
                const char32_t codePoint = ByteToCodePoint(static_cast<unsigned char>(c));
                drawn.push_back(codePoint >= 0x80 && codePoint < 0xA0 ? '?'
                                : codePoint == 0xA0                   ? ' '
                                                                      : c);
            }
            if (!Squeezed(drawn).empty())
                planned.back().push_back(Squeezed(BytesToUtf8(drawn)));
        }
    }
    EXPECT_EQ(printed, planned);
}

TEST_F(PrinterToFile, AUtf8DocumentPrintsItsCharactersOneColumnEach) {
    std::string cyrillic;
    for (int i = 0; i < 150; ++i)
        cyrillic += "\xD0\xB6"; // zhe
    const std::unique_ptr<Document> loaded =
        Load("utf8.txt", "\xD0\xB6 caf\xC3\xA9 \xE2\x82\xAC \xCE\xA9\n" + cyrillic + "\n");
    Document& document = *loaded;
    ASSERT_EQ(document.GetEncoding(), TextEncoding::Utf8);
    EXPECT_EQ(installed.Print(document), std::vector<std::string>{"message: Print job sent"});

    const PageLayout& layout = *installed.printer.Layout();
    const int columns = layout.ColumnsPerRow();
    ASSERT_EQ(layout.Pages().size(), 1u);
    const std::vector<PrintRow>& rows = layout.Pages()[0].rows;
    // The long line wraps after as many characters as the row has columns, not bytes.
    const int wrapped = (150 + columns - 1) / columns;
    // The file ends with a line break, so the document's last line is empty: one row of its own.
    ASSERT_EQ(rows.size(), static_cast<size_t>(2 + wrapped)) << "columns " << columns;
    // Each character is two bytes, so the first row's 2 * columns bytes are exactly columns
    // characters, with none split.
    EXPECT_EQ(rows[1].text, cyrillic.substr(0, static_cast<size_t>(2 * columns)));
    // The printout holds the characters themselves.
    Pages planned(1);
    // Rows of a UTF-8 document already hold UTF-8, so unlike PlannedPages no BytesToUtf8 is
    // applied here.
    for (const PrintRow& row : rows)
        if (!Squeezed(row.text).empty())
            planned[0].push_back(Squeezed(row.text));
    EXPECT_EQ(PdfPages(output), planned);
    EXPECT_EQ(planned[0][0], "\xD0\xB6 caf\xC3\xA9 \xE2\x82\xAC \xCE\xA9");
}

// Records the calls of a job's progress and cancels once it has seen enough lines.
class RecordedProgress : public PrintProgress {
public:
    int stopAfterLines = -1;
    std::vector<std::pair<int, int>> calls;
    int ended = 0;

    bool ContinuePrinting(int linesDone, int lineCount) override {
        calls.emplace_back(linesDone, lineCount);
        // A negative limit never stops the job; otherwise the first call whose linesDone reaches
        // the limit answers false, e.g. with 300, linesDone 299 continues and 300 cancels.
        return stopAfterLines < 0 || linesDone < stopAfterLines;
    }
    void PrintingEnded() override { ++ended; }
};

TEST_F(PrinterToFile, ProgressFollowsTheLinesAndPagesOfALargeJob) {
    RecordedProgress progress;
    installed.printer.SetProgress(&progress);
    const std::unique_ptr<Document> loaded = Load("large.txt", NumberedLines(1000));
    Document& document = *loaded;
    EXPECT_EQ(installed.Print(document), std::vector<std::string>{"message: Print job sent"});

    ASSERT_FALSE(progress.calls.empty());
    const int rows = installed.printer.Layout()->RowsPerPage();
    int previous = 0;
    for (const auto& [linesDone, lineCount] : progress.calls) {
        // 1000 lines plus the empty line after the final break make 1001.
        EXPECT_EQ(lineCount, 1001);
        EXPECT_GT(linesDone, previous);
        // Never more than a page or the call interval between two calls.
        EXPECT_LE(linesDone - previous, std::min(rows + 1, PrintProgress::kLinesBetweenCalls));
        previous = linesDone;
    }
    EXPECT_EQ(progress.ended, 1);
}

TEST_F(PrinterToFile, CancellingWhileLaidOutSendsNothingAndLeavesTheOldFile) {
    WriteTestFile(output, "an older printout");
    RecordedProgress progress;
    progress.stopAfterLines = 300;
    installed.printer.SetProgress(&progress);
    const std::unique_ptr<Document> loaded = Load("large.txt", NumberedLines(1000));
    Document& document = *loaded;
    EXPECT_EQ(installed.Print(document), std::vector<std::string>{"message: Print canceled"});

    // The cancelling call is the last one recorded, so its count is the first at or past 300,
    // still short of the whole document.
    EXPECT_GE(progress.calls.back().first, 300);
    EXPECT_LT(progress.calls.back().first, 1000);
    EXPECT_EQ(progress.ended, 1);
    EXPECT_FALSE(installed.printer.JobInProgress());
    EXPECT_EQ(ReadTestFile(output), "an older printout");
    // Counting the folder's entries catches any temporary file the cancelled job left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              2)
        << "only the document and the old printout; no temporary file stays behind";
}

TEST_F(PrinterToFile, AFileThatCannotBeWrittenIsAnErrorAndNoJobStaysOpen) {
    setenv("SCRIVLET_PRINT_TO_FILE", (folder / "missing/printout.pdf").c_str(), 1);
    const std::unique_ptr<Document> loaded = Load("a.txt", "a\n");
    Document& document = *loaded;
    const std::vector<std::string> messages = installed.Print(document);
    ASSERT_EQ(messages.size(), 1u);
    // rfind from position 0 matches only at the start, so this checks that the message begins with
    // the expected text and allows any detail after it.
    EXPECT_EQ(messages[0].rfind("error: Print error: Could not start print job: cannot write " +
                                    folder / "missing/printout.pdf",
                                0),
              0u)
        << messages[0];
    EXPECT_FALSE(installed.printer.JobInProgress());
}

TEST_F(PrinterToFile, OnlyOneJobAtATime) {
    Printer& printer = installed.printer;
    ASSERT_EQ(printer.BeginPrintJob("/tmp/first", 1, TextEncoding::EightBit), Printer::kOk);
    EXPECT_EQ(printer.BeginPrintJob("/tmp/second", 1, TextEncoding::EightBit),
              Printer::kAlreadyInProgress);
    EXPECT_EQ(printer.PrintErrorText(Printer::kAlreadyInProgress), "Print already in progress");
    printer.CancelPrintJob();
    EXPECT_FALSE(printer.JobInProgress());
    // Cancelling a job that was begun leaves no file at the output path.
    EXPECT_FALSE(std::filesystem::exists(output));
}

struct ChoiceCase {
    const char* name;
    PrinterChoice choice;
    std::vector<std::string> messages;
    bool fileWritten;
};

TEST_F(PrinterToFile, TheChoosersAnswerDecidesTheJob) {
    // Without the file override, the printer asks the chooser set below where to print.
    unsetenv("SCRIVLET_PRINT_TO_FILE");
    const std::string chosenFile = folder / "chosen.pdf";
    const ChoiceCase cases[] = {
        {"closed chooser",
         {PrinterChoice::Kind::Cancelled, {}, {}},
         {"message: Print canceled"},
         false},
        {"nothing to choose from",
         {PrinterChoice::Kind::NoPrinter, {}, {}},
         {"error: Print error: No default printer found"},
         false},
        {"a PDF file",
         {PrinterChoice::Kind::PdfFile, {}, chosenFile},
         {"message: Print job sent"},
         true},
    };
    const std::unique_ptr<Document> loaded = Load("doc.c", "int x;\n");
    Document& document = *loaded;
    for (const ChoiceCase& c : cases) {
        // Removed before each case, so its existence afterwards shows what that case wrote; the
        // PDF case runs last, so its file is still there for the check after the loop.
        std::filesystem::remove(chosenFile);
        std::string suggested;
        installed.printer.SetChooser(
            [&](const std::vector<PrintDestination>& destinations, const std::string& pdfPath) {
                EXPECT_TRUE(destinations.empty()) << "no print server answers";
                suggested = pdfPath;
                return c.choice;
            });
        EXPECT_EQ(installed.Print(document), c.messages) << c.name;
        EXPECT_EQ(suggested, document.GetPath() + ".pdf") << c.name;
        EXPECT_EQ(std::filesystem::exists(chosenFile), c.fileWritten) << c.name;
        EXPECT_FALSE(installed.printer.JobInProgress()) << c.name;
    }
    // The document's empty last line gives no text line, so the file holds just the one line.
    EXPECT_EQ(PdfPages(chosenFile), Pages{{"int x;"}});
}

TEST(PrintErrorName, NamesEveryCode) {
    const std::pair<int, const char*> cases[] = {
        {0, "No error"},
        {1, "Print already in progress"},
        {2, "User canceled"},
        {3, "No default printer found"},
        {4, "Could not create printer device context"},
        {5, "Could not start print job"},
        {6, "Could not start page"},
        {7, "Could not send print job"},
        {8, "No error"},
        {-1, "No error"},
    };
    // Codes outside 0 to 7, such as 8 and -1, get "No error" like code 0.
    for (const auto& [code, name] : cases)
        EXPECT_EQ(Printer::PrintErrorName(code), name) << code;
}

// Prints a small C file and keeps its first page as a picture (build/print-page1.png) to look at.
TEST_F(PrinterToFile, FirstPageOfACFileAsAPicture) {
    const std::string source =
        ReadTestFile(SCRIVLET_SOURCE_DIR "/tests/auxiliary/fixtures/wordcount.c");
    const std::unique_ptr<Document> loaded = Load("wordcount.c", source);
    Document& document = *loaded;
    EXPECT_EQ(installed.Print(document), std::vector<std::string>{"message: Print job sent"});
    const Pages pages = PdfPages(output);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], PlannedPages(*installed.printer.Layout())[0]);

    const std::string picture = SCRIVLET_BINARY_DIR "/print-page1";
    std::filesystem::remove(picture + ".png");
    // pdftoppm renders only page 1 at 100 dpi, and -singlefile leaves the page number out of the
    // name, so the picture lands at picture + ".png"; it was removed beforehand, so the check
    // below sees only this run's file.
    printtest::CommandOutput("pdftoppm -png -r 100 -f 1 -l 1 -singlefile '" + output + "' '" +
                             picture + "'");
    EXPECT_TRUE(std::filesystem::exists(picture + ".png"));
}

} // namespace
