#include "core/AtomicFileBatch.h"

#include <algorithm>
#include <functional>
#include <thread>

namespace {

// Runs `work(i)` for every i below `count` on up to `threads` threads, the caller's among them.
// Flushes mostly wait for the disk, so more threads than processors let the disk gather them.
void ForEachAtOnce(size_t count, int threads, const std::function<void(size_t)>& work) {
    if (count == 0)
        return;
    std::atomic<size_t> next{0};
    const auto run = [&] {
        for (size_t i = next++; i < count; i = next++)
            work(i);
    };
    const size_t helpers = std::min(count, static_cast<size_t>(std::max(threads, 1))) - 1;
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i)
        pool.emplace_back(run);
    run();
    for (std::thread& thread : pool)
        thread.join();
}

} // namespace

size_t AtomicFileBatch::Add(std::unique_ptr<AtomicFileWriter> writer) {
    m_writers.push_back(std::move(writer));
    return m_writers.size() - 1;
}

void AtomicFileBatch::Commit(const std::atomic<bool>* stop) {
    if (m_writers.empty())
        return;
    std::vector<char> synced(m_writers.size(), 0);
    ForEachAtOnce(m_writers.size(), m_syncThreads,
                  [&](size_t i) { synced[i] = m_writers[i]->SyncData() ? 1 : 0; });
    if (stop != nullptr && stop->load())
        return;
    std::vector<std::string> folders;
    for (size_t i = 0; i < m_writers.size(); ++i) {
        if (synced[i] && m_writers[i]->Publish())
            folders.push_back(m_writers[i]->Folder());
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    ForEachAtOnce(folders.size(), m_syncThreads,
                  [&](size_t i) { AtomicFileWriter::SyncFolder(folders[i]); });
}
