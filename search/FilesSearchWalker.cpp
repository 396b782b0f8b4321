// FilesSearchEngine, the walker's and the committer's side. The walker lists the folder tree,
// filters the names and hands each file to the workers and to the main thread; the committer puts
// the workers' rewritten files in place in batches that share their waits for the disk. The main
// thread's side is in FilesSearchEngine.cpp.
#include "search/FilesSearchEngine.h"

#include "core/AtomicFileBatch.h"
#include "core/AtomicFileWriter.h"
#include "core/BackgroundThread.h"
#include "core/FrameWake.h"

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The walk goes this far between two handovers, so the lock is taken once for many files.
constexpr size_t kWalkBatch = 32;
// The committer's flushing threads.
constexpr int kCommitThreads = 8;

} // namespace

void FilesSearchEngine::WalkerLoop() {
    LowerCurrentThreadPriority();
    std::vector<std::unique_ptr<Job>> jobs;
    for (;;) {
        {
            // The main thread counts reported files down without the lock, so its wake-up may
            // come between the test and the wait: the wait is short.
            std::unique_lock lock(m_mutex);
            while (!m_closing && m_outstanding >= kMaxOutstanding)
                m_walkRoom.wait_for(lock, std::chrono::milliseconds(5));
            if (m_closing)
                return;
        }
        bool walkDone = false;
        while (jobs.size() < kWalkBatch && !m_stop.load(std::memory_order_relaxed)) {
            const std::optional<std::string> name = m_finder->GetNextFile();
            for (FileFinder::UnreadFolder& unread : m_finder->TakeUnreadFolders()) {
                auto job = std::make_unique<Job>();
                job->path = std::move(unread.folder);
                job->reason = std::move(unread.reason);
                job->outcome = Job::Outcome::UnreadFolder;
                job->done = true;
                jobs.push_back(std::move(job));
            }
            if (!name) {
                walkDone = true;
                break;
            }
            ++m_counters.seen;
            if (!m_filters.Matches(*name))
                continue;
            ++m_counters.passed;
            const std::string folder = m_finder->GetCurrentFolder();
            if (folder != m_walkFolderName) {
                m_walkFolder = HoldFolder(folder);
                m_walkFolderName = folder;
            }
            jobs.push_back(MakeJob(folder, *name));
            jobs.back()->folder = m_walkFolder;
        }
        Queue(jobs, walkDone);
        if (walkDone) {
            m_walkFolder.reset();
            return;
        }
    }
}

FilesSearchEngine::OpenFolder::~OpenFolder() {
    close(fd);
    --count;
}

// Opens the folder the walk has just entered, or gives none (its files are then opened by their
// whole paths) when too many are open or it cannot be opened.
std::shared_ptr<FilesSearchEngine::OpenFolder>
FilesSearchEngine::HoldFolder(const std::string& folder) {
    if (m_openFolders.load() >= kMaxOpenFolders)
        return nullptr;
    // The walker holds the folder open while it lists it: a copy of its descriptor spares a walk
    // along the whole path.
    const int listing = m_finder->GetCurrentFolderFd();
    const int fd = listing >= 0 ? fcntl(listing, F_DUPFD_CLOEXEC, 0)
                                : open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    ++m_openFolders;
    return std::make_shared<OpenFolder>(fd, m_openFolders);
}

// Hands walked jobs to the main thread's list and, those still to be read, to the workers.
void FilesSearchEngine::Queue(std::vector<std::unique_ptr<Job>>& jobs, bool walkDone) {
    size_t toRead = 0;
    {
        std::lock_guard lock(m_mutex);
        for (std::unique_ptr<Job>& job : jobs) {
            if (!job->done) {
                m_pending.push_back(job.get());
                ++toRead;
            }
            m_walked.push_back(std::move(job));
            ++m_outstanding;
        }
        m_unfinished += toRead;
        m_walkDone = walkDone;
    }
    jobs.clear();
    // The workers may have finished every file before the walk found it had none left.
    if (walkDone && m_unfinished.load() == 0)
        WakeFrameLoop();
    if (toRead > 1)
        m_workWake.notify_all();
    else if (toRead == 1)
        m_workWake.notify_one();
}

// Takes every file handed over so far, puts them in place together, and tells each job how it
// went. A stop during the flushes leaves every file of the batch as it was.
void FilesSearchEngine::CommitterLoop() {
    LowerCurrentThreadPriority();
    std::vector<Commit> taken;
    // A few flushing threads share the waits for the disk; more only cost the workers processor
    // time in switches between them.
    AtomicFileBatch batch(kCommitThreads);
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_commitWake.wait(lock, [this] { return m_closing || !m_commits.empty(); });
            if (m_closing)
                return;
            while (!m_commits.empty() && taken.size() < kMaxCommits) {
                taken.push_back(std::move(m_commits.front()));
                m_commits.pop_front();
            }
        }
        m_commitRoom.notify_all();
        for (Commit& commit : taken)
            batch.Add(std::move(commit.writer));
        batch.Commit(&m_stop);
        for (size_t i = 0; i < taken.size(); ++i) {
            Job& job = *taken[i].job;
            const AtomicFileWriter& writer = batch.At(i);
            if (writer.Committed()) {
                job.outcome = Job::Outcome::Searched;
            } else if (m_stop.load()) {
                job.outcome = Job::Outcome::Stopped;
            } else {
                job.outcome = Job::Outcome::ReplaceFailed;
                job.reason = writer.Error();
            }
            MarkDone(job);
        }
        batch.Clear();
        taken.clear();
    }
}

void FilesSearchEngine::MarkDone(Job& job) {
    job.done.store(true, std::memory_order_release);
    // The walk's end is set under the lock before its last files reach a worker, so the worker
    // that finishes the last of them sees it.
    if (m_unfinished.fetch_sub(1) == 1 && m_walkDone.load())
        WakeFrameLoop();
}
