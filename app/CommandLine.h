#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The exit code of every run that ends normally, whether it started the editor or not.
constexpr int kExitCode = 18;

extern const char* const kCommandLineHelp;

// What the command line asked for.
struct CommandLineOutcome {
    bool start = false;                 // start this instance (else exit with exitCode)
    std::vector<std::string> fileNames; // full paths of the files to open at start-up, in order
    int exitCode = kExitCode;
    bool runUserStartup = true; // false after "--no-user-startup"
};

// Reads the command line: nothing; "--new-instance" and "--no-user-startup" (any case, either
// order), alone or before the file names; file names (a desktop launcher passes several at
// once), each made absolute from the launch directory unless it starts with '/'; anything else
// (another option among them) shows the help, in a box and on standard output. A file that does
// not exist is reported in a "Scrivlet Error" box and nothing is opened. Existing files are first
// offered to a running instance (InstanceHandOver.h) unless "--new-instance" came before them;
// if an instance takes the first, it is given the others too and this process ends with its
// reply.
CommandLineOutcome ReadCommandLine(int argc, const char* const* argv,
                                   std::string_view launchDirectory);

// The name as an absolute path: itself when it starts with '/', else the launch directory, '/'
// and the name.
std::string MakeFullPath(std::string_view name, std::string_view launchDirectory);
