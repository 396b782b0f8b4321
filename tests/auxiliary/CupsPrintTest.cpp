/*
 * Tests printing through a CUPS scheduler that private-cupsd.sh starts once per suite in a
 * temporary folder, with two queues that write PDF files under output/. Each test points
 * CUPS_SERVER at that server's socket and HOME at a fresh folder, and puts a zenity script from
 * that folder first on PATH. The script records its arguments and answers with the queue written
 * to choice. The tests check the queue list and paper, the printed pages and the job title, and
 * what is reported and left queued when a queue is stopped, refusing, removed or full.
 */
#include "PrintTestSupport.h"

#include "platform/PrintQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using printtest::CommandOutput;
using printtest::InstalledPrinter;
using printtest::PdfInfo;
using printtest::PdfPages;

using Pages = std::vector<std::vector<std::string>>;

// A print server of the test's own (tests/auxiliary/private-cupsd.sh) with two queues whose
// device is a file, and a stand-in for zenity first on PATH that picks the queue named in the
// file "choice" and records how it was asked.
class PrivatePrintServer : public testing::Test {
protected:
    static void SetUpTestSuite() { StartServer(""); }
    // settings: more lines for the server's cupsd.conf, each quoted for the shell.
    static void StartServer(const std::string& settings) {
        // A new folder for each start holds the server's pid file, logs and output.
        s_folder = std::make_unique<TempFolder>();
        const std::string script = SCRIVLET_SOURCE_DIR "/tests/auxiliary/private-cupsd.sh";
        // The answer is the script's output followed by its exit status; the script's errors go to
        // start.log.
        const std::string answer =
            CommandOutput("bash " + script + " " + s_folder->Path() + " " + settings + " 2>" +
                          *s_folder / "start.log; echo $?");
        // The exit status is the last line, with its newline kept: an answer of "sock\n0\n" gives
        // "0\n" here and "sock" below. If the answer is one line, npos + 1 wraps to 0 and the
        // whole answer is taken.
        s_startStatus = answer.substr(answer.find_last_of('\n', answer.size() - 2) + 1);
        s_socket = answer.substr(0, answer.find('\n'));
    }
    static void TearDownTestSuite() {
        // The server is signalled only when its pid file gave a pid.
        const std::string pid = ReadTestFile(*s_folder / "cupsd.pid");
        if (!pid.empty())
            kill(std::stoi(pid), SIGTERM);
        // The server removes its socket when it has gone.
        for (int i = 0; i < 100 && std::filesystem::exists(s_socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The folder is deleted only after the wait, so it is not removed under a running server.
        s_folder.reset();
    }

    void SetUp() override {
        // An exit status beginning with 2 skips every test instead of failing it.
        if (s_startStatus.rfind("2", 0) == 0)
            GTEST_SKIP() << "no CUPS scheduler (cupsd) on this machine: printing through a print "
                            "server is not tested";
        // Any other status but 0 fails the test and shows the script's error log.
        ASSERT_EQ(s_startStatus, "0\n") << ReadTestFile(*s_folder / "start.log");
        printtest::PinPrintFonts();
        unsetenv("SCRIVLET_PRINT_TO_FILE");
        setenv("CUPS_SERVER", s_socket.c_str(), 1);
        // The user's own printer settings (~/.cups) must not choose for the test.
        setenv("HOME", m_home.Path().c_str(), 1);
        // The zenity script writes each argument on its own line into zenity-asked and prints the
        // file choice as the chosen entry.
        m_home.Write("bin/zenity", "#!/bin/sh\n"
                                   "printf '%s\\n' \"$@\" > \"" +
                                       m_home / "zenity-asked" +
                                       "\"\n"
                                       "cat \"" +
                                       m_home / "choice" + "\"\n");
        std::filesystem::permissions(m_home / "bin/zenity", std::filesystem::perms::owner_all);
        // The old PATH is kept for TearDown; an unset PATH counts as empty.
        m_path = getenv("PATH") ? getenv("PATH") : "";
        // A PATH of /usr/bin becomes <home>/bin:/usr/bin, so this zenity is found first.
        setenv("PATH", (m_home / "bin:" + m_path).c_str(), 1);
        Choose("Scrivlet_A4");
    }
    void TearDown() override {
        // An empty m_path also covers a SetUp that skipped before PATH was changed.
        if (!m_path.empty())
            setenv("PATH", m_path.c_str(), 1);
        // A queue that a test stopped or set to refuse jobs is enabled and accepting again for the
        // next test.
        for (const char* queue : {"Scrivlet_A4", "Scrivlet_Letter"}) {
            Admin(std::string("cupsenable ") + queue);
            Admin(std::string("cupsaccept ") + queue);
        }
    }

    void Choose(const std::string& entry) { WriteTestFile(m_home / "choice", entry + "\n"); }

    static std::string Admin(const std::string& command) {
        // CUPS_SERVER on the command line sends the tool to the private server; stderr is merged
        // so a refusal shows in the returned text.
        return CommandOutput("CUPS_SERVER='" + s_socket + "' " + command + " 2>&1");
    }
    // The jobs not yet done.
    static std::string PendingJobs() { return Admin("lpstat -o"); }
    static std::string Output(const std::string& queue) {
        return *s_folder / ("output/" + queue + ".pdf");
    }

    // Waits until the server has printed every job and the queue's file is complete.
    static bool WaitForPrintout(const std::string& queue) {
        // Up to 250 tries 20 ms apart, about five seconds; the %%EOF check waits until the PDF is
        // written to its end.
        for (int i = 0; i < 250; ++i) {
            if (PendingJobs().empty() && std::filesystem::exists(Output(queue)) &&
                ReadTestFile(Output(queue)).find("%%EOF") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::unique_ptr<Document> Load(const std::string& name, const std::string& text) {
        auto document = std::make_unique<Document>();
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value; a failed load still returns the document.
        EXPECT_TRUE(document->Load(m_documents.Write(name, text)));
        return document;
    }

    // FullPrintServer inherits these same statics, so each suite's TearDownTestSuite must stop its
    // server before the next suite starts another.
    static inline std::unique_ptr<TempFolder> s_folder;
    static inline std::string s_startStatus;
    static inline std::string s_socket;
    TempFolder m_home;
    TempFolder m_documents;
    std::string m_path;
    InstalledPrinter installed;
};

std::string NumberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

TEST_F(PrivatePrintServer, TheQueuesAreListedDefaultFirstWithTheirPaper) {
    const std::vector<PrintDestination> destinations = ListPrintDestinations();
    ASSERT_EQ(destinations.size(), 2u);
    EXPECT_EQ(destinations[0].name, "Scrivlet_A4");
    EXPECT_TRUE(destinations[0].isDefault);
    EXPECT_NEAR(destinations[0].paper.width, 595.28, 0.5);
    EXPECT_NEAR(destinations[0].paper.height, 841.89, 0.5);
    EXPECT_EQ(destinations[1].name, "Scrivlet_Letter");
    EXPECT_FALSE(destinations[1].isDefault);
    EXPECT_NEAR(destinations[1].paper.width, 612, 0.5);
    EXPECT_NEAR(destinations[1].paper.height, 792, 0.5);
}

TEST_F(PrivatePrintServer, APrintedDocumentArrivesWithEveryLineOnItsPage) {
    std::filesystem::remove(Output("Scrivlet_A4"));
    const std::unique_ptr<Document> document = Load("numbers.txt", NumberedLines(150));
    EXPECT_EQ(installed.Print(*document), std::vector<std::string>{"message: Print job sent"});
    ASSERT_TRUE(WaitForPrintout("Scrivlet_A4")) << PendingJobs();

    // The chooser listed the queues, the default first, and the PDF file.
    const std::string asked = ReadTestFile(m_home / "zenity-asked");
    EXPECT_NE(asked.find("--list"), std::string::npos);
    EXPECT_LT(asked.find("Scrivlet_A4"), asked.find("Scrivlet_Letter"));
    EXPECT_LT(asked.find("Scrivlet_Letter"), asked.find("Print to PDF file"));

    const int rows = installed.printer.Layout()->RowsPerPage();
    const Pages pages = PdfPages(Output("Scrivlet_A4"));
    // The page count is the ceiling of 151 over the rows per page: with 60 rows, (151 + 59) / 60 =
    // 3 pages.
    ASSERT_EQ(pages.size(), static_cast<size_t>((151 + rows - 1) / rows));
    for (int line = 0; line < 150; ++line) {
        const size_t page = static_cast<size_t>(line / rows);
        const size_t row = static_cast<size_t>(line % rows);
        ASSERT_LT(row, pages[page].size()) << "line " << line + 1;
        EXPECT_EQ(pages[page][row], "line " + std::to_string(line + 1));
    }
    // The paper the queue reports (its A4, rounded to hundredths of a millimetre).
    EXPECT_TRUE(PdfInfo(Output("Scrivlet_A4"), "Page size").ends_with(" pts (A4)"));
    // The job carries the document's full path as its title, as the server's page log shows.
    bool titled = false;
    // The page log is polled for the same five seconds; the spaces on both sides keep a longer
    // path from matching.
    for (int i = 0; i < 250 && !titled; ++i) {
        titled = ReadTestFile(*s_folder / "log/page_log").find(" " + document->GetPath() + " ") !=
                 std::string::npos;
        if (!titled)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(titled) << "no job named " << document->GetPath();
}

TEST_F(PrivatePrintServer, PagesTakeThePaperOfTheChosenQueue) {
    std::filesystem::remove(Output("Scrivlet_Letter"));
    Choose("Scrivlet_Letter");
    const std::unique_ptr<Document> document = Load("short.txt", "one\ntwo\n");
    EXPECT_EQ(installed.Print(*document), std::vector<std::string>{"message: Print job sent"});
    ASSERT_TRUE(WaitForPrintout("Scrivlet_Letter")) << PendingJobs();
    EXPECT_TRUE(PdfInfo(Output("Scrivlet_Letter"), "Page size").ends_with(" pts (letter)"));
    EXPECT_EQ(PdfPages(Output("Scrivlet_Letter")), (Pages{{"one", "two"}}));
}

struct RefusalCase {
    const char* name;
    const char* before; // what the administrator did to the queue
    const char* reason; // what the status bar says after "Print error: "
};

TEST_F(PrivatePrintServer, AQueueThatCannotPrintIsAnErrorAndNoJobStaysBehind) {
    // Each case puts the default queue into a state that refuses the job, and gives the error text
    // expected.
    const RefusalCase cases[] = {
        {"stopped", "cupsdisable Scrivlet_A4",
         "Could not send print job: printer Scrivlet_A4 is stopped"},
        {"refusing jobs", "cupsreject Scrivlet_A4",
         "Could not send print job: printer Scrivlet_A4 is not accepting jobs"},
    };
    const std::unique_ptr<Document> document = Load("a.txt", "a\n");
    for (const RefusalCase& c : cases) {
        Admin(c.before);
        const std::vector<std::string> messages = installed.Print(*document);
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0].rfind(std::string("error: Print error: ") + c.reason, 0), 0u)
            << c.name << ": " << messages[0];
        EXPECT_EQ(PendingJobs(), "") << c.name;
        EXPECT_FALSE(installed.printer.JobInProgress()) << c.name;
        // The queue is restored before the next case, so each case meets only its own refusal.
        Admin("cupsenable Scrivlet_A4");
        Admin("cupsaccept Scrivlet_A4");
    }
}

TEST_F(PrivatePrintServer, AQueueThatWentAwayIsAnError) {
    const std::unique_ptr<Document> document = Load("a.txt", "a\n");
    // The chooser answered with a queue the server does not have: nothing was chosen.
    Choose("Scrivlet_Unknown");
    // An answer that names no known queue is taken as a cancel, not an error.
    EXPECT_EQ(installed.Print(*document), std::vector<std::string>{"message: Print canceled"});

    // A queue that is removed between the choice and the end of the job.
    Admin("lpadmin -p Scrivlet_Gone -E -v file:///dev/null");
    Choose("Scrivlet_Gone");
    Printer& printer = installed.printer;
    // The job is driven step by step, so the queue can be removed after a line is printed but
    // before EndPrintJob sends the job.
    ASSERT_EQ(printer.BeginPrintJob(document->GetPath(), 1, TextEncoding::EightBit), Printer::kOk);
    EXPECT_TRUE(printer.PrintLine("a", 4));
    Admin("lpadmin -x Scrivlet_Gone");
    EXPECT_EQ(printer.EndPrintJob(), Printer::kCouldNotSendJob);
    EXPECT_EQ(printer.PrintErrorText(Printer::kCouldNotSendJob),
              "Could not send print job: printer Scrivlet_Gone not found");
    EXPECT_EQ(PendingJobs(), "");
    EXPECT_FALSE(printer.JobInProgress());
}

// A server that keeps at most one unfinished job per queue, so a job held back fills its spool.
class FullPrintServer : public PrivatePrintServer {
protected:
    // Hides the base suite's start in order to add the cupsd.conf line; the quotes keep it one
    // shell word.
    static void SetUpTestSuite() { StartServer("'MaxJobsPerPrinter 1'"); }
};

TEST_F(FullPrintServer, AFullSpoolIsAnErrorAndLeavesOnlyTheJobsThatWereThere) {
    const std::unique_ptr<Document> document = Load("a.txt", "a\n");
    const std::string held = m_documents.Write("held.pdf", "%PDF-1.4\n%%EOF\n");
    // A job held indefinitely takes the queue's one unfinished-job place, so the next job cannot
    // be created.
    Admin("lp -d Scrivlet_A4 -H indefinite '" + held + "'");
    const std::string before = PendingJobs();
    ASSERT_NE(before, "") << "the held job waits";

    const std::vector<std::string> messages = installed.Print(*document);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("error: Print error: Could not send print job: could not create "
                                "the job: ",
                                0),
              0u)
        << messages[0];
    // Only the held job remains, so the refused print left nothing queued.
    EXPECT_EQ(PendingJobs(), before);
    EXPECT_FALSE(installed.printer.JobInProgress());
    Admin("cancel -a Scrivlet_A4");
}

} // namespace
