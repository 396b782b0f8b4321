// FilesSearchEngine, the main thread's side: starting, reporting in walk order, stopping. The
// walker and committer threads are in FilesSearchWalker.cpp, the workers in FilesSearchWorker.cpp.
#include "search/FilesSearchEngine.h"

#include "core/Application.h"
#include "core/AtomicFileWriter.h"
#include "core/Clock.h"
#include "core/FilePath.h"
#include "core/FrameWake.h"
#include "document/Document.h"
#include "document/DocumentServices.h"
#include "gui/GuiServices.h"
#include "gui/StatusBar.h"
#include "search/FileFinderDirWalker.h"
#include "search/FileFinderOpenFiles.h"
#include "search/FileSearcher.h"
#include "search/FilesPatterns.h"
#include "search/ResultsSink.h"
#include "views/DocViewManager.h"
#include "views/ViewSupport.h"

#include <algorithm>
#include <chrono>

namespace {

// How often the main thread looks for results while the threads work.
constexpr double kPaceSeconds = 0.005;

std::string CountLine(const char* before, int count, const char* after) {
    return before + std::to_string(count) + after;
}

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

FilesSearchEngine::FilesSearchEngine(ResultsSink* sink, DocViewManager* documents, int workers)
    : m_sink(sink), m_documents(documents), m_workerCount(workers) {}

FilesSearchEngine::~FilesSearchEngine() {
    EndThreads();
}

bool FilesSearchEngine::Start(const FilesSearchRequest& request) {
    if (IsRunning())
        Stop();
    // The threads of the last search were told to end when it finished.
    EndThreads();
    if (request.findText.empty())
        return false;
    std::string message;
    if (!CompileSearchPattern(
            request.findText, request.options, &message,
            FilesPatterns::MainEncoding(request.findText,
                                        request.replace ? request.replaceText : std::string()))) {
        ShowStatus(message, true);
        return false;
    }
    const bool openFiles = request.options.openFilesOnly;
    std::string root;
    if (!openFiles) {
        root = FilePath::Normalise(request.folder, FilePath::CurrentFolder());
        std::string warning;
        if (!m_filters.Build(request.filters, &warning, &message)) {
            ShowStatus(message, true);
            return false;
        }
        if (!warning.empty())
            ShowStatus(warning, true);
    }
    m_request = request;
    m_nulAllowed = PatternMayMatchNul(request.findText, request.options.regex);
    m_root = root;
    m_currentFolder.clear();
    m_currentFile.clear();
    m_counters = {};
    m_order.clear();
    m_walked.clear();
    m_outstanding = 0;
    m_unfinished = 0;
    m_walkDone = false;
    m_openPaths.clear();
    if (request.replace && m_documents != nullptr) {
        for (int i = 0; i < m_documents->DocumentCount(); ++i)
            m_openPaths.insert(m_documents->DocumentAt(i).GetPath());
    }

    // The results tab comes to the front (its containers show it along the way).
    Gui().Show("SearchResultsView");
    m_sink->Clear();
    std::string header = request.replace ? "Replacing in " : "Searching in ";
    if (openFiles) {
        header += "open files";
        // The list of documents is the main thread's: it is taken whole now.
        FileFinderOpenFiles finder(m_documents);
        std::vector<std::unique_ptr<Job>> jobs;
        while (std::optional<std::string> name = finder.GetNextFile()) {
            ++m_counters.seen;
            ++m_counters.passed;
            jobs.push_back(MakeJob(finder.GetCurrentFolder(), *name));
        }
        Queue(jobs, true);
    } else {
        header += root + "/...";
        m_finder = std::make_unique<FileFinderDirWalker>(root);
        const std::string error = m_finder->GetError();
        if (!error.empty()) {
            m_finder.reset();
            m_sink->AddLine(error);
            m_sink->AddLine(header);
            return false;
        }
    }
    m_sink->AddLine(header);
    m_running = true;
    m_threadsStarted = false;
    return true;
}

std::unique_ptr<FilesSearchEngine::Job> FilesSearchEngine::MakeJob(const std::string& folder,
                                                                   const std::string& name) const {
    auto job = std::make_unique<Job>();
    job->path = folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + name;
    job->nameStart = job->path.size() - name.size();
    job->writeOnMain = m_openPaths.contains(job->path);
    return job;
}

void FilesSearchEngine::Advance() {
    if (!IsRunning())
        return;
    if (!m_threadsStarted)
        StartThreads();
    const double deadline = Seconds() + m_stepBudget;
    // At least one result is reported in every step that has one, so a search always moves on.
    bool outOfTime = false;
    for (;;) {
        bool walkDone = false;
        TakeWalked(walkDone, false);
        size_t reported = 0;
        outOfTime = false;
        while (!m_order.empty() && m_order.front()->done.load(std::memory_order_acquire)) {
            if (!Report(*m_order.front(), deadline)) {
                outOfTime = true;
                break;
            }
            m_order.pop_front();
            ++reported;
            if (Seconds() >= deadline) {
                outOfTime = true;
                break;
            }
        }
        const bool progressed = reported > 0;
        if (progressed) {
            m_outstanding -= reported;
            m_walkRoom.notify_one();
        }
        if (walkDone && m_order.empty()) {
            Finish();
            return;
        }
        if (outOfTime || !progressed)
            break;
    }
    if (!m_order.empty())
        ShowCurrent(*m_order.front());
    // The threads never wake the frame loop: results are looked for at a steady pace (a ready
    // rest at once), which costs the main thread and the workers far less than a wake-up for
    // every file.
    RequestFrameAt(GetTimeSeconds() + (outOfTime ? 0.0 : kPaceSeconds));
}

// Moves what the walker listed since the last step to the main thread's list. The main thread
// never waits for the lock (a thread holding it may have been put aside by a busy machine): when
// it is taken, the walked files wait for the next step.
void FilesSearchEngine::TakeWalked(bool& walkDone, bool wait) {
    walkDone = false;
    std::unique_lock lock(m_mutex, std::defer_lock);
    if (wait)
        lock.lock();
    else if (!lock.try_lock())
        return;
    while (!m_walked.empty()) {
        m_order.push_back(std::move(m_walked.front()));
        m_walked.pop_front();
    }
    walkDone = m_walkDone;
}

// The bar's "Considering" line names the file whose result is awaited.
// Only the path is read: a worker may be filling in the rest.
void FilesSearchEngine::ShowCurrent(const Job& job) {
    if (job.nameStart == 0) // an unread folder
        return;
    m_currentFolder = job.path.substr(0, job.nameStart - 1);
    m_currentFile = job.path.substr(job.nameStart);
}

std::string FilesSearchEngine::Heading(const std::string& path) const {
    if (m_request.options.openFilesOnly)
        return path;
    const size_t cut = m_root.size() + (m_root.ends_with('/') ? 0 : 1);
    return (path.size() > cut ? path.substr(cut) : path) + ":";
}

// False when the step's time ran out before all of the job's lines were written.
bool FilesSearchEngine::Report(Job& job, double deadline) {
    ShowCurrent(job);
    switch (job.outcome) {
    case Job::Outcome::UnreadFolder:
        ++m_counters.unreadFolders;
        m_sink->AddLine("Couldn't read folder " + job.path + ": " + job.reason);
        return true;
    case Job::Outcome::OpenFailed:
        m_sink->AddLine("Couldn't open file " + job.path);
        return true;
    case Job::Outcome::ReadFailed:
        m_sink->AddLine("Couldn't read file " + job.path + ": " + job.reason, &job.path);
        return true;
    case Job::Outcome::MatchError:
        m_sink->AddLine("Couldn't search file " + job.path + ": " + job.reason);
        return true;
    case Job::Outcome::ReplaceFailed:
        m_sink->AddLine("Couldn't replace in file " + job.path + ": " + job.reason, &job.path);
        return true;
    case Job::Outcome::Binary:
        ++m_counters.binary;
        return true;
    case Job::Outcome::Searched:
        if (!m_request.replace)
            return ReportFound(job, deadline);
        ReportReplaced(job);
        return true;
    case Job::Outcome::Pending:
    case Job::Outcome::Stopped:
        return true;
    }
    return true;
}

// A file with very many matches is written over several steps.
bool FilesSearchEngine::ReportFound(Job& job, double deadline) {
    if (job.found.empty())
        return true;
    if (job.reported == 0) {
        ++m_counters.withMatches;
        m_counters.total += static_cast<int>(job.found.size());
        m_sink->AddLine(Heading(job.path));
    }
    constexpr size_t kLinesBetweenClockReads = 256;
    std::string text;
    while (job.reported < job.found.size()) {
        const FoundLine& found = job.found[job.reported++];
        text = " " + std::to_string(found.line) + ": ";
        text += found.text;
        m_sink->AddLine(text, &job.path, found.line);
        if (job.reported % kLinesBetweenClockReads == 0 && job.reported < job.found.size() &&
            Seconds() >= deadline)
            return false;
    }
    return true;
}

void FilesSearchEngine::ReportReplaced(Job& job) {
    if (job.replacements == 0)
        return;
    if (job.writeOnMain) {
        WriteOnMain(job);
        return;
    }
    ++m_counters.withMatches;
    m_counters.total += job.replacements;
    m_sink->AddLine("  " + job.path + " " + std::to_string(job.replacements) +
                    " replacements made");
    // The document may have been opened after the file was given to a worker.
    if (m_documents != nullptr) {
        const int index = m_documents->IndexOfPath(job.path);
        if (index >= 0)
            m_documents->Reload(index, true);
    }
}

// The file is open in the editor. Unsaved changes are given up only when the user agrees to the
// reload question; the document then holds what is on the disk, and is read again once the new
// bytes are there (forced: the file's time may look unchanged).
void FilesSearchEngine::WriteOnMain(Job& job) {
    int index = m_documents ? m_documents->IndexOfPath(job.path) : -1;
    if (index >= 0 && m_documents->DocumentAt(index).IsModified()) {
        if (!m_documents->Reload(index, true)) {
            m_sink->AddLine("Didn't replace in file " + job.path +
                                ": it has unsaved changes in the editor",
                            &job.path);
            return;
        }
        index = m_documents->IndexOfPath(job.path);
    }
    AtomicFileWriter writer(job.path);
    if (!writer.Write(job.newBytes) || !writer.Commit()) {
        m_sink->AddLine("Couldn't replace in file " + job.path + ": " + writer.Error(), &job.path);
        return;
    }
    ++m_counters.withMatches;
    m_counters.total += job.replacements;
    m_sink->AddLine("  " + job.path + " " + std::to_string(job.replacements) +
                    " replacements made");
    if (index >= 0)
        m_documents->Reload(index, true);
}

// Every file is done: the threads are told to end, and end while the summary is written (letting
// their buffers go takes a few milliseconds); they are waited for at the next start.
void FilesSearchEngine::Finish() {
    TellThreadsToEnd();
    m_running = false;
    const Counters& c = m_counters;
    m_sink->AddLine("");
    m_sink->AddLine(CountLine("Path contained ", c.seen, " files"));
    m_sink->AddLine(CountLine("Filter matched ", c.passed, " files"));
    if (m_request.replace) {
        m_sink->AddLine(CountLine("Replacements made in ", c.withMatches, " files"));
        m_sink->AddLine(CountLine("Total of ", c.total, " replacements made"));
    } else {
        m_sink->AddLine(CountLine("Match found in ", c.withMatches, " files"));
        m_sink->AddLine(CountLine("Total of ", c.total, " matches found"));
    }
    if (c.binary > 0)
        m_sink->AddLine(CountLine("Skipped ", c.binary, " binary files"));
    if (c.unreadFolders > 0)
        m_sink->AddLine(CountLine("Couldn't read ", c.unreadFolders, " folders"));
    m_sink->CursorToTop();
}

void FilesSearchEngine::Stop() {
    if (!IsRunning())
        return;
    EndThreads();
    m_running = false;
    bool walkDone = false;
    TakeWalked(walkDone, true);
    // A search's results not yet shown are dropped; but a file already rewritten is told, in
    // walk order (a file open in the editor is left as it was).
    if (m_request.replace) {
        for (auto& job : m_order) {
            if (job->done && job->outcome == Job::Outcome::Searched && !job->writeOnMain)
                Report(*job, 0.0);
        }
    }
    m_order.clear();
    m_sink->AddLine("");
    m_sink->AddLine("Stopped");
}

void FilesSearchEngine::StartThreads() {
    m_threadsStarted = true;
    m_stop = false;
    m_closing = false;
    int count = m_workerCount;
    if (count <= 0)
        count = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    m_workersStarted = count;
    for (int i = 0; i < count; ++i)
        m_workers.emplace_back([this] { WorkerLoop(); });
    if (m_finder)
        m_walker = std::thread([this] { WalkerLoop(); });
    if (m_request.replace)
        m_committer = std::thread([this] { CommitterLoop(); });
}

void FilesSearchEngine::TellThreadsToEnd() {
    m_stop = true;
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        m_pending.clear();
    }
    m_workWake.notify_all();
    m_walkRoom.notify_all();
    m_commitWake.notify_all();
    m_commitRoom.notify_all();
}

void FilesSearchEngine::EndThreads() {
    TellThreadsToEnd();
    if (m_walker.joinable())
        m_walker.join();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
    if (m_committer.joinable())
        m_committer.join();
    // Files the committer never took keep their old bytes; their new ones are thrown away.
    m_commits.clear();
    m_finder.reset();
    m_walkFolder.reset();
    m_walkFolderName.clear();
}
