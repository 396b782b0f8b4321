// The entry point as the user meets it: the built program, run with a private configuration folder.

#include "app/CommandLine.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program from launchFolder with XDG_CONFIG_HOME set to configHome, headless (SDL's
// offscreen video driver) and with its own single-instance folder. An editor that starts runs
// until closed: once it reports its start-up time it is sent SIGTERM, which closes the window as
// the close button would.
ProgramRun RunScrivlet(const std::vector<std::string>& words, const std::string& launchFolder,
                       const std::string& configHome, const std::string& outputFolder,
                       bool withDisplay = true) {
    const std::string outPath = outputFolder + "/stdout";
    const std::string errPath = outputFolder + "/stderr";
    // A previous run's output must not be taken for this one's.
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(launchFolder.c_str()) != 0 || !freopen(outPath.c_str(), "w", stdout) ||
            !freopen(errPath.c_str(), "w", stderr))
            _exit(127);
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", outputFolder.c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (withDisplay)
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        std::vector<char*> argv;
        std::string program = SCRIVLET_BINARY_DIR "/scrivlet";
        argv.push_back(program.data());
        for (const std::string& word : words)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(126);
    }
    int status = 0;
    bool closed = false;
    for (int i = 0; i < 3000 && waitpid(child, &status, WNOHANG) == 0; ++i) {
        if (!closed && ReadTestFile(errPath).find("StartTime was") != std::string::npos) {
            kill(child, SIGTERM);
            closed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
    run.out = ReadTestFile(outPath);
    run.err = ReadTestFile(errPath);
    return run;
}

class EntryPointTest : public ::testing::Test {
protected:
    ProgramRun Launch(const std::vector<std::string>& words) {
        return RunScrivlet(words, launch.Path(), config / "cfg", output.Path());
    }
    TempFolder launch;
    TempFolder config;
    TempFolder output;
};

TEST_F(EntryPointTest, OptionsOtherThanNewInstanceShowTheHelpAndExitWith18) {
    for (const char* option : {"--help", "-x", "--HELP"}) {
        SCOPED_TRACE(option);
        const ProgramRun run = Launch({option});
        EXPECT_EQ(run.exitCode, 18);
        EXPECT_EQ(run.out, kCommandLineHelp);
        EXPECT_NE(run.err.find("Scrivlet command line help"), std::string::npos);
        EXPECT_EQ(run.err.find("StartTime was"), std::string::npos);
    }
}

TEST_F(EntryPointTest, NewInstanceInAnyCaseStartsAndEnds) {
    for (const char* option : {"--NEW-INSTANCE", "--new-instance"}) {
        SCOPED_TRACE(option);
        const ProgramRun run = Launch({option});
        EXPECT_EQ(run.exitCode, 18);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(std::regex_search(run.err, std::regex("StartTime was [0-9]+\\.[0-9]{3}\n")))
            << run.err;
    }
    // The per-user folder was made on the way.
    EXPECT_TRUE(std::filesystem::is_directory(config / "cfg/Scrivlet"));
}

TEST_F(EntryPointTest, ExistingRelativeFileStarts) {
    WriteTestFile(launch / "notes.txt", "text\n");
    const ProgramRun run = Launch({"notes.txt"});
    EXPECT_EQ(run.exitCode, 18);
    EXPECT_NE(run.err.find("StartTime was "), std::string::npos) << run.err;
}

TEST_F(EntryPointTest, MissingFileIsReportedFromTheLaunchFolderAndNothingStarts) {
    const ProgramRun run = Launch({"missing.txt"});
    EXPECT_EQ(run.exitCode, 18);
    EXPECT_NE(run.err.find("Scrivlet Error"), std::string::npos);
    EXPECT_NE(run.err.find("Couldn't find specified file:\n\t" + (launch / "missing.txt") +
                           "\n\nOriginal command line was:\n\tmissing.txt"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("StartTime was"), std::string::npos);
}

TEST_F(EntryPointTest, UncreatableHomeFolderIsReportedAndTheEditorStillRuns) {
    WriteTestFile(config / "blocker", "");
    const ProgramRun run =
        RunScrivlet({"--new-instance"}, launch.Path(), config / "blocker", output.Path());
    EXPECT_EQ(run.exitCode, 18);
    EXPECT_NE(run.err.find("Home directory '" + (config / "blocker/Scrivlet") +
                           "' does not exist and could not be created"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("StartTime was "), std::string::npos);
}

TEST_F(EntryPointTest, TheFirstStartMakesTheUserKeyFileAndLaterStartsReadIt) {
    const std::string userKeys = config / "cfg/Scrivlet/user_keys_config.txt";
    ProgramRun run = Launch({"--new-instance"});
    EXPECT_EQ(run.exitCode, 18);
    EXPECT_EQ(ReadTestFile(userKeys),
              "# This file can be used to define extra keyboard shortcuts, or to remove\n"
              "# standard ones. For examples of how to define keyboard shortcuts see the\n"
              "# main config_keys.txt file in the Scrivlet's data directory.\n");
    // The shipped key map loads without a word.
    EXPECT_EQ(run.err.find("Keyboard shortcut"), std::string::npos) << run.err;

    WriteTestFile(userKeys, "key=F12 object=GuiManager command=About focus=global\n"
                            "key=Ctrl+Hyper+A object=GuiManager command=About\n");
    run = Launch({"--new-instance"});
    EXPECT_EQ(run.exitCode, 18);
    EXPECT_NE(
        run.err.find("Keyboard shortcut - invalid key spec\nIn file '" + userKeys + "'\nAt line 2"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("StartTime was "), std::string::npos);
}

TEST_F(EntryPointTest, WithoutADisplayTheEditorSaysSoInOneLineAndFails) {
    const ProgramRun run =
        RunScrivlet({"--new-instance"}, launch.Path(), config / "cfg", output.Path(), false);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.find("Couldn't open the window: no display"), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

} // namespace
