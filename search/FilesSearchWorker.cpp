// FilesSearchEngine, the workers' side: each worker compiles the pattern for itself (a compiled
// pattern keeps its match data, so it cannot be shared), then maps, searches and rewrites files
// until the engine closes. The main thread's side is in FilesSearchEngine.cpp.
#include "search/FilesSearchEngine.h"

#include "core/AtomicFileWriter.h"
#include "core/FrameWake.h"
#include "core/MappedFile.h"
#include "core/MappingArena.h"
#include "search/FileReplacer.h"
#include "search/FileSearcher.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// A file with a NUL byte this near its start is taken for binary.
constexpr size_t kBinaryProbe = 8192;
// Each worker's stretch of address space, emptied when less than kArenaFile bytes are left.
constexpr size_t kArenaSize = size_t{64} << 20;
constexpr size_t kArenaFile = size_t{1} << 20;

bool LooksBinary(std::string_view bytes) {
    // An empty file has no bytes and no address to look at.
    return !bytes.empty() &&
           std::memchr(bytes.data(), 0, std::min(bytes.size(), kBinaryProbe)) != nullptr;
}

} // namespace

void FilesSearchEngine::WorkerLoop() {
    const std::unique_ptr<RegexPattern> pattern =
        CompilePatternForFiles(m_request.findText, m_request.options);
    // Files are mapped side by side and released together; a file that does not fit in what is
    // left is mapped on its own.
    MappingArena arena(kArenaSize);
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_closing || !m_pending.empty(); });
            if (m_closing)
                return;
            job = m_pending.front();
            m_pending.pop_front();
        }
        if (pattern)
            Work(*job, *pattern, arena);
        else
            job->outcome = Job::Outcome::MatchError;
        job->done.store(true, std::memory_order_release);
        WakeFrameLoop();
    }
}

void FilesSearchEngine::Work(Job& job, const RegexPattern& pattern, MappingArena& arena) const {
    // The arena's earlier files are all done with: it may be emptied before this one.
    if (arena.Used() > arena.Capacity() - kArenaFile)
        arena.Reset();
    MappedFile file;
    if (!file.Open(job.path, &arena)) {
        job.outcome = Job::Outcome::OpenFailed;
        job.reason = file.Error();
        return;
    }
    const std::string_view bytes = file.Bytes();
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        job.outcome = Job::Outcome::TooLarge;
        job.reason = "larger than 2 GiB";
        return;
    }
    if (!m_nulAllowed && LooksBinary(bytes)) {
        job.outcome = Job::Outcome::Binary;
        return;
    }
    if (m_request.replace) {
        Replace(job, pattern, bytes);
        return;
    }
    FileSearcher searcher(pattern, m_request.options.wholeWord, bytes);
    while (searcher.FindMatch()) {
        if (m_stop.load(std::memory_order_relaxed)) {
            job.outcome = Job::Outcome::Stopped;
            return;
        }
        const int line = searcher.LineNumber();
        job.found.push_back({line, std::string(searcher.LineText())});
    }
    if (searcher.Error() != 0) {
        job.outcome = Job::Outcome::MatchError;
        job.reason = "regular expression matching error " + std::to_string(searcher.Error());
        return;
    }
    job.outcome = Job::Outcome::Searched;
}

// A file without a match is not touched. Otherwise the new bytes go to a fresh file beside it
// that replaces it only when complete; a stop before that leaves the file as it was.
void FilesSearchEngine::Replace(Job& job, const RegexPattern& pattern,
                                std::string_view bytes) const {
    FileSearcher probe(pattern, m_request.options.wholeWord, bytes);
    if (!probe.FindMatch()) {
        if (probe.Error() != 0) {
            job.outcome = Job::Outcome::MatchError;
            job.reason = "regular expression matching error " + std::to_string(probe.Error());
            return;
        }
        job.outcome = Job::Outcome::Searched;
        return;
    }
    FileReplacer replacer(pattern, m_request.options.wholeWord, m_request.replaceText);
    if (job.writeOnMain) {
        job.newBytes.reserve(bytes.size());
        const int count = replacer.ReplaceAll(
            bytes,
            [&job](std::string_view piece) {
                job.newBytes.append(piece);
                return true;
            },
            &m_stop);
        job.outcome = count < 0 ? Job::Outcome::ReplaceFailed : Job::Outcome::Searched;
        job.reason = replacer.Error();
        job.replacements = std::max(count, 0);
        return;
    }
    AtomicFileWriter writer(job.path);
    const int count = replacer.ReplaceAll(
        bytes, [&writer](std::string_view piece) { return writer.Write(piece); }, &m_stop);
    if (m_stop.load()) {
        job.outcome = Job::Outcome::Stopped;
        return;
    }
    if (count < 0 || !writer.Commit()) {
        job.outcome = Job::Outcome::ReplaceFailed;
        job.reason = !writer.Error().empty() ? writer.Error() : replacer.Error();
        return;
    }
    job.outcome = Job::Outcome::Searched;
    job.replacements = count;
}
