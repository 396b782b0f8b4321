/*
 * Checks ReadCommandLine as the editor's start-up sees it. The fixture swaps the message box and
 * the instance hand-over for recorders: boxes collects each shown box as "title|text", and
 * handedOver collects each path offered to a running instance. That instance's reply is
 * runningInstanceReply, and no reply means no instance took the path. Read builds a C-style
 * argument list, runs the reader with the temporary folder as launch folder and keeps what it
 * printed, so each test can compare outcome, boxes, hand-overs and printed text.
 */
#include "app/CommandLine.h"
#include "app/InstanceHandOver.h"
#include "core/MessageBox.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteTestFile(folder / "notes.txt", "x");
        WriteTestFile(folder / "with blank.txt", "x");
        SetMessageBoxFunction(
            [this](std::string_view title, std::string_view text, MessageBoxKind kind) {
                // Every box on these paths is a plain notice; one that asks a question fails the
                // test.
                EXPECT_EQ(kind, MessageBoxKind::Ok);
                boxes.push_back(std::string(title) + "|" + std::string(text));
                return MessageBoxAnswer::Ok;
            });
        SetInstanceHandOver([this](const std::string& path) {
            handedOver.push_back(path);
            return runningInstanceReply;
        });
    }
    // Both hooks capture this, so they are cleared before the fixture goes away.
    void TearDown() override {
        SetMessageBoxFunction({});
        SetInstanceHandOver({});
    }

    CommandLineOutcome Read(std::vector<std::string> words) {
        // argv[0] is the program name; the words follow, and the terminating null is not counted
        // in argc.
        std::vector<const char*> argv{"scrivlet"};
        for (const std::string& word : words)
            argv.push_back(word.c_str());
        argv.push_back(nullptr);
        ::testing::internal::CaptureStdout();
        CommandLineOutcome outcome =
            ReadCommandLine(static_cast<int>(argv.size() - 1), argv.data(), folder.Path());
        printed = ::testing::internal::GetCapturedStdout();
        return outcome;
    }

    TempFolder folder;
    std::vector<std::string> boxes;
    std::vector<std::string> handedOver;
    std::optional<int> runningInstanceReply;
    std::string printed;
};

// An empty word counts as no word, and the option is matched without regard to case.
TEST_F(CommandLineTest, StartsWithoutAFileForNothingOrNewInstance) {
    for (const auto& words : std::vector<std::vector<std::string>>{
             {}, {""}, {"--new-instance"}, {"--NEW-INSTANCE"}, {"--New-Instance"}}) {
        SCOPED_TRACE(words.empty() ? "(none)" : words[0]);
        const CommandLineOutcome outcome = Read(words);
        EXPECT_TRUE(outcome.start);
        EXPECT_TRUE(outcome.fileNames.empty());
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(handedOver.empty());
    EXPECT_TRUE(printed.empty());
}

// Anything else starting with "-" shows the help in a box and on standard output, even after a
// valid file name. This includes a lone "-" and a word that only begins like --new-instance.
TEST_F(CommandLineTest, AnyOtherOptionShowsTheHelpAndEndsWith18) {
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"--help"}, {"-x"}, {"-"}, {"--new-instance-please"}, {"notes.txt", "--help"}}) {
        SCOPED_TRACE(words[0]);
        boxes.clear();
        const CommandLineOutcome outcome = Read(words);
        EXPECT_FALSE(outcome.start);
        EXPECT_EQ(outcome.exitCode, 18);
        EXPECT_EQ(boxes, std::vector<std::string>{std::string("Scrivlet command line help|") +
                                                  kCommandLineHelp});
        EXPECT_EQ(printed, kCommandLineHelp);
    }
    EXPECT_TRUE(handedOver.empty());
}

