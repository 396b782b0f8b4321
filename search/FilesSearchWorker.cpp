// FilesSearchEngine, the workers' side: each worker compiles the patterns for itself (a compiled
// pattern keeps its match data, so it cannot be shared), then reads (or, when large, maps) and
// searches files, or rewrites them beside the originals for the committer, until the engine
// closes. The main thread's side is in FilesSearchEngine.cpp, the walker's and committer's in
// FilesSearchWalker.cpp.
//
// Most files are read whole into the worker's own buffer: a search of a tree of small files spent
// most of its time mapping and releasing them, the workers waiting for each other's changes to the
// address space. A worker takes the walk's files a few dozen at a time and has the kernel open,
// read and close the lot with one system call (FileBatchReader); a file the batch could not read
// whole is read alone (FileContents), which also says why one cannot be read. Only files past the
// read limit are mapped, so a worker holds a bounded amount of memory. Every read of the bytes runs
// under BusErrorGuard, as a mapped file may be cut short by another program meanwhile: what runs
// there only reads the bytes and fills storage made ready outside it.
#include "search/FilesSearchEngine.h"

#include "core/AtomicFileWriter.h"
#include "core/BackgroundThread.h"
#include "core/BusErrorGuard.h"
#include "core/Charset.h"
#include "core/FileBatchReader.h"
#include "core/FileContents.h"
#include "core/MappingArena.h"
#include "search/FileReplacer.h"
#include "search/FileSearcher.h"
#include "search/FilesPatterns.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <optional>

namespace {

// A file with a NUL byte this near its start is taken for binary.
constexpr size_t kBinaryProbe = 8192;
// Each worker's stretch of address space for the large files it maps, emptied when less than
// kArenaFile bytes are left.
constexpr size_t kArenaSize = size_t{64} << 20;
constexpr size_t kArenaFile = size_t{16} << 20;

const char* const kCutShort = FileContents::kCutShort;

bool LooksBinary(std::string_view bytes) {
    // An empty file has no bytes and no address to look at.
    return !bytes.empty() &&
           std::memchr(bytes.data(), 0, std::min(bytes.size(), kBinaryProbe)) != nullptr;
}

std::string MatchError(int code) {
    return "regular expression matching error " + std::to_string(code);
}

} // namespace

void FilesSearchEngine::WorkerLoop() {
    LowerCurrentThreadPriority();
    const FilesPatterns patterns(m_request.findText,
                                 m_request.replace ? m_request.replaceText : std::string(),
                                 m_request.options);
    // Large files are mapped side by side and released together; a file that does not fit in
    // what is left is mapped on its own.
    MappingArena arena(kArenaSize);
    FileContents contents(m_readLimit, &arena);
    // The walk's files are read a batch at a time; the open documents' files, and every file
    // while a test watches each one open, one by one.
    std::optional<FileBatchReader> batch;
    if (m_batchReads && !m_request.options.openFilesOnly && !m_openedHook) {
        // A batch takes only files a worker would read rather than map.
        batch.emplace(m_readLimit);
        if (!batch->Ok())
            batch.reset();
    }
    const size_t workers = static_cast<size_t>(m_workersStarted);
    std::vector<Job*> taken;
    for (;;) {
        taken.clear();
        {
            std::unique_lock lock(m_mutex);
            m_workWake.wait(lock, [this] { return m_closing || !m_pending.empty(); });
            if (m_closing)
                return;
            // A full batch while the walk goes on; once it is over, an even share of what is
            // left, so that no worker sits idle while another holds a full batch.
            size_t share = 1;
            if (batch) {
                share = m_walkDone ? m_pending.size() / workers : m_pending.size();
                share = std::clamp<size_t>(share, 1, FileBatchReader::kMaxFiles);
            }
            while (taken.size() < share && !m_pending.empty()) {
                taken.push_back(m_pending.front());
                m_pending.pop_front();
            }
        }
        if (taken.size() > 1 && patterns.Compiled()) {
            batch->Clear();
            for (const Job* job : taken) {
                const bool inFolder = job->folder != nullptr;
                batch->Add(inFolder ? job->folder->fd : AT_FDCWD,
                           job->path.c_str() + (inFolder ? job->nameStart : 0));
            }
            batch->Read();
        }
        for (size_t i = 0; i < taken.size(); ++i) {
            Job& job = *taken[i];
            bool mine = true;
            if (m_stop.load(std::memory_order_relaxed)) {
                job.outcome = Job::Outcome::Stopped;
            } else if (patterns.Compiled()) {
                const std::optional<std::string_view> read =
                    taken.size() > 1 ? batch->Bytes(i) : std::nullopt;
                mine = Work(job, patterns, contents, arena, read);
            } else {
                job.outcome = Job::Outcome::MatchError;
                job.reason = "the pattern does not compile";
            }
            // A rewritten file handed to the committer is the committer's to finish (and may
            // be gone once it is done): the worker no longer touches it.
            if (mine)
                MarkDone(job);
        }
    }
}

