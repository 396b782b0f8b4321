#pragma once

#include <string>
#include <vector>

// The desktop's file dialogs, run as a child process (zenity, or kdialog under KDE) whose output
// names the chosen files. Each call blocks until the dialog is closed, so callers run it on a
// thread of their own while the frame loop keeps drawing.
struct FileDialogResult {
    enum class Outcome { Chosen, Cancelled, NoProgram };
    Outcome outcome = Outcome::Cancelled;
    std::vector<std::string> paths; // absolute file-system paths, as the dialog gave them
};

// Several files may be chosen; the dialog starts in the folder when one is given.
FileDialogResult RunFileOpenDialog(const std::string& folder);
// One file; the dialog starts at the proposed path (a folder ending in "/", or a file). An
// existing file is not questioned here: the editor asks before overwriting.
FileDialogResult RunFileSaveDialog(const std::string& proposedPath);
// One folder, titled "Select a folder"; the dialog starts in the given folder.
FileDialogResult RunFolderDialog(const std::string& folder);

// The program the dialogs would run ("zenity", "kdialog"), or empty when neither is on PATH.
std::string FileDialogProgram();
