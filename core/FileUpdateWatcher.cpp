#include "core/FileUpdateWatcher.h"

#include "core/FrameWake.h"

#include <algorithm>

FileUpdateWatcher::FileUpdateWatcher(std::chrono::milliseconds scanInterval)
    : m_scanInterval(scanInterval) {}

FileUpdateWatcher::~FileUpdateWatcher() {
    Stop();
}

FileUpdateWatcher& FileUpdateWatcher::Global() {
    static FileUpdateWatcher watcher;
    return watcher;
}

bool FileUpdateWatcher::Initialise() {
    if (m_thread.joinable())
        return false;
    m_stop = false;
    try {
        m_thread = std::thread(&FileUpdateWatcher::Run, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void FileUpdateWatcher::Stop() {
    if (!m_thread.joinable())
        return;
    m_stop = true;
    Wake();
    m_thread.join();
}

void FileUpdateWatcher::Wake() {
    {
        std::lock_guard lock(m_wakeMutex);
        m_wakeRequested = true;
    }
    m_wakeSignal.notify_one();
}

FileUpdateWatcher::Entry* FileUpdateWatcher::FindEntry(std::string_view path) {
    for (Entry& entry : m_watchList) {
        if (entry.path == path)
            return &entry;
    }
    return nullptr;
}

void FileUpdateWatcher::StartWatch(std::string_view path) {
    NamedLock::Scope scope(m_lock, "FileUpdateWatcher::StartWatch");
    if (Entry* entry = FindEntry(path)) {
        ++entry->watchCount;
        return;
    }
    m_watchList.push_back({std::string(path), 0, 1});
}

bool FileUpdateWatcher::EndWatch(std::string_view path) {
    {
        NamedLock::Scope scope(m_lock, "FileUpdateWatcher::EndWatch");
        if (!FindEntry(path))
            return false;
        m_endWatchQueue.emplace_back(path);
    }
    Wake();
    return true;
}

FileTime FileUpdateWatcher::GetModTime(std::string_view path) {
    NamedLock::Scope scope(m_lock, "FileUpdateWatcher::GetModTime");
    const Entry* entry = FindEntry(path);
    return entry ? entry->modTime : 0;
}

FileTime FileUpdateWatcher::GetModTimeForce(std::string_view path) {
    NamedLock::Scope scope(m_lock, "FileUpdateWatcher::GetModTimeForce");
    Entry* entry = FindEntry(path);
    if (!entry)
        return 0;
    const FileTime time = GetFileModTime(path);
    if (time != 0)
        entry->modTime = time;
    return time;
}

int FileUpdateWatcher::WatchCount(std::string_view path) {
    NamedLock::Scope scope(m_lock, "FileUpdateWatcher::WatchCount");
    const Entry* entry = FindEntry(path);
    return entry ? entry->watchCount : 0;
}

void FileUpdateWatcher::SetPaused(bool paused) {
    if (m_paused.exchange(paused) != paused)
        Wake();
}

// Entries are removed only by this thread (ServeEndWatchQueue), and a std::list keeps its
// elements in place when others are appended, so an entry stays valid while the lock is released
// for its file status call.
void FileUpdateWatcher::Scan() {
    bool changed = false;
    m_lock.Enter("FileWatcherProc1");
    for (auto it = m_watchList.begin(); it != m_watchList.end(); ++it) {
        const std::string path = it->path;
        m_lock.Leave();
        if (m_stop)
            return;
        const FileTime time = GetFileModTime(path);
        m_lock.Enter("FileWatcherProc2");
        if (time != 0 && time != it->modTime) {
            // The documents compare the times in their frames; a sleeping loop must look now.
            if (it->modTime != 0)
                changed = true;
            it->modTime = time;
        }
    }
    m_lock.Leave();
    if (changed)
        WakeFrameLoop();
}

void FileUpdateWatcher::ServeEndWatchQueue() {
    NamedLock::Scope scope(m_lock, "FileWatcherProc3");
    for (const std::string& path : m_endWatchQueue) {
        const auto it = std::find_if(m_watchList.begin(), m_watchList.end(),
                                     [&](const Entry& entry) { return entry.path == path; });
        if (it != m_watchList.end() && --it->watchCount <= 0)
            m_watchList.erase(it);
    }
    m_endWatchQueue.clear();
}

void FileUpdateWatcher::Run() {
    using Clock = std::chrono::steady_clock;
    bool scannedWhilePaused = false;
    while (!m_stop) {
        const Clock::time_point lastScan = Clock::now();
        // Coming back to the editor after a scan made while it was inactive rescans at once.
        if (scannedWhilePaused && !m_paused)
            scannedWhilePaused = false;
        if (!scannedWhilePaused) {
            const bool paused = m_paused;
            Scan();
            scannedWhilePaused = paused;
        }
        // Serve end-watch requests as they come until the next scan is due, or until the editor
        // becomes active again after a paused scan.
        while (!m_stop) {
            ServeEndWatchQueue();
            if (scannedWhilePaused && !m_paused)
                break;
            std::unique_lock lock(m_wakeMutex);
            if (scannedWhilePaused) {
                // Inactive: nothing is polled until a request, the return to the editor, or stop.
                m_wakeSignal.wait(lock, [this] { return m_wakeRequested; });
                m_wakeRequested = false;
                continue;
            }
            const bool woken = m_wakeSignal.wait_until(lock, lastScan + m_scanInterval,
                                                       [this] { return m_wakeRequested; });
            m_wakeRequested = false;
            if (!woken)
                break;
        }
    }
}