bool FilesSearchEngine::Work(Job& job, const FilesPatterns& patterns, FileContents& contents,
                             MappingArena& arena, std::optional<std::string_view> read) {
    // The arena's earlier files are all done with: it may be emptied before this one.
    contents.Close();
    if (arena.Used() > arena.Capacity() - kArenaFile)
        arena.Reset();
    if (!read) {
        const bool opened = job.folder
                                ? contents.Open(job.folder->fd, job.path.c_str() + job.nameStart)
                                : contents.Open(job.path);
        job.folder.reset();
        if (!opened) {
            job.outcome = Job::Outcome::OpenFailed;
            job.reason = contents.Error();
            return true;
        }
        if (m_openedHook)
            m_openedHook(job.path);
        if (!contents.Read()) {
            job.outcome = Job::Outcome::ReadFailed;
            job.reason = contents.Error();
            return true;
        }
    }
    job.folder.reset();
    const std::string_view bytes = read ? *read : contents.Bytes();
    const bool isMapped = !read && contents.IsMapped();
    bool binary = false;
    TextEncoding encoding = TextEncoding::EightBit;
    if (!BusErrorGuard::Run([&] {
            binary = !m_nulAllowed && LooksBinary(bytes);
            if (!binary && patterns.DependOnEncoding())
                encoding = FilesPatterns::EncodingOf(bytes);
        })) {
        job.outcome = Job::Outcome::ReadFailed;
        job.reason = kCutShort;
        return true;
    }
    if (binary) {
        job.outcome = Job::Outcome::Binary;
        return true;
    }
    // An 8-bit file cannot hold a text its character set lacks.
    const RegexPattern* pattern = patterns.Pattern(encoding);
    if (pattern == nullptr) {
        job.outcome = Job::Outcome::Searched;
        return true;
    }
    if (m_request.replace)
        return Replace(job, *pattern, patterns.Replacement(encoding), bytes, isMapped);
    Find(job, *pattern, bytes);
    // The results view holds UTF-8: the lines of an 8-bit file are converted here, off the main
    // thread. The file's encoding is looked for only when a found line goes beyond ASCII.
    const auto beyondAscii = [](const FoundLine& found) { return !IsAscii(found.text); };
    if (std::none_of(job.found.begin(), job.found.end(), beyondAscii))
        return true;
    if (!patterns.DependOnEncoding() &&
        !BusErrorGuard::Run([&] { encoding = FilesPatterns::EncodingOf(bytes); })) {
        job.found.clear();
        job.outcome = Job::Outcome::ReadFailed;
        job.reason = kCutShort;
        return true;
    }
    if (encoding == TextEncoding::EightBit) {
        for (FoundLine& found : job.found)
            if (beyondAscii(found))
                found.text = BytesToUtf8(found.text);
    }
    return true;
}

