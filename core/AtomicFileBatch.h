#pragma once

#include "core/AtomicFileWriter.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// Puts the new bytes of many files in place together, as safely as AtomicFileWriter puts one, but
// sharing the waits for the disk: every file's new bytes are flushed first (several files at
// once, so the disk takes them in few commits), then each is renamed over its target, then each
// folder that changed is flushed once. A file whose flush or rename fails keeps its old bytes and
// its writer's Error says why; the other files go on.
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
    int m_syncThreads;
    std::vector<std::unique_ptr<AtomicFileWriter>> m_writers;
};
