#pragma once

#include "core/FileContents.h"
#include "search/FileFinder.h"
#include "search/FileNameFilters.h"
#include "search/FilesSearch.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

class AtomicFileWriter;
class DocViewManager;
class FilesPatterns;
class MappingArena;
class ResultsSink;

// Find and replace in files. A walker thread walks the folder and filters the names; worker
// threads, as many as there are cores, read (large ones: map) and search or rewrite the files; the
// main thread only appends the results, in the order the walk lists the files whatever order the
// workers finish in; it looks for them every few milliseconds, and each Advance works for at most
// the step budget. The open documents' files are listed on the main thread when the search starts,
// as the list belongs to it.
//
// A replaced file is written through AtomicFileWriter, and only when something was replaced. The
// workers leave the new bytes beside the files; a committer thread then puts them in place in
// batches (AtomicFileBatch), so that many files share each wait for the disk. A file open in the
// editor is rewritten on the main thread: a document with unsaved changes is reloaded (which asks
// the user first) before its file changes, and every open document of a replaced file is re-read
// afterwards, even when the file's time did not change.
//
// A file is searched as UTF-8 when its bytes are valid UTF-8 and as 8-bit otherwise, with the
// typed texts converted for it (FilesPatterns).
//
// A file cut short by another program while it is read or mapped is reported as unreadable
// (FileContents, BusErrorGuard), and files past 2 GiB are searched like any other.
//
// FilesSearchEngine.cpp holds the main thread's side; FilesSearchWalker.cpp the walker's and the
// committer's; FilesSearchWorker.cpp the workers'.
class FilesSearchEngine : public FilesSearch {
public:
    // `documents` (may be null) gives the open files and reloads them; `workers` 0 means one
    // worker per core.
    FilesSearchEngine(ResultsSink* sink, DocViewManager* documents, int workers = 0);
    ~FilesSearchEngine() override;

    // Nothing is read before the first Advance.
    bool Start(const FilesSearchRequest& request) override;
    void Advance() override;
    void Stop() override;
    bool IsRunning() const override { return m_running; }
    std::string CurrentFolder() const override { return m_currentFolder; }
    std::string CurrentFile() const override { return m_currentFile; }

    // The longest an Advance keeps working (10 ms; a test may make it shorter or longer).
    void SetStepBudget(double seconds) { m_stepBudget = seconds; }
    // For tests: called on a worker with a file's path once the file is open (and mapped, when
    // large) and before any of its bytes is read.
    void SetOpenedHook(std::function<void(const std::string&)> hook) {
        m_openedHook = std::move(hook);
    }
    // Files up to this size are read, larger ones mapped (FileContents; a test may lower it).
    void SetReadLimit(size_t bytes) { m_readLimit = bytes; }
    // For tests: false reads every file on its own, never a batch at a time (FileBatchReader).
    void SetBatchReads(bool on) { m_batchReads = on; }

private:
    // The walk waits while this many files are walked and not yet reported, so a slow file
    // cannot make the list of waiting results grow without end (a few megabytes at most). A
    // replaced file is reported only once it is in place, after its batch's waits for the disk,
    // so the walk is let run well ahead meanwhile: a tight bound held it back at every batch.
    static constexpr size_t kMaxOutstanding = 16384;
    // At most this many rewritten files wait to be put in place (each holds an open file).
    static constexpr size_t kMaxCommits = 256;

    // A folder of the walk held open while its files wait for the workers, so that each file is
    // opened from it rather than by its whole path. Closed when its last file is opened.
    struct OpenFolder {
        OpenFolder(int descriptor, std::atomic<int>& open) : fd(descriptor), count(open) {}
        ~OpenFolder();
        OpenFolder(const OpenFolder&) = delete;
        OpenFolder& operator=(const OpenFolder&) = delete;
        int fd;
        std::atomic<int>& count;
    };
    // At most this many folders are held open (the walk may run far ahead of the workers through
    // many small folders); past it, files are opened by their whole path.
    static constexpr int kMaxOpenFolders = 64;

    struct FoundLine {
        int line = 0;
        std::string text;
    };

    // One file (or one unreadable folder) in walk order; a worker fills in the outcome.
    struct Job {
        enum class Outcome {
            Pending,
            UnreadFolder,
            Searched,
            Binary,
            OpenFailed,
            ReadFailed,
            MatchError,
            ReplaceFailed,
            Stopped
        };

