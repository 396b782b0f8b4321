#include "ScriptingHarness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Runs the probe in a fresh process and gives everything it printed.
std::string RunProbe(const std::string& dataDir, const std::string& homeDir,
                     const std::string& command, const std::string& argument = "",
                     const std::string& environment = "", bool withStandardError = false) {
    std::string line = environment + " '" + SCRIVLET_SCRIPTING_PROBE + "' '" + dataDir + "' '" +
                       homeDir + "' '" + command + "'";
    if (!argument.empty())
        line += " '" + argument + "'";
    // Standard error carries the developer's diagnostics; only the timing line is looked at.
    FILE* pipe = popen((line + (withStandardError ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (!pipe)
        return "popen failed";
    std::string output;
    std::array<char, 4096> buffer{};
    size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), got);
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        output += "[probe failed]";
    return output;
}

constexpr const char* kData = SCRIVLET_SOURCE_DIR "/data";

TEST(StartupProcessTest, UserStartupFileIsCreatedOnFirstStartAndRunOnTheNext) {
    const TempFolder homeFolder;
    const std::string& home = homeFolder.Path();
    const std::string userFile = home + "/user_startup.py";
    // First start: the file appears, holding only its header, and defines nothing yet.
    EXPECT_EQ(RunProbe(kData, home, "FromUser"), "result=nothing:nothing\n");
    std::ifstream created(userFile);
    ASSERT_TRUE(created.good());
    std::string firstLine;
    std::getline(created, firstLine);
    EXPECT_EQ(firstLine,
              "# This file is executed at startup and can be used to add functions to the");

    std::ofstream(userFile, std::ios::app) << "def FromUser(): return 'user ' + str(41 + 1)\n";
    EXPECT_EQ(RunProbe(kData, home, "FromUser"), "result=value:user 42\n");
}

TEST(StartupProcessTest, BrokenUserFileIsReportedAndTheEditorGoesOn) {
    const TempFolder homeFolder;
    const std::string& home = homeFolder.Path();
    std::ofstream(home + "/user_startup.py") << "def FromUser(:\n";
    const std::string output = RunProbe(kData, home, "NoSuchFunction");
    EXPECT_NE(output.find("SyntaxError"), std::string::npos) << output;
    EXPECT_NE(output.find("result=nothing:nothing\n"), std::string::npos) << output;
}

TEST(StartupProcessTest, MissingShippedScriptIsASeriousErrorAndTheUserFileStillRuns) {
    const TempFolder homeFolder;
    const std::string& home = homeFolder.Path();
    const TempFolder dataFolder;
    const std::string& data = dataFolder.Path();
    std::ofstream(home + "/user_startup.py") << "def FromUser(): return 'still here'\n";
    EXPECT_EQ(RunProbe(data, home, "FromUser"),
              "[box Serious Error] Couldn't open Python startup script '" + data +
                  "/startup.py'\nDo you want to quit?\nresult=value:still here\n");
}

TEST(StartupProcessTest, InterpreterIgnoresPythonVariablesOfTheEnvironment) {
    const TempFolder homeFolder;
    const std::string& home = homeFolder.Path();
    const TempFolder decoyFolder;
    const std::string& decoy = decoyFolder.Path();
    // A module that would shadow the standard library if PYTHONPATH were honoured.
    std::ofstream(decoy + "/json.py") << "raise ImportError('decoy imported')\n";
    std::ofstream(home + "/user_startup.py")
        << "import sys, json\n"
           "def Flags(): return '%d%d%d' % (sys.flags.isolated, sys.flags.no_site, "
           "sys.flags.ignore_environment)\n";
    EXPECT_EQ(RunProbe(kData, home, "Flags", "",
                       "env PYTHONHOME=/nonexistent PYTHONPATH='" + decoy + "' PYTHONSTARTUP=/x"),
              "result=value:111\n");
}

// Started on a worker thread, the interpreter still takes the thread that runs the scripts for its
// main thread: the one that may set signal handlers (script interrupts rely on it) and that
// threading names; and it is configured as when started on that thread.
TEST(StartupProcessTest, InterpreterStartedOnAWorkerBelongsToTheMainThread) {
    const TempFolder homeFolder;
    const std::string& home = homeFolder.Path();
    std::ofstream(home + "/user_startup.py")
        << "import signal, sys, threading\n"
           "def Where():\n"
           "    main = threading.main_thread() is threading.current_thread()\n"
           "    signal.signal(signal.SIGUSR1, lambda number, frame: None)\n"
           "    interrupts = signal.getsignal(signal.SIGINT) is signal.default_int_handler\n"
           "    flags = '%d%d%d' % (sys.flags.isolated, sys.flags.no_site, sys.flags.inspect)\n"
           "    return '%s %s %s %s' % (main, interrupts, flags, sys.getfilesystemencoding())\n";
    const std::string onThisThread = RunProbe(kData, home, "Where");
    EXPECT_EQ(onThisThread.rfind("result=value:True True 111 ", 0), 0u) << onThisThread;
    // The process's locale may change while the worker starts the interpreter (the window's
    // input method changes it for a moment): the interpreter is still configured as it was.
    for (const char* environment :
         {"env SCRIVLET_PROBE_EARLY_START=1", "env SCRIVLET_PROBE_EARLY_START=1 LC_ALL=C.UTF-8",
          "env SCRIVLET_PROBE_EARLY_START=1 SCRIVLET_PROBE_LOCALE_MEANWHILE=C.UTF-8"}) {
        EXPECT_EQ(RunProbe(kData, home, "Where", "", environment), onThisThread) << environment;
    }
}

// The interpreter's start on the worker compiles the shipped startup.py ahead; running that code
// must do all that running the file does: the same definitions, the same __file__ while it runs
// and none after, the same report of an error (its kind, line and source line), the same reading
// of a declared encoding, and a file the compiler cannot take whole run as before.
TEST(StartupProcessTest, AShippedScriptCompiledAheadRunsAsTheFileRuns) {
    struct Case {
        const char* name;
        std::string script;
        const char* expected; // in the output of both starts
    };
    const std::vector<Case> cases = {
        {"definitions and __file__",
         "seen = __file__\n"
         "def Probe(): return seen.rsplit('/', 1)[1] + ' ' + str('__file__' in globals())\n",
         "result=value:startup.py False\n"},
        {"error at run time",
         "def Probe(): return 'defined before the error'\nraise ValueError('shipped')\n",
         "ValueError: shipped"},
        {"error names its line", "def Probe(): return 'kept'\n\n1 / 0\n", "line 3"},
        {"syntax error", "def Probe(:\n    return 1\n", "SyntaxError"},
        {"declared encoding", "# -*- coding: latin-1 -*-\ndef Probe(): return 'caf\xe9'\n",
         "result=value:caf\xc3\xa9\n"},
        {"NUL byte",
         std::string("def Probe(): return 1\nx = 1") + '\0' + "\ndef Probe(): return 2\n",
         "SyntaxError"},
        {"exit", "def Probe(): return 'after exit'\nimport sys\nsys.exit(3)\n", "SystemExit"},
    };
    for (const Case& test : cases) {
        const TempFolder homeFolder;
        const TempFolder dataFolder;
        dataFolder.Write("startup.py", test.script);
        const std::string asFile = RunProbe(dataFolder.Path(), homeFolder.Path(), "Probe");
        const std::string compiledAhead = RunProbe(dataFolder.Path(), homeFolder.Path(), "Probe",
                                                   "", "env SCRIVLET_PROBE_EARLY_START=1");
        EXPECT_NE(asFile.find(test.expected), std::string::npos) << test.name << "\n" << asFile;
        EXPECT_EQ(compiledAhead, asFile) << test.name;
    }
}

// The compile is not made again: a script changed after the interpreter's start runs as it was.
TEST(StartupProcessTest, TheShippedScriptIsCompiledOnTheInterpreterStartsThread) {
    const TempFolder homeFolder;
    const TempFolder dataFolder;
    dataFolder.Write("startup.py", "def Probe(): return 'compiled ahead'\n");
    const std::string rewrite = "SCRIVLET_PROBE_REWRITE_STARTUP=\"def Probe(): return 'again'\"";
    EXPECT_EQ(RunProbe(dataFolder.Path(), homeFolder.Path(), "Probe", "",
                       "env SCRIVLET_PROBE_EARLY_START=1 " + rewrite),
              "result=value:compiled ahead\n");
    // Without the early start the file is compiled where it runs.
    EXPECT_EQ(RunProbe(dataFolder.Path(), homeFolder.Path(), "Probe", "", "env " + rewrite),
              "result=value:again\n");
}

TEST(StartupProcessTest, StartUpReportsItsDuration) {
    const TempFolder homeFolder;
    const std::string& home = homeFolder.Path();
    const std::string output = RunProbe(kData, home, "NoSuchFunction", "", "", true);
    EXPECT_TRUE(std::regex_search(output, std::regex("(^|\n)Python startup time \\d+\\.\\d\\d\n")))
        << output;
}

} // namespace