// Names are joined to the launch folder; an absolute name, even "/", stays as it is, and a blank
// inside a name is kept.
TEST_F(CommandLineTest, RelativeNamesAreMadeAbsoluteFromTheLaunchFolder) {
    struct {
        std::vector<std::string> words;
        std::string expectedPath;
    } const cases[] = {
        {{"notes.txt"}, folder / "notes.txt"},
        {{"with blank.txt"}, folder / "with blank.txt"},
        {{folder / "notes.txt"}, folder / "notes.txt"},
        {{"/"}, "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0]);
        handedOver.clear();
        const CommandLineOutcome outcome = Read(c.words);
        EXPECT_TRUE(outcome.start);
        EXPECT_EQ(outcome.fileNames, std::vector<std::string>{c.expectedPath});
        // Offered to a running instance first; none took it.
        EXPECT_EQ(handedOver, std::vector<std::string>{c.expectedPath});
    }
    EXPECT_TRUE(boxes.empty());
}

// A desktop launcher passes all the files chosen in one launch.
TEST_F(CommandLineTest, SeveralFilesAreOpenedInOrderOrAllHandedOver) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::optional<int> reply; // of a running instance
        bool start;
        std::vector<std::string> opened;
        std::vector<std::string> handedOver;
        int boxes;
    };
    const std::string notes = folder / "notes.txt";
    const std::string blank = folder / "with blank.txt";
    // With no reply the first hand-over fails, so no later file is offered and all are opened here
    // in order. With a reply every file goes to the running editor and nothing starts here. A
    // missing file stops everything before any hand-over, with one box.
    const std::vector<Case> cases = {
        {"two files, no running editor",
         {"notes.txt", "with blank.txt"},
         {},
         true,
         {notes, blank},
         {notes},
         0},
        {"two files, a running editor takes both",
         {"notes.txt", "with blank.txt"},
         0,
         false,
         {},
         {notes, blank},
         0},
        {"a new instance opens both here",
         {"--new-instance", "with blank.txt", "notes.txt"},
         0,
         true,
         {blank, notes},
         {},
         0},
        {"the second file is missing", {"notes.txt", "missing.txt"}, 0, false, {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        handedOver.clear();
        runningInstanceReply = c.reply;
        const CommandLineOutcome outcome = Read(c.words);
        EXPECT_EQ(outcome.start, c.start);
        EXPECT_EQ(outcome.fileNames, c.opened);
        EXPECT_EQ(handedOver, c.handedOver);
        EXPECT_EQ(static_cast<int>(boxes.size()), c.boxes);
    }
}

// A running instance that takes the file ends this launch, and its reply, here 0, becomes the exit
// code.
TEST_F(CommandLineTest, RunningInstanceTakesTheFileAndItsReplyIsTheExitCode) {
    runningInstanceReply = 0;
    const CommandLineOutcome outcome = Read({"notes.txt"});
    EXPECT_FALSE(outcome.start);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(handedOver, std::vector<std::string>{folder / "notes.txt"});
}

// --new-instance skips the hand-over even though an instance would take the file.
TEST_F(CommandLineTest, NewInstanceBeforeAFileOpensItHereWithoutHandingItOver) {
    runningInstanceReply = 0;
    const CommandLineOutcome outcome = Read({"--NEW-INSTANCE", "notes.txt"});
    EXPECT_TRUE(outcome.start);
    EXPECT_EQ(outcome.fileNames, std::vector<std::string>{folder / "notes.txt"});
    EXPECT_TRUE(handedOver.empty());
}

// --no-user-startup, in any case and before or after --new-instance, clears runUserStartup. It
// does not stop a file from being handed over; only --new-instance does that.
TEST_F(CommandLineTest, NoUserStartupIsReadBeforeAFileInEitherOrder) {
    struct Case {
        std::vector<std::string> words;
        bool runUserStartup;
        bool handedOver;
    };
    const std::vector<Case> cases = {
        {{}, true, false},
        {{"--no-user-startup"}, false, false},
        {{"--NO-USER-STARTUP"}, false, false},
        {{"--no-user-startup", "--new-instance"}, false, false},
        {{"--new-instance", "--no-user-startup", "notes.txt"}, false, false},
        {{"--no-user-startup", "notes.txt"}, false, true},
        {{"notes.txt"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        handedOver.clear();
        const CommandLineOutcome outcome = Read(c.words);
        EXPECT_TRUE(outcome.start);
        EXPECT_EQ(outcome.runUserStartup, c.runUserStartup);
        EXPECT_EQ(!handedOver.empty(), c.handedOver);
    }
    EXPECT_TRUE(boxes.empty());
    // The help text has to name the option.
    EXPECT_NE(std::string(kCommandLineHelp).find("--no-user-startup"), std::string::npos);
}

// Files are checked before the hand-over, so a missing one is never offered; the box gives the
// full path and the words as typed.
TEST_F(CommandLineTest, MissingFileIsReportedAndNothingIsHandedOver) {
    runningInstanceReply = 0;
    const CommandLineOutcome outcome = Read({"missing.txt"});
    EXPECT_FALSE(outcome.start);
    EXPECT_EQ(outcome.exitCode, 18);
    EXPECT_TRUE(handedOver.empty());
    EXPECT_EQ(boxes, std::vector<std::string>{"Scrivlet Error|Couldn't find specified file:\n\t" +
                                              (folder / "missing.txt") +
                                              "\n\nOriginal command line was:\n\tmissing.txt"});
}

// A base with or without a trailing slash gives one separator; an absolute name ignores the base,
// and an empty base leaves the name as given.
TEST(MakeFullPathTest, JoinsOnlyRelativeNames) {
    EXPECT_EQ(MakeFullPath("a.txt", "/home/u"), "/home/u/a.txt");
    EXPECT_EQ(MakeFullPath("a.txt", "/"), "/a.txt");
    EXPECT_EQ(MakeFullPath("sub/a.txt", "/home/u/"), "/home/u/sub/a.txt");
    EXPECT_EQ(MakeFullPath("/etc/x", "/home/u"), "/etc/x");
    EXPECT_EQ(MakeFullPath("a.txt", ""), "a.txt");
}

} // namespace
