#pragma once

#include "platform/FileDialog.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What the document manager asked a file dialog for, kept with the answer so that the answer goes
// to the document it was asked for, whatever happened in the editor meanwhile.
struct FileDialogRequest {
    enum class Kind { Open, SaveAs, SaveACopy, Folder };
    // What waits for a save dialog: nothing, the exit (asked again once the file is saved), or the
    // closing of the document.
    enum class Then { Nothing, Exit, Close };

    Kind kind = Kind::Open;
    uint64_t documentId = 0; // the document a save dialog is for
    std::string start; // the folder (open, folder) or proposed path (save) the dialog starts at
    Then then = Then::Nothing;
};

struct FileDialogAnswer {
    FileDialogRequest request;
    FileDialogResult result;
};

// The dialogs of the document manager, each on a thread of its own running the desktop's dialog
// program. Answers are collected under a lock and taken by the main thread once a frame; each
// answer wakes the frame loop. Several dialogs may be open at once. The threads share only the
// answer list with the manager, so a thread still waiting for its dialog when the manager is gone
// finds the list alive and its answer is dropped with it.
class FileDialogs {
public:
    using Runner = FileDialogResult (*)(const FileDialogRequest&);

    FileDialogs();
    // Starts the dialog; returns at once.
    void Start(FileDialogRequest request);
    // The answers that have arrived, oldest first; the list is empty afterwards.
    std::vector<FileDialogAnswer> TakeAnswers();
    int OpenCount() const;
    // Waits until every dialog started so far has answered (tests).
    void WaitUntilAllAnswered() const;

    // The runner dialogs use (tests replace the desktop's program); null restores it.
    static void SetRunnerForTests(Runner runner);
    static bool HasRunnerForTests();

private:
    struct Shared {
        mutable std::mutex mutex;
        mutable std::condition_variable answered;
        std::vector<FileDialogAnswer> answers;
        int open = 0;
    };
    std::shared_ptr<Shared> m_shared;
};
