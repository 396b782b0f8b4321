// FilesSearchEngine, the main thread's side: starting, walking, reporting in walk order,
// stopping. The workers' side is in FilesSearchWorker.cpp.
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
#include "search/ResultsSink.h"
#include "views/DocViewManager.h"
#include "views/ViewSupport.h"

#include <algorithm>
#include <chrono>

namespace {

// Files walked but not yet reported; the walk waits while this many are outstanding, so a slow
// file cannot make the list of waiting results grow without end.
constexpr size_t kMaxOutstanding = 512;
constexpr int kReplaceWorkersPerCore = 4;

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
    EndWorkers();
}

bool FilesSearchEngine::Start(const FilesSearchRequest& request) {
    if (IsRunning())
        Stop();
    if (request.findText.empty())
        return false;
    std::string message;
    if (!CompileSearchPattern(request.findText, request.options, &message)) {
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
    m_currentFile.clear();
    m_walkDone = false;
    m_counters = {};
    m_order.clear();

    // The results tab comes to the front (its containers show it along the way).
    Gui().Show("SearchResultsView");
    m_sink->Clear();
    std::string header = request.replace ? "Replacing in " : "Searching in ";
    if (openFiles) {
        header += "open files";
        m_finder = std::make_unique<FileFinderOpenFiles>(m_documents);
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
    StartWorkers();
    return true;
}

std::string FilesSearchEngine::CurrentFolder() const {
    return m_finder ? m_finder->GetCurrentFolder() : std::string();
}

void FilesSearchEngine::Advance() {
    if (!IsRunning())
        return;
    const double deadline = Seconds() + m_stepBudget;
    // At least one file is walked in every step, so a search always moves on.
    bool first = true;
    for (;;) {
        bool progressed = false;
        while (!m_order.empty() && m_order.front()->done.load(std::memory_order_acquire)) {
            Report(*m_order.front());
            m_order.pop_front();
            progressed = true;
            if (Seconds() >= deadline)
                break;
        }
        if (!m_walkDone && (m_order.size() < kMaxOutstanding || first)) {
            m_walkDone = !WalkOne();
            progressed = true;
        }
        first = false;
        if (m_walkDone && m_order.empty()) {
            Finish();
            return;
        }
        if (!progressed || Seconds() >= deadline)
            break;
    }
    // More walking can be done at once; finished files wake the frame loop themselves.
    if (!m_walkDone && m_order.size() < kMaxOutstanding)
        RequestFrameAt(GetTimeSeconds());
}

// Takes the next name from the finder; false when there are no more.
bool FilesSearchEngine::WalkOne() {
    std::optional<std::string> name = m_finder->GetNextFile();
    for (FileFinder::UnreadFolder& unread : m_finder->TakeUnreadFolders()) {
        auto job = std::make_unique<Job>();
        job->path = std::move(unread.folder);
        job->reason = std::move(unread.reason);
        job->outcome = Job::Outcome::UnreadFolder;
        job->done = true;
        m_order.push_back(std::move(job));
    }
    if (!name)
        return false;
    m_currentFile = *name;
    ++m_counters.seen;
    if (!m_request.options.openFilesOnly && !m_filters.Matches(*name))
        return true;
    ++m_counters.passed;
    auto job = std::make_unique<Job>();
    const std::string folder = m_finder->GetCurrentFolder();
    job->path = folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + *name;
    job->writeOnMain =
        m_request.replace && m_documents != nullptr && m_documents->IndexOfPath(job->path) >= 0;
    Queue(std::move(job));
    return true;
}

void FilesSearchEngine::Queue(std::unique_ptr<Job> job) {
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(job.get());
    }
    m_wake.notify_one();
    m_order.push_back(std::move(job));
}

std::string FilesSearchEngine::Heading(const std::string& path) const {
    if (m_request.options.openFilesOnly)
        return path;
    const size_t cut = m_root.size() + (m_root.ends_with('/') ? 0 : 1);
    return (path.size() > cut ? path.substr(cut) : path) + ":";
}

void FilesSearchEngine::Report(Job& job) {
    switch (job.outcome) {
    case Job::Outcome::UnreadFolder:
        ++m_counters.unreadFolders;
        m_sink->AddLine("Couldn't read folder " + job.path + ": " + job.reason);
        return;
    case Job::Outcome::OpenFailed:
        m_sink->AddLine("Couldn't open file " + job.path);
        return;
    case Job::Outcome::TooLarge:
    case Job::Outcome::MatchError:
        m_sink->AddLine("Couldn't search file " + job.path + ": " + job.reason);
        return;
    case Job::Outcome::ReplaceFailed:
        m_sink->AddLine("Couldn't replace in file " + job.path + ": " + job.reason, &job.path);
        return;
    case Job::Outcome::Binary:
        ++m_counters.binary;
        return;
    case Job::Outcome::Searched:
        if (m_request.replace)
            ReportReplaced(job);
        else
            ReportFound(job);
        return;
    case Job::Outcome::Pending:
    case Job::Outcome::Stopped:
        return;
    }
}

void FilesSearchEngine::ReportFound(Job& job) {
    if (job.found.empty())
        return;
    ++m_counters.withMatches;
    m_counters.total += static_cast<int>(job.found.size());
    m_sink->AddLine(Heading(job.path));
    std::string text;
    for (const FoundLine& found : job.found) {
        text = " " + std::to_string(found.line) + ": ";
        text += found.text;
        m_sink->AddLine(text, &job.path, found.line);
    }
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

void FilesSearchEngine::Finish() {
    EndWorkers();
    m_finder.reset();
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
    EndWorkers();
    m_finder.reset();
    // What the workers finished is reported (a file may already have been rewritten); a file
    // open in the editor is left as it is.
    for (auto& job : m_order) {
        if (job->done && !(job->writeOnMain && job->replacements > 0))
            Report(*job);
    }
    m_order.clear();
    m_sink->AddLine("");
    m_sink->AddLine("Stopped");
}

void FilesSearchEngine::StartWorkers() {
    m_stop = false;
    m_closing = false;
    m_pending.clear();
    int count = m_workerCount;
    if (count <= 0) {
        const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
        // A replacement waits for the disk at every file it flushes; more workers than cores
        // keep the processors busy meanwhile, and the flushes of several files overlap.
        count = m_request.replace ? kReplaceWorkersPerCore * cores : cores;
    }
    for (int i = 0; i < count; ++i)
        m_workers.emplace_back([this] { WorkerLoop(); });
}

void FilesSearchEngine::EndWorkers() {
    m_stop = true;
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        m_pending.clear();
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
}