        std::string path;
        size_t nameStart = 0;               // where the bare name starts in path; 0 for a folder
        std::shared_ptr<OpenFolder> folder; // the file's folder, when it is held open
        std::string reason; // why a folder could not be read, a file not searched or replaced
        // The file is open in the editor: the worker keeps the new bytes and the main thread
        // writes them.
        bool writeOnMain = false;
        Outcome outcome = Outcome::Pending;
        std::vector<FoundLine> found;
        size_t reported = 0; // found lines already written to the results
        int replacements = 0;
        std::string newBytes;
        std::atomic<bool> done{false};
    };

    // A rewritten file waiting to be put in place.
    struct Commit {
        Job* job;
        std::unique_ptr<AtomicFileWriter> writer;
    };

    struct Counters {
        int seen = 0; // these two are the walker's until it is done
        int passed = 0;
        int withMatches = 0;
        int total = 0;
        int binary = 0;
        int unreadFolders = 0;
    };

    // FilesSearchEngine.cpp
    void TakeWalked(bool& walkDone, bool wait);
    bool Report(Job& job, double deadline);
    bool ReportFound(Job& job, double deadline);
    void ReportReplaced(Job& job);
    void WriteOnMain(Job& job);
    void ShowCurrent(const Job& job);
    void Finish();
    void StartThreads();
    // Stops the threads' work and tells them to end; EndThreads also waits for them.
    void TellThreadsToEnd();
    void EndThreads();
    std::string Heading(const std::string& path) const;
    std::unique_ptr<Job> MakeJob(const std::string& folder, const std::string& name) const;

    // FilesSearchWalker.cpp
    void WalkerLoop();
    void Queue(std::vector<std::unique_ptr<Job>>& jobs, bool walkDone);
    void CommitterLoop();
    std::shared_ptr<OpenFolder> HoldFolder(const std::string& folder);
    // A worker or the committer is done with a job; the last job of a finished walk wakes the
    // frame loop, so that the summary follows at once rather than at the next look.
    void MarkDone(Job& job);

    // FilesSearchWorker.cpp
    void WorkerLoop();
    // These three answer false when the job went to the committer.
    // `read` holds the file's bytes when a batch has read them already.
    bool Work(Job& job, const FilesPatterns& patterns, FileContents& contents, MappingArena& arena,
              std::optional<std::string_view> read);
    void Find(Job& job, const RegexPattern& pattern, std::string_view bytes) const;
    bool Replace(Job& job, const RegexPattern& pattern,
                 const std::optional<std::string>& replacement, std::string_view bytes,
                 bool isMapped);
    bool HandOver(Job& job, std::unique_ptr<AtomicFileWriter> writer);

    // Counted down by the jobs' folders, so it outlives every job.
    std::atomic<int> m_openFolders{0};
    ResultsSink* m_sink;
    DocViewManager* m_documents;
    int m_workerCount;
    int m_workersStarted = 1; // the workers of the running search
    double m_stepBudget = 0.01;
    std::function<void(const std::string&)> m_openedHook;
    size_t m_readLimit = FileContents::kDefaultReadLimit;
    bool m_batchReads = true;

    // Set at Start, then read by every thread.
    FilesSearchRequest m_request;
    bool m_nulAllowed = false;
    FileNameFilters m_filters;
    std::string m_root;
    std::unordered_set<std::string> m_openPaths; // the open documents' files, for a replace

    // The main thread's.
    bool m_running = false;
    bool m_threadsStarted = false;
    std::string m_currentFolder;
    std::string m_currentFile;
    Counters m_counters;
    std::deque<std::unique_ptr<Job>> m_order; // every job not yet reported, in walk order

    // The walker's (its finder lists the folder tree).
    std::unique_ptr<FileFinder> m_finder;
    std::string m_walkFolderName;
    std::shared_ptr<OpenFolder> m_walkFolder;

    // Shared, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_workWake;        // a job for the workers, or the end
    std::condition_variable m_walkRoom;        // room for the walker to go on, or the end
    std::condition_variable m_commitWake;      // a file for the committer, or the end
    std::condition_variable m_commitRoom;      // room for a worker to hand a file over, or the end
    std::deque<std::unique_ptr<Job>> m_walked; // walked, not yet taken by the main thread
    std::atomic<bool> m_walkDone{false}; // also read without the lock, by MarkDone
    std::deque<Job*> m_pending;           // waiting for a worker
    std::deque<Commit> m_commits;         // waiting for the committer
    std::atomic<size_t> m_outstanding{0}; // walked and not yet reported (not under the lock)
    std::atomic<size_t> m_unfinished{0};  // handed to the workers and not yet done
    bool m_closing = false;
    std::atomic<bool> m_stop{false};
    std::thread m_walker;
    std::thread m_committer;
    std::vector<std::thread> m_workers;
};
