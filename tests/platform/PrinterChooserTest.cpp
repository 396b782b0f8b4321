/*
 * Checks that ChoosePrinter turns the answers of a zenity list and save dialog into a
 * PrinterChoice, and what it picks when zenity cannot be found; it also checks RunProcess and
 * IsProgramOnPath. The FakeZenity fixture puts a shell script named zenity first on PATH for each
 * test and restores PATH afterwards, so every ChoosePrinter call in those tests runs that script.
 * Answer writes the replies the script reads, and the script appends its arguments, one per line,
 * to the file "asked" for the tests to inspect.
 */
#include "platform/PrinterChooser.h"
#include "platform/ChildProcess.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A stand-in for zenity first on PATH: its list answers with the file "list" (exit code in
// "list-exit"), its save dialog with "save" (exit code in "save-exit"); it records its arguments.
class FakeZenity : public testing::Test {
protected:
    void SetUp() override {
        // The script appends each argument on its own line to "asked", then replies by its first
        // argument: --list prints the file "list" and exits with the number in "list-exit",
        // anything else prints "save" and exits with the number in "save-exit".
        const std::string script =
            "#!/bin/sh\n"
            "dir='" +
            folder.Path() +
            "'\n"
            "printf '%s\\n' \"$@\" >> \"$dir/asked\"\n"
            "case \"$1\" in\n"
            "  --list) cat \"$dir/list\"; exit $(cat \"$dir/list-exit\") ;;\n"
            "  *) cat \"$dir/save\"; exit $(cat \"$dir/save-exit\") ;;\n"
            "esac\n";
        folder.Write("bin/zenity", script);
        // Without the owner's execute bit the script could not be run from PATH.
        std::filesystem::permissions(folder / "bin/zenity", std::filesystem::perms::owner_all);
        // An unset PATH is kept as empty so TearDown still has something to restore.
        m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The folder's bin directory comes before the old PATH, so this script is found ahead of
        // any installed zenity.
        setenv("PATH", (folder / "bin:" + m_path).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", m_path.c_str(), 1); }

    // Sets what the next ChoosePrinter call gets from both dialogs; the loop below calls it once
    // per case to replace the previous answers.
    void Answer(const std::string& list, int listExit, const std::string& save, int saveExit) {
        folder.Write("list", list);
        folder.Write("list-exit", std::to_string(listExit));
        folder.Write("save", save);
        folder.Write("save-exit", std::to_string(saveExit));
    }

    TempFolder folder;
    std::string m_path;
};

// Office is the default queue and has a description; Plotter is not the default and has none.
const std::vector<PrintDestination> kQueues = {
    {"Office", "Second floor", true, A4Paper()},
    {"Plotter", "", false, A4Paper()},
};

struct ChooserCase {
    const char* name;
    std::string list;
    int listExit;
    std::string save;
    int saveExit;
    PrinterChoice::Kind kind;
    std::string printer;
    std::string pdfPath;
};

// Trailing newlines in the dialog output are not part of the result: "/home/u/out.pdf\n" yields
// "/home/u/out.pdf". A non-zero exit from either dialog, or a list answer that names no queue,
// gives Cancelled.
TEST_F(FakeZenity, TheAnswerBecomesTheChoice) {
    const ChooserCase cases[] = {
        {"a queue", "Plotter\n", 0, "", 0, PrinterChoice::Kind::Printer, "Plotter", ""},
        {"a PDF file", "Print to PDF file\n", 0, "/home/u/out.pdf\n", 0,
         PrinterChoice::Kind::PdfFile, "", "/home/u/out.pdf"},
        {"the list closed", "", 1, "", 0, PrinterChoice::Kind::Cancelled, "", ""},
        {"the save dialog closed", "Print to PDF file\n", 0, "", 1, PrinterChoice::Kind::Cancelled,
         "", ""},
        {"a name that is no queue", "Elsewhere\n", 0, "", 0, PrinterChoice::Kind::Cancelled, "",
         ""},
    };
    for (const ChooserCase& c : cases) {
        Answer(c.list, c.listExit, c.save, c.saveExit);
        const PrinterChoice choice = ChoosePrinter(kQueues, "/src/main.c.pdf");
        EXPECT_EQ(choice.kind, c.kind) << c.name;
        EXPECT_EQ(choice.printer, c.printer) << c.name;
        EXPECT_EQ(choice.pdfPath, c.pdfPath) << c.name;
    }
}

TEST_F(FakeZenity, TheListShowsTheQueuesDefaultFirstThenThePdfFile) {
    Answer("Print to PDF file\n", 0, "/tmp/x.pdf\n", 0);
    ChoosePrinter(kQueues, "/src/main.c.pdf");
    // Each argument is one line, so searching with a leading newline matches whole lines only. The
    // default queue's description gets " (default)" after it, and the save dialog receives the
    // suggested file as --filename=.
    const std::string asked = ReadTestFile(folder / "asked");
    const size_t office = asked.find("\nOffice\nSecond floor (default)\n");
    const size_t plotter = asked.find("\nPlotter\n");
    const size_t pdf = asked.find("\nPrint to PDF file\n");
    EXPECT_NE(office, std::string::npos) << asked;
    EXPECT_LT(office, plotter);
    EXPECT_LT(plotter, pdf);
    EXPECT_NE(asked.find("--filename=/src/main.c.pdf\n"), std::string::npos) << asked;
}

// PATH names only an empty folder, so no zenity is found, and PATH is restored before the checks.
// With no dialog the default queue is taken; a list without a default, or an empty list, gives
// NoPrinter.
TEST(PrinterChooserWithoutZenity, TakesTheDefaultQueueOrHasNone) {
    TempFolder empty;
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", empty.Path().c_str(), 1);
    const PrinterChoice withDefault = ChoosePrinter(kQueues, "/x.pdf");
    const PrinterChoice withoutDefault =
        ChoosePrinter({{"Plotter", "", false, A4Paper()}}, "/x.pdf");
    const PrinterChoice withNone = ChoosePrinter({}, "/x.pdf");
    setenv("PATH", path.c_str(), 1);

    EXPECT_EQ(withDefault.kind, PrinterChoice::Kind::Printer);
    EXPECT_EQ(withDefault.printer, "Office");
    EXPECT_EQ(withoutDefault.kind, PrinterChoice::Kind::NoPrinter);
    EXPECT_EQ(withNone.kind, PrinterChoice::Kind::NoPrinter);
}

TEST(RunProcess, GivesTheOutputAndExitCode) {
    // The program's own exit code, 3, comes back together with its output.
    const std::optional<ProcessOutput> echo = RunProcess({"sh", "-c", "printf 'a b\\n'; exit 3"});
    ASSERT_TRUE(echo.has_value());
    EXPECT_EQ(echo->output, "a b\n");
    EXPECT_EQ(echo->exitCode, 3);
    // Arguments reach the program as they are, without a shell in between.
    const std::optional<ProcessOutput> quoted = RunProcess({"printf", "%s|", "it's", "$HOME"});
    ASSERT_TRUE(quoted.has_value());
    EXPECT_EQ(quoted->output, "it's|$HOME|");
    // A program that cannot be started gives no result at all rather than an exit code.
    EXPECT_FALSE(RunProcess({"scrivlet-no-such-program"}).has_value());
    EXPECT_FALSE(IsProgramOnPath("scrivlet-no-such-program"));
    EXPECT_TRUE(IsProgramOnPath("sh"));
}

} // namespace
