#include "core/AtomicFileBatch.h"

#include <algorithm>
#include <map>

AtomicFileBatch::~AtomicFileBatch() {
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
}

void AtomicFileBatch::TakeWork() {
    const std::function<void(size_t)>& work = *m_work;
    for (size_t i = m_next++; i < m_count; i = m_next++)
        work(i);
}

// `seen` is the round before the helper's first.
void AtomicFileBatch::HelperLoop(uint64_t seen) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_ending || m_round != seen; });
        if (m_ending)
            return;
        seen = m_round;
        lock.unlock();
        TakeWork();
        lock.lock();
        if (--m_busy == 0)
            m_done.notify_one();
    }
}

// Flushes mostly wait for the disk, so more threads than processors let the disk gather them.
// The threads stay for the next round: starting them costs more than many small files' flushes.
void AtomicFileBatch::ForEachAtOnce(size_t count, const std::function<void(size_t)>& work) {
    if (count == 0)
        return;
    const size_t helpers = std::min(count, static_cast<size_t>(std::max(m_syncThreads, 1))) - 1;
    while (m_helpers.size() < helpers)
        m_helpers.emplace_back([this, seen = m_round] { HelperLoop(seen); });
    {
        std::lock_guard lock(m_mutex);
        m_work = &work;
        m_count = count;
        m_next = 0;
        ++m_round;
        m_busy = static_cast<int>(m_helpers.size());
    }
    m_wake.notify_all();
    TakeWork();
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_busy == 0; });
    m_work = nullptr;
}

size_t AtomicFileBatch::Add(std::unique_ptr<AtomicFileWriter> writer) {
    m_writers.push_back(std::move(writer));
    return m_writers.size() - 1;
}

void AtomicFileBatch::Commit(const std::atomic<bool>* stop) {
    if (m_writers.empty())
        return;
    std::vector<char> synced(m_writers.size(), 0);
    ForEachAtOnce(m_writers.size(),
                  [&](size_t i) { synced[i] = m_writers[i]->SyncData() ? 1 : 0; });
    if (stop != nullptr && stop->load())
        return;
    // Then folder by folder, several folders at once: its files are renamed one after another
    // (renames into one folder wait for each other's hold on it, and the waiting threads spun),
    // and the folder is flushed after its last rename.
    std::map<std::string, std::vector<size_t>> byFolder;
    for (size_t i = 0; i < m_writers.size(); ++i) {
        if (synced[i])
            byFolder[m_writers[i]->Folder()].push_back(i);
    }
    std::vector<const std::pair<const std::string, std::vector<size_t>>*> folders;
    for (const auto& entry : byFolder)
        folders.push_back(&entry);
    ForEachAtOnce(folders.size(), [&](size_t k) {
        bool renamed = false;
        for (const size_t i : folders[k]->second)
            renamed = m_writers[i]->Publish() || renamed;
        if (renamed)
            AtomicFileWriter::SyncFolder(folders[k]->first);
    });
}
