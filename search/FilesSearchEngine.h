#pragma once

#include "search/FileFinder.h"
#include "search/FileNameFilters.h"
#include "search/FilesSearch.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DocViewManager;
class MappingArena;
class ResultsSink;

// Find and replace in files. The main thread walks the folder (or the open documents), filters
// the names and appends the results; worker threads, as many as there are cores, map and search
// or rewrite the files meanwhile. Results are written in the order the walk lists the files,
// whatever order the workers finish in, and each Advance works for at most the step budget.
//
// A replaced file is written through AtomicFileWriter, and only when something was replaced. A
// file open in the editor is rewritten on the main thread: a document with unsaved changes is
// reloaded (which asks the user first) before its file changes, and every open document of a
// replaced file is re-read afterwards, even when the file's time did not change.
//
// FilesSearchEngine.cpp holds the main thread's side; FilesSearchWorker.cpp the workers'.
class FilesSearchEngine : public FilesSearch {
public:
    // `documents` (may be null) gives the open files and reloads them; `workers` 0 means one
    // worker per core for a search, four per core for a replacement (which waits for the disk).
    FilesSearchEngine(ResultsSink* sink, DocViewManager* documents, int workers = 0);
    ~FilesSearchEngine() override;

    bool Start(const FilesSearchRequest& request) override;
    void Advance() override;
    void Stop() override;
    bool IsRunning() const override { return m_finder != nullptr; }
    std::string CurrentFolder() const override;
    std::string CurrentFile() const override { return m_currentFile; }

    // The longest an Advance keeps working (10 ms; a test may make it shorter or longer).
    void SetStepBudget(double seconds) { m_stepBudget = seconds; }

private:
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
            TooLarge,
            MatchError,
            ReplaceFailed,
            Stopped
        };

        std::string path;
        std::string reason; // why a folder could not be read, a file not searched or replaced
        // The file is open in the editor: the worker keeps the new bytes and the main thread
        // writes them.
        bool writeOnMain = false;
        Outcome outcome = Outcome::Pending;
        std::vector<FoundLine> found;
        int replacements = 0;
        std::string newBytes;
        std::atomic<bool> done{false};
    };

    struct Counters {
        int seen = 0;
        int passed = 0;
        int withMatches = 0;
        int total = 0;
        int binary = 0;
        int unreadFolders = 0;
    };

    // FilesSearchEngine.cpp
    bool WalkOne();
    void Queue(std::unique_ptr<Job> job);
    void Report(Job& job);
    void ReportFound(Job& job);
    void ReportReplaced(Job& job);
    void WriteOnMain(Job& job);
    void Finish();
    void StartWorkers();
    void EndWorkers();
    std::string Heading(const std::string& path) const;

    // FilesSearchWorker.cpp
    void WorkerLoop();
    void Work(Job& job, const RegexPattern& pattern, MappingArena& arena) const;
    void Replace(Job& job, const RegexPattern& pattern, std::string_view bytes) const;

    ResultsSink* m_sink;
    DocViewManager* m_documents;
    int m_workerCount;
    double m_stepBudget = 0.01;

    FilesSearchRequest m_request;
    bool m_nulAllowed = false;
    FileNameFilters m_filters;
    std::unique_ptr<FileFinder> m_finder;
    std::string m_root;
    std::string m_currentFile;
    bool m_walkDone = false;
    Counters m_counters;
    // Every job not yet reported, in walk order (main thread only).
    std::deque<std::unique_ptr<Job>> m_order;

    // Jobs waiting for a worker.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job*> m_pending;
    bool m_closing = false;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_workers;
};
