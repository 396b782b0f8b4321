#pragma once

#include <optional>
#include <string>
#include <string_view>

// The exit code of every run that ends normally, whether it started the editor or not.
constexpr int kExitCode = 18;

extern const char* const kCommandLineHelp;

// What the command line asked for.
struct CommandLineOutcome {
    bool start = false;                  // start this instance (else exit with exitCode)
    std::optional<std::string> fileName; // the full path of the file to open at start-up
    int exitCode = kExitCode;
    bool runUserStartup = true; // false after "--no-user-startup"
};

// Reads the command line: nothing; "--new-instance" and "--no-user-startup" (any case, either
// order), alone or before a file name; a
// file name, made absolute from the launch directory unless it starts with '/'; anything else
// (another option, or more words) shows the help, in a box and on standard output. A file that
// does not exist is reported in a "Scrivlet Error" box. An existing file is first offered to a
// running instance (InstanceHandOver.h) unless "--new-instance" came before it; if an instance
// takes it, this process ends with its reply.
CommandLineOutcome ReadCommandLine(int argc, const char* const* argv,
                                   std::string_view launchDirectory);

// The name as an absolute path: itself when it starts with '/', else the launch directory, '/'
// and the name.
std::string MakeFullPath(std::string_view name, std::string_view launchDirectory);
