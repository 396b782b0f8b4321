#pragma once

#include <string>
#include <string_view>

// The per-user folder: $XDG_CONFIG_HOME/Scrivlet, else $HOME/.config/Scrivlet, with repeated
// slashes collapsed and no trailing slash. Empty when neither variable gives an absolute path.
std::string HomeDirectoryFor(const char* xdgConfigHome, const char* home);

// Finds the per-user folder (falling back on the password database when HOME is unset), creates
// it with any missing parents, and stores it in g_homeDir. Failures are serious errors; after
// them the editor runs on its defaults.
void InitialiseHomeDirectory();

// The shipped data folder for an executable in that directory: "data" beside it, else the
// installed "../share/scrivlet/data"; the first when neither exists (the loaders then report the
// files they miss).
std::string DataDirectoryFor(std::string_view executableDirectory);

// The directory of the running executable (from /proc/self/exe), or empty when unknown.
std::string ExecutableDirectory();

// Stores the data folder of the running executable in g_dataDir.
void InitialiseDataDirectory();

// The current directory, or empty when it cannot be read (it was removed, say).
std::string CurrentDirectory();
