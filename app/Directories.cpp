/*
 * Works out the editor's two folders and stores them in g_homeDir and g_dataDir. The home folder
 * comes from XDG_CONFIG_HOME, else HOME, else the password database entry for the user; it is
 * created when missing and checked afterwards. The data folder is a "data" folder beside the
 * executable, else the installed share path. Every built path has its repeated and trailing
 * slashes tidied.
 */
#include "app/Directories.h"

#include "core/Application.h"
#include "core/ErrorReport.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool IsAbsolute(const char* path) {
    return path && path[0] == '/';
}

// Collapses repeated slashes and drops a trailing one (the root stays "/").
std::string TidySlashes(std::string_view path) {
    std::string tidy;
    for (char c : path) {
        // For example "/a//b/" becomes "/a/b".
        if (c == '/' && !tidy.empty() && tidy.back() == '/')
            continue;
        tidy += c;
    }
    if (tidy.size() > 1 && tidy.back() == '/')
        tidy.pop_back();
    return tidy;
}

bool IsDirectory(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

} // namespace

std::string HomeDirectoryFor(const char* xdgConfigHome, const char* home) {
    // A relative XDG_CONFIG_HOME is invalid by its own rules and is ignored.
    if (IsAbsolute(xdgConfigHome))
        return TidySlashes(std::string(xdgConfigHome) + "/Scrivlet");
    if (IsAbsolute(home))
        return TidySlashes(std::string(home) + "/.config/Scrivlet");
    return {};
}

void InitialiseHomeDirectory() {
    const char* home = std::getenv("HOME");
    // A missing or relative HOME falls back to the user's entry in the password database.
    if (!IsAbsolute(home)) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    g_homeDir = HomeDirectoryFor(std::getenv("XDG_CONFIG_HOME"), home);
    // Empty only when neither location is absolute.
    if (g_homeDir.empty()) {
        SeriousErrorCheck(false,
                          "HOME environment variable not set.\nOn a normal system this is "
                          "set to something like\n/home/<user>\nPlease set it and try again");
        return;
    }
    std::error_code error;
    // The error is not inspected: the IsDirectory check below covers both a folder that already
    // existed and a failed creation.
    fs::create_directories(g_homeDir, error);
    SeriousErrorCheck(IsDirectory(g_homeDir),
                      "Home directory '%s' does not exist and could not be created",
                      g_homeDir.c_str());
}

std::string DataDirectoryFor(std::string_view executableDirectory) {
    const std::string beside = TidySlashes(std::string(executableDirectory) + "/data");
    if (IsDirectory(beside))
        return beside;
    // For example "/usr/bin" gives "/usr/share/scrivlet/data".
    const fs::path installed =
        (fs::path(executableDirectory) / "../share/scrivlet/data").lexically_normal();
    if (IsDirectory(installed.string()))
        return TidySlashes(installed.string());
    // When neither folder exists, the path beside the executable is still returned.
    return beside;
}

std::string ExecutableDirectory() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return executable.parent_path().string();
}

void InitialiseDataDirectory() {
    g_dataDir = DataDirectoryFor(ExecutableDirectory());
}

std::string CurrentDirectory() {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? std::string() : current.string();
}
