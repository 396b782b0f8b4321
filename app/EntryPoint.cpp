#include "app/EntryPoint.h"

#include "app/AppMain.h"
#include "app/CommandLine.h"
#include "app/CrashReport.h"
#include "app/Directories.h"
#include "core/Application.h"

int RunEntryPoint(int argc, char** argv) {
    // The per-user folder comes first: the crash report is written into it.
    InitialiseHomeDirectory();
    InstallCrashHandlers(g_homeDir);
    InitialiseDataDirectory();

    // The launch directory stays the current directory, so relative names given to the editor
    // (here and later, in its command line) mean what the user meant; shipped files are found
    // through g_dataDir instead.
    const CommandLineOutcome outcome = ReadCommandLine(argc, argv, CurrentDirectory());
    if (!outcome.start)
        return outcome.exitCode;
    AppMain(outcome.fileName);
    return kExitCode;
}
