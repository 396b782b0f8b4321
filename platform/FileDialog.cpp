/*
 * Runs an external file dialog and turns its output into paths. FileDialogProgram chooses between
 * kdialog and zenity by searching PATH. Each Run*Dialog builds that program's arguments. Run
 * spawns it through RunCapturing, maps its exit status to an outcome, and splits its output into
 * one path a line.
 */
#include "platform/FileDialog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool IsExecutableOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    std::string_view rest(path);
    // An empty entry, including one left by a trailing colon, stands for the current folder; an
    // unset PATH finds nothing.
    while (true) {
        const size_t colon = rest.find(':');
        std::string folder(rest.substr(0, colon));
        if (folder.empty())
            folder = ".";
        const std::string candidate = folder + "/" + program;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos)
            return false;
        rest.remove_prefix(colon + 1);
    }
}

bool UnderKde() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    // Matches anywhere in the variable, so a list of several desktop names that contains KDE also
    // counts.
    return desktop != nullptr && std::strstr(desktop, "KDE") != nullptr;
}

// Runs the program with the arguments, its standard input from /dev/null, and collects its
// standard output. The exit status is -1 when it could not be started or did not exit normally.
int RunCapturing(const std::vector<std::string>& arguments, std::string& output) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is redirected, but standard error is left as the parent's.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return -1;
    }
    char buffer[4096];
    while (true) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0)
            output.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    int status = 0;
    // A waitpid failure other than an interrupt gives -1, as do a failed spawn and a signal, so
    // Run reports all of these as NoProgram.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

FileDialogResult Run(const std::vector<std::string>& arguments) {
    FileDialogResult result;
    std::string output;
    const int status = RunCapturing(arguments, output);
    // Exit status 0 means the dialog returned a choice; any positive status is taken as a cancel.
    if (status != 0) {
        result.outcome = status < 0 ? FileDialogResult::Outcome::NoProgram
                                    : FileDialogResult::Outcome::Cancelled;
        return result;
    }
    // One path a line; the final line feed ends the last one.
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        // Empty lines are skipped: "a\n\nb\n" yields a and b. Output with no line at all counts as
        // Cancelled even after exit 0.
        if (end > start)
            result.paths.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    result.outcome = result.paths.empty() ? FileDialogResult::Outcome::Cancelled
                                          : FileDialogResult::Outcome::Chosen;
    return result;
}

std::string FolderWithSlash(const std::string& folder) {
    // "/home/a" becomes "/home/a/"; an empty folder stays empty, so no bare "/" is produced.
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + "/";
}

} // namespace

std::string FileDialogProgram() {
    // kdialog is preferred only under KDE; elsewhere zenity comes first and kdialog is the
    // fallback.
    if (UnderKde() && IsExecutableOnPath("kdialog"))
        return "kdialog";
    if (IsExecutableOnPath("zenity"))
        return "zenity";
    if (IsExecutableOnPath("kdialog"))
        return "kdialog";
    return {};
}

FileDialogResult RunFileOpenDialog(const std::string& folder) {
    const std::string program = FileDialogProgram();
    if (program.empty())
        return {FileDialogResult::Outcome::NoProgram, {}};
    // kdialog is always given a start path, "." when none is known. --separate-output makes it
    // print one path a line, as Run expects.
    if (program == "kdialog")
        return Run({program, "--title", "Open", "--getopenfilename",
                    folder.empty() ? std::string(".") : folder, "--multiple", "--separate-output"});
    // The separator is a real line feed character, so several chosen files also come out one a
    // line.
    std::vector<std::string> arguments = {program, "--file-selection", "--multiple",
                                          "--separator=\n", "--title=Open"};
    if (!folder.empty())
        arguments.push_back("--filename=" + FolderWithSlash(folder));
    return Run(arguments);
}

FileDialogResult RunFileSaveDialog(const std::string& proposedPath) {
    const std::string program = FileDialogProgram();
    if (program.empty())
        return {FileDialogResult::Outcome::NoProgram, {}};
    if (program == "kdialog")
        return Run({program, "--title", "Save As", "--getsavefilename",
                    proposedPath.empty() ? std::string(".") : proposedPath});
    std::vector<std::string> arguments = {program, "--file-selection", "--save", "--title=Save As"};
    // The proposed path goes in unchanged, since it may name a file rather than a folder.
    if (!proposedPath.empty())
        arguments.push_back("--filename=" + proposedPath);
    return Run(arguments);
}

FileDialogResult RunFolderDialog(const std::string& folder) {
    const std::string program = FileDialogProgram();
    if (program.empty())
        return {FileDialogResult::Outcome::NoProgram, {}};
    if (program == "kdialog")
        return Run({program, "--title", "Select a folder", "--getexistingdirectory",
                    folder.empty() ? std::string(".") : folder});
    std::vector<std::string> arguments = {program, "--file-selection", "--directory",
                                          "--title=Select a folder"};
    if (!folder.empty())
        arguments.push_back("--filename=" + FolderWithSlash(folder));
    return Run(arguments);
}
