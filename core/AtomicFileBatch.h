#pragma once

#include "core/AtomicFileWriter.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Puts the new bytes of many files in place together, as safely as AtomicFileWriter puts one, but
// sharing the waits for the disk: every file's new bytes are flushed first (several files at
// once, so the disk takes them in few commits), then, folder by folder (several folders at once),
// each file is renamed over its target and the folder is flushed once after its last rename. A file
// whose flush or rename fails keeps its old bytes and its writer's Error says why; the other files
// go on. One batch may put many rounds of files in place (Commit, then Clear); its flushing threads
// are started once and kept for every round.
//
//     AtomicFileBatch batch;
//     for (...) { auto out = std::make_unique<AtomicFileWriter>(path); out->Write(bytes);
//                 batch.Add(std::move(out)); }
//     batch.Commit();
//     for (size_t i = 0; i < batch.Size(); ++i) if (!batch.At(i).Committed()) report(batch.At(i));
class AtomicFileBatch {
public:
    // At most `syncThreads` files are flushed at once.
    explicit AtomicFileBatch(int syncThreads = 32) : m_syncThreads(syncThreads) {}
    ~AtomicFileBatch();
    AtomicFileBatch(const AtomicFileBatch&) = delete;
    AtomicFileBatch& operator=(const AtomicFileBatch&) = delete;

    // Takes a writer that holds all its bytes; it is flushed and put in place by Commit. A writer
    // that has already failed is kept too, so that its error can be read back.
    size_t Add(std::unique_ptr<AtomicFileWriter> writer);
    size_t Size() const { return m_writers.size(); }
    const AtomicFileWriter& At(size_t index) const { return *m_writers[index]; }

    // Flushes, renames and flushes the folders. When `stop` is set once the files are flushed,
    // nothing is renamed and every target keeps its old bytes. Writers added afterwards belong to
    // the next Commit, after Clear.
    void Commit(const std::atomic<bool>* stop = nullptr);
    // Drops the writers (those not committed leave their targets as they were).
    void Clear() { m_writers.clear(); }

private:
    // Runs `work(i)` for every i below `count` on the flushing threads and the caller's.
    void ForEachAtOnce(size_t count, const std::function<void(size_t)>& work);
    void HelperLoop(uint64_t seen);
    void TakeWork();

    int m_syncThreads;
    std::vector<std::unique_ptr<AtomicFileWriter>> m_writers;

    // The flushing threads, each taking the next index of the current round until none is left.
    std::vector<std::thread> m_helpers;
    std::mutex m_mutex;
    std::condition_variable m_wake; // a new round, or the end
    std::condition_variable m_done; // a helper left the round
    const std::function<void(size_t)>* m_work = nullptr;
    size_t m_count = 0;
    std::atomic<size_t> m_next{0};
    uint64_t m_round = 0;
    int m_busy = 0; // helpers still in the round
    bool m_ending = false;
};
