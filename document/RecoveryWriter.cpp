/*
 * Jobs go into a queue behind one mutex, and a single worker thread drains it. The first Hand
 * starts the thread. Finish waits until the queue is empty and no job is running. Errors and the
 * written count are gathered under the lock for the main thread. The destructor's stop flag ends
 * Run only once the queue is empty.
 */
#include "document/RecoveryWriter.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

RecoveryWriter::~RecoveryWriter() {
    {
        std::lock_guard lock(m_mutex);
        // Setting the flag under the lock keeps Run from missing it between its predicate check
        // and its wait.
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void RecoveryWriter::Write(std::string file, RecoveryInfo info, LineStore lines) {
    Job job;
    job.file = std::move(file);
    job.info = std::move(info);
    job.lines = std::move(lines);
    Hand(std::move(job));
}

void RecoveryWriter::Remove(std::string file) {
    Job job;
    job.file = std::move(file);
    job.remove = true;
    Hand(std::move(job));
}

void RecoveryWriter::Hand(Job job) {
    std::unique_lock lock(m_mutex);
    // A job for the same file that has not started yet is out of date.
    for (Job& waiting : m_jobs) {
        // The job in progress is no longer in m_jobs, so only waiting jobs are replaced; a Remove
        // may replace a Write and keep its place.
        if (waiting.file == job.file) {
            waiting = std::move(job);
            return;
        }
    }
    m_jobs.push_back(std::move(job));
    if (!m_thread.joinable())
        m_thread = std::thread(&RecoveryWriter::Run, this);
    // Unlocking first lets the woken thread take the mutex at once.
    lock.unlock();
    m_wake.notify_one();
}

void RecoveryWriter::Finish() {
    std::unique_lock lock(m_mutex);
    // m_busy is needed because the running job has already left m_jobs.
    m_done.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

std::vector<std::string> RecoveryWriter::TakeErrors() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_errors, {});
}

int RecoveryWriter::WrittenCount() const {
    std::lock_guard lock(m_mutex);
    return m_written;
}

void RecoveryWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        // Stopping with jobs left keeps the loop going, so nothing queued is lost.
        if (m_jobs.empty())
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        // The disk work runs unlocked, so Hand and TakeErrors do not wait on it.
        lock.unlock();
        std::string error;
        bool ok = true;
        if (job.remove) {
            // A file that is already gone counts as removed.
            ok = unlink(job.file.c_str()) == 0 || errno == ENOENT;
            if (!ok)
                error = std::strerror(errno);
        } else {
            ok = RecoveryFile::Write(job.file, job.info, job.lines, &error);
        }
        const std::string file = std::move(job.file);
        const bool removed = job.remove;
        // The shared chunks are let go of here, off the main thread.
        job.lines = LineStore();
        lock.lock();
        m_busy = false;
        if (!ok)
            m_errors.push_back(file + ": " + error);
        else if (!removed)
            ++m_written;
        if (m_jobs.empty())
            m_done.notify_all();
    }
}
