#include "app/EntryPoint.h"

#include "app/AppMain.h"
#include "app/CommandLine.h"
#include "app/CrashReport.h"
#include "app/Directories.h"
#include "app/InstanceHandOver.h"
#include "core/Application.h"
#include "platform/PlatformMessageBox.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "scripting/ScriptInterrupt.h"

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// The process exit code when the window could not be opened.
constexpr int kNoWindowExitCode = 1;
// The process exit code when the running editor did not answer a hand-over.
constexpr int kUnansweredHandOverExitCode = 1;

} // namespace

int RunEntryPoint(int argc, char** argv) {
    // The editor talks to child processes and peers through pipes and sockets; one that goes away
    // must give a write error, never end the editor with unsaved documents.
    std::signal(SIGPIPE, SIG_IGN);
    // SIGINT, SIGTERM and SIGHUP end the editor in order, first stopping a script that runs.
    InstallTerminationSignalHandlers(InterruptRunningScript);
    // Boxes go to the desktop from the start (standard error when there is none to show them on);
    // they belong to the main window once it exists.
    InstallPlatformMessageBox();
    // The per-user folder comes first: the crash report is written into it.
    InitialiseHomeDirectory();
    InstallCrashHandlers(g_homeDir);
    InitialiseDataDirectory();

    // The launch directory stays the current directory, so relative names given to the editor
    // (here and later, in its command line) mean what the user meant; shipped files are found
    // through g_dataDir instead.
    // A launch with a file offers it to the editor already running on this display.
    // One that does not answer in time is reported and this launch ends with exit code 1.
    SetInstanceHandOver([](const std::string& fullPath) -> std::optional<int> {
        std::string error;
        const std::optional<int> reply = ForwardToRunningInstance(fullPath, error);
        if (error.empty())
            return reply;
        std::fprintf(stderr, "%s\n", error.c_str());
        return kUnansweredHandOverExitCode;
    });
    const CommandLineOutcome outcome = ReadCommandLine(argc, argv, CurrentDirectory());
    if (!outcome.start)
        return outcome.exitCode;
    if (!AppMain(outcome.fileNames, outcome.runUserStartup))
        return kNoWindowExitCode;
    return kExitCode;
}
