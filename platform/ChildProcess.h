#pragma once

#include <optional>
#include <string>
#include <vector>

// What a finished child process printed on its standard output, and how it ended.
struct ProcessOutput {
    int exitCode = -1; // -1 when it ended by a signal
    std::string output;
};

// Runs a program found on PATH with its arguments (no shell), its standard input empty and its
// standard error discarded, and waits for it. Nothing when the program could not be started.
std::optional<ProcessOutput> RunProcess(const std::vector<std::string>& arguments);

// True when a program of that name is on PATH.
bool IsProgramOnPath(const std::string& name);
