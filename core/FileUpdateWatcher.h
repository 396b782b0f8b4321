#pragma once

#include "core/FileSystem.h"
#include "core/NamedLock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Polls the modification times of the files that open documents watch, on a thread of its own,
// so that a document can tell without touching the disk whether another program changed its
// file. The files are polled about once a second while the editor is active; while it is
// inactive (paused) they are polled once, and again at once when it becomes active.
//
// Paths are compared byte for byte. Every list is guarded by the watcher's NamedLock; the thread
// releases it around each file status call, so a slow disk never holds up the main thread. Lock
// order: the main thread may take this lock while holding the document manager's lock, never the
// reverse; nothing here calls out while holding it.
class FileUpdateWatcher {
public:
    explicit FileUpdateWatcher(
        std::chrono::milliseconds scanInterval = std::chrono::milliseconds(1000));
    // Stops the thread.
    ~FileUpdateWatcher();
    FileUpdateWatcher(const FileUpdateWatcher&) = delete;
    FileUpdateWatcher& operator=(const FileUpdateWatcher&) = delete;

    // The editor's one watcher.
    static FileUpdateWatcher& Global();

    // Starts the thread; false when it could not be started (or is already running).
    bool Initialise();
    // Asks the thread to end and waits for it; it ends within one file status call.
    void Stop();

    // Counts one more document watching the path.
    void StartWatch(std::string_view path);
    // Queues one watcher of the path for removal by the thread; false when it is not watched.
    bool EndWatch(std::string_view path);
    // The last polled modification time; 0 when the path is not watched or was never read.
    FileTime GetModTime(std::string_view path);
    // Reads the modification time now and stores it (after a save, so that the editor's own
    // write does not count as an outside change); 0 when not watched or unreadable.
    FileTime GetModTimeForce(std::string_view path);
    // Set while the editor's window is inactive.
    void SetPaused(bool paused);

    // Number of documents watching the path, after the removals the thread has done.
    int WatchCount(std::string_view path);

private:
    struct Entry {
        std::string path;
        FileTime modTime = 0;
        int watchCount = 0;
    };

    void Run();
    void Scan();
    void ServeEndWatchQueue();
    Entry* FindEntry(std::string_view path);
    void Wake();

    const std::chrono::milliseconds m_scanInterval;
    NamedLock m_lock;
    std::list<Entry> m_watchList;             // guarded by m_lock
    std::vector<std::string> m_endWatchQueue; // guarded by m_lock

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_paused{false};
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeSignal;
    bool m_wakeRequested = false; // guarded by m_wakeMutex
    std::thread m_thread;
};