void FilesSearchEngine::Find(Job& job, const RegexPattern& pattern, std::string_view bytes) const {
    // Where each match's line is; the lines' texts are copied once all are found.
    struct Hit {
        int line;
        size_t start;
        size_t length;
    };
    std::vector<Hit> hits;
    bool stopped = false;
    int error = 0;
    const bool read = BusErrorGuard::Run([&] {
        FileSearcher searcher(pattern, m_request.options.wholeWord, bytes);
        while (searcher.FindMatch()) {
            if (m_stop.load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            const std::string_view text = searcher.LineText();
            hits.push_back({searcher.LineNumber(), static_cast<size_t>(text.data() - bytes.data()),
                            text.size()});
        }
        error = searcher.Error();
    });
    if (read && !stopped && error == 0) {
        job.found.reserve(hits.size());
        for (const Hit& hit : hits)
            job.found.push_back({hit.line, std::string(hit.length, '\0')});
        const bool copied = BusErrorGuard::Run([&] {
            for (size_t i = 0; i < hits.size(); ++i)
                std::memcpy(job.found[i].text.data(), bytes.data() + hits[i].start, hits[i].length);
        });
        if (copied) {
            job.outcome = Job::Outcome::Searched;
            return;
        }
    }
    job.found.clear();
    if (stopped) {
        job.outcome = Job::Outcome::Stopped;
    } else if (!read || error == 0) {
        job.outcome = Job::Outcome::ReadFailed;
        job.reason = kCutShort;
    } else {
        job.outcome = Job::Outcome::MatchError;
        job.reason = MatchError(error);
    }
}

// A file without a match is not touched. Otherwise the new bytes go to a fresh file beside it,
// which the committer puts in place; a stop before that leaves the file as it was. Mapped bytes
// are copied first, so that a file cut short meanwhile cannot leave a replacement half made;
// bytes read are the worker's own already.
bool FilesSearchEngine::Replace(Job& job, const RegexPattern& pattern,
                                const std::optional<std::string>& replacement,
                                std::string_view fileBytes, bool isMapped) {
    bool found = false;
    int error = 0;
    if (!BusErrorGuard::Run([&] {
            FileSearcher probe(pattern, m_request.options.wholeWord, fileBytes);
            found = probe.FindMatch();
            error = probe.Error();
        })) {
        job.outcome = Job::Outcome::ReadFailed;
        job.reason = kCutShort;
        return true;
    }
    if (!found) {
        job.outcome = error != 0 ? Job::Outcome::MatchError : Job::Outcome::Searched;
        if (error != 0)
            job.reason = MatchError(error);
        return true;
    }
    if (!replacement) {
        job.outcome = Job::Outcome::ReplaceFailed;
        job.reason = "the replacement has characters this 8-bit file's character set lacks";
        return true;
    }
    std::string copy;
    if (isMapped) {
        copy.resize(fileBytes.size());
        if (!BusErrorGuard::Run(
                [&] { std::memcpy(copy.data(), fileBytes.data(), fileBytes.size()); })) {
            job.outcome = Job::Outcome::ReadFailed;
            job.reason = kCutShort;
            return true;
        }
    }
    const std::string_view bytes = isMapped ? std::string_view(copy) : fileBytes;
    FileReplacer replacer(pattern, m_request.options.wholeWord, *replacement);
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
        return true;
    }
    auto writer = std::make_unique<AtomicFileWriter>(job.path);
    const int count = replacer.ReplaceAll(
        bytes, [&writer](std::string_view piece) { return writer->Write(piece); }, &m_stop);
    if (m_stop.load()) {
        job.outcome = Job::Outcome::Stopped;
        return true;
    }
    // The bytes go to the system now, and the writer's buffer with them, as many writers may wait
    // for the committer.
    if (count < 0 || !writer->Drain()) {
        job.outcome = Job::Outcome::ReplaceFailed;
        job.reason = !writer->Error().empty() ? writer->Error() : replacer.Error();
        return true;
    }
    job.replacements = count;
    return HandOver(job, std::move(writer));
}

// Gives a rewritten file to the committer, waiting while many are waiting already. The job stays
// pending until the committer is done with it.
bool FilesSearchEngine::HandOver(Job& job, std::unique_ptr<AtomicFileWriter> writer) {
    std::unique_lock lock(m_mutex);
    m_commitRoom.wait(lock, [this] { return m_closing || m_commits.size() < kMaxCommits; });
    if (m_closing) {
        job.outcome = Job::Outcome::Stopped;
        return true;
    }
    m_commits.push_back({&job, std::move(writer)});
    lock.unlock();
    m_commitWake.notify_one();
    return false;
}
