#include "app/CommandLine.h"

#include "app/InstanceHandOver.h"
#include "core/MessageBox.h"
#include "core/StringHelpers.h"

#include <cstdio>
#include <sys/stat.h>
#include <utility>
#include <vector>

const char* const kCommandLineHelp =
    "Usage: scrivlet [options] [filename]\n\nWhen the Scrivlet is launched with a filename "
    "specified, it looks to see\nif there is another instance of the Scrivlet already running. If "
    "there is\na message is sent to the other Scrivlet to tell it to open the specified\nfile.\n\n"
    "Options:\n\t--help\t\tShow this help message.\n\t--new-instance\tDon't attempt to open the "
    "specified file in an\n\t\t\texisting instance of the Scrivlet.\n"
    "\t--no-user-startup\n\t\t\tStart without running user_startup.py (to mend a\n\t\t\tscript "
    "that stops the start).\n";

namespace {

CommandLineOutcome ShowHelp() {
    ShowMessageBox("Scrivlet command line help", kCommandLineHelp, MessageBoxKind::Ok);
    // Also on standard output, where a user who typed the command will look for it.
    std::fputs(kCommandLineHelp, stdout);
    std::fflush(stdout);
    return CommandLineOutcome{};
}

CommandLineOutcome Start(std::vector<std::string> fileNames, bool runUserStartup) {
    CommandLineOutcome outcome{true, std::move(fileNames), kExitCode};
    outcome.runUserStartup = runUserStartup;
    return outcome;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

} // namespace

std::string MakeFullPath(std::string_view name, std::string_view launchDirectory) {
    // Without a known launch directory the name stays relative to wherever we are.
    if ((!name.empty() && name.front() == '/') || launchDirectory.empty())
        return std::string(name);
    std::string path(launchDirectory);
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

CommandLineOutcome ReadCommandLine(int argc, const char* const* argv,
                                   std::string_view launchDirectory) {
    // The shell has already split and unquoted the words; a name with blanks arrives whole.
    std::vector<std::string_view> words;
    for (int i = 1; i < argc; ++i)
        words.emplace_back(argv[i] ? argv[i] : "");
    if (!words.empty() && words.front().empty())
        words.erase(words.begin()); // an empty command line counts as none

    // "--new-instance" and "--no-user-startup" may stand alone or, as the help promises, before a
    // file name, in either order.
    bool newInstance = false;
    bool runUserStartup = true;
    while (!words.empty()) {
        if (EqualsNoCase(words.front(), "--new-instance"))
            newInstance = true;
        else if (EqualsNoCase(words.front(), "--no-user-startup"))
            runUserStartup = false;
        else
            break;
        words.erase(words.begin());
    }
    if (words.empty())
        return Start({}, runUserStartup);
    for (const std::string_view word : words)
        if (word.empty() || word.front() == '-')
            return ShowHelp();

    std::vector<std::string> fullPaths;
    for (const std::string_view argument : words) {
        fullPaths.push_back(MakeFullPath(argument, launchDirectory));
        if (!Exists(fullPaths.back())) {
            const std::string text = "Couldn't find specified file:\n\t" + fullPaths.back() +
                                     "\n\nOriginal command line was:\n\t" + std::string(argument);
            ShowMessageBox("Scrivlet Error", text, MessageBoxKind::Ok);
            return CommandLineOutcome{};
        }
    }

    if (!newInstance) {
        if (const std::optional<int> reply = HandOverToRunningInstance(fullPaths.front())) {
            // The running editor took the first file: it takes the others as well.
            for (size_t i = 1; i < fullPaths.size(); ++i)
                HandOverToRunningInstance(fullPaths[i]);
            return CommandLineOutcome{false, {}, *reply};
        }
    }
    return Start(std::move(fullPaths), runUserStartup);
}
