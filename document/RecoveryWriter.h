#pragma once

#include "document/LineStore.h"
#include "document/RecoveryFile.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Writes and removes recovery snapshots on a thread of its own, in the order they were handed
// over, so that the main thread never waits for the disk. A snapshot handed over again before its
// turn came replaces the one waiting: only the newest text of a document is written.
class RecoveryWriter {
public:
    RecoveryWriter() = default;
    // Finishes what was handed over, then ends the thread.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // The lines are a shared copy (LineStore::SharedCopy): handing them over copies no text.
    void Write(std::string file, RecoveryInfo info, LineStore lines);
    void Remove(std::string file);
    // Blocks until everything handed over so far is done.
    void Finish();

    // What failed since the last call ("<file>: <reason>"), for the main thread to show.
    std::vector<std::string> TakeErrors();
    // Snapshots written so far.
    int WrittenCount() const;

private:
    struct Job {
        std::string file;
        bool remove = false;
        RecoveryInfo info;
        LineStore lines;
    };

    void Hand(Job job);
    void Run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stopping = false;
    std::vector<std::string> m_errors;
    int m_written = 0;
    std::thread m_thread;
};
