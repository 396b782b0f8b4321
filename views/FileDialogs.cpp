/*
 * Runs file dialogs on detached threads and hands their answers to the main thread. Start counts
 * the dialog as open under the lock before the thread starts, so OpenCount and
 * WaitUntilAllAnswered see it at once. The thread appends its answer and lowers the count under
 * that same lock, then wakes waiters and the frame loop. Every thread holds the shared state
 * through its own pointer, so the state outlives the manager while a dialog is open.
 */
#include "views/FileDialogs.h"

#include "core/FrameWake.h"

#include <atomic>
#include <thread>

namespace {

FileDialogResult RunDesktopDialog(const FileDialogRequest& request) {
    if (request.kind == FileDialogRequest::Kind::Open)
        return RunFileOpenDialog(request.start);
    if (request.kind == FileDialogRequest::Kind::Folder)
        return RunFolderDialog(request.start);
    // SaveAs and SaveACopy both open the save dialog; the request's kind tells them apart in the
    // answer.
    return RunFileSaveDialog(request.start);
}

// Atomic so a test can swap the runner while dialog threads read it.
std::atomic<FileDialogs::Runner> g_runner{&RunDesktopDialog};

} // namespace

FileDialogs::FileDialogs() : m_shared(std::make_shared<Shared>()) {}

void FileDialogs::SetRunnerForTests(Runner runner) {
    // Null restores the desktop runner.
    g_runner = runner ? runner : &RunDesktopDialog;
}

bool FileDialogs::HasRunnerForTests() {
    return g_runner.load() != &RunDesktopDialog;
}

void FileDialogs::Start(FileDialogRequest request) {
    {
        std::lock_guard lock(m_shared->mutex);
        ++m_shared->open;
    }
    // Each Start reads the runner once, so a swap affects only dialogs started afterwards.
    const Runner runner = g_runner;
    std::thread([shared = m_shared, request = std::move(request), runner]() mutable {
        FileDialogResult result = runner(request);
        {
            std::lock_guard lock(shared->mutex);
            shared->answers.push_back({std::move(request), std::move(result)});
            --shared->open;
        }
        // Notified after the lock is released, so a waiter can take the mutex at once.
        shared->answered.notify_all();
        WakeFrameLoop();
    }).detach();
}

std::vector<FileDialogAnswer> FileDialogs::TakeAnswers() {
    std::lock_guard lock(m_shared->mutex);
    std::vector<FileDialogAnswer> answers;
    // Swapping leaves the shared list empty and hands back the answers oldest first.
    answers.swap(m_shared->answers);
    return answers;
}

int FileDialogs::OpenCount() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->open;
}

void FileDialogs::WaitUntilAllAnswered() const {
    std::unique_lock lock(m_shared->mutex);
    // The predicate guards against spurious wakeups and returns at once when nothing is open.
    m_shared->answered.wait(lock, [this] { return m_shared->open == 0; });
}
