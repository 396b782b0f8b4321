#include "document/DocumentLoader.h"

#include "core/Clock.h"
#include "core/FileSnapshot.h"
#include "document/LineStore.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kBufferSize = 65536;
// The loader's threads read the file in pieces of this size, which stay in the cache while their
// lines are found and copied.
constexpr size_t kReadBytes = 128 * 1024;
// Lines are copied in pieces of this size where there is room.
constexpr size_t kCopyPiece = 16;
// A batch (what is read between two looks at the clock) is about this share of the file, within
// these bounds: small enough for a smooth progress display, large enough to keep threads busy.
constexpr int64_t kBatchesPerFile = 64;
constexpr size_t kMinBatchBytes = 64 * 1024;
constexpr size_t kMaxBatchBytes = 32 << 20;
// A batch is cut into parts of at least this size, up to this many for each thread.
constexpr size_t kMinPartBytes = 256 * 1024;
constexpr size_t kPartsPerWorker = 8;
constexpr int kMaxWorkers = 4;
// Loading needs the file's bytes and an offset for each line: one for every 8 bytes or so.
constexpr int64_t kLineTableShare = 8;
// A file at least this large is read first in a batch of kFirstBatchBytes, which ends the first
// slice: its first lines can be on screen in a few milliseconds.
constexpr int64_t kPreviewFileBytes = 16 << 20;
constexpr size_t kFirstBatchBytes = 256 * 1024;
// The line tables the threads write the line offsets into hold this many each (about 250 MB of
// text): few tables, so that few of their pages lie outside whole huge pages.
constexpr size_t kLineTableEntries = size_t{8} << 20;
// A file at least this large is loaded from a snapshot of its bytes where it can be: below it,
// copying costs too little to be worth a lease on the file.
constexpr int64_t kSnapshotMinBytes = 16 << 20;

// The first line feed in [from, end), or null. Most lines of a source file are a few dozen bytes:
// those are looked through 16 bytes at a time here, with no call a line, and only what is left of
// a longer line goes to memchr.
const char* FindLineFeed(const char* from, const char* end) {
#if defined(__SSE2__)
    constexpr size_t kInlineBytes = 64;
    const __m128i feeds = _mm_set1_epi8('\n');
    for (const char* const inlineEnd = from + std::min<size_t>(end - from, kInlineBytes);
         from + 16 <= inlineEnd; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feeds));
        if (found != 0)
            return from + __builtin_ctz(static_cast<unsigned>(found));
    }
#endif
    return static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(end - from)));
}

std::function<int64_t()>& AvailableMemoryForTests() {
    static std::function<int64_t()> reader;
    return reader;
}

// A "Name: value kB" figure of a /proc file in bytes; none when it is not there.
int64_t ReadProcFigure(const char* file, std::string_view name) {
    std::FILE* in = std::fopen(file, "re");
    if (in == nullptr)
        return -1;
    char line[256];
    int64_t bytes = -1;
    while (std::fgets(line, sizeof line, in) != nullptr) {
        const std::string_view text(line);
        if (text.size() > name.size() && text.starts_with(name) && text[name.size()] == ':') {
            bytes = std::strtoll(line + name.size() + 1, nullptr, 10) * 1024;
            break;
        }
    }
    std::fclose(in);
    return bytes;
}

// What the process could still allocate: the memory the system has free for it, and no more than
// its own address-space limit leaves. Unknown figures do not limit.
int64_t AvailableMemory() {
    if (AvailableMemoryForTests())
        return AvailableMemoryForTests()();
    int64_t available = std::numeric_limits<int64_t>::max();
    const int64_t memory = ReadProcFigure("/proc/meminfo", "MemAvailable");
    if (memory >= 0)
        available = memory + std::max<int64_t>(0, ReadProcFigure("/proc/meminfo", "SwapFree"));
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const int64_t used = ReadProcFigure("/proc/self/status", "VmSize");
        if (used >= 0)
            available = std::min(available, static_cast<int64_t>(limit.rlim_cur) - used);
    }
    return available;
}

// Runs task(0) .. task(count - 1) at once, the first on the calling thread. A task that runs
// out of memory makes the whole run throw, on the calling thread, once every task has ended.
template <typename Task> void RunTogether(int count, const Task& task) {
    std::atomic<bool> outOfMemory = false;
    const auto guarded = [&](int index) {
        try {
            task(index);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    };
    std::vector<std::thread> threads;
    int started = 1;
    try {
        for (; started < count; ++started)
            threads.emplace_back(guarded, started);
    } catch (const std::system_error&) {
        // No thread to be had (a limit on the address space leaves no room for its stack): the
        // calling thread does the rest of the work itself.
    }
    for (int i = started; i < count; ++i)
        guarded(i);
    guarded(0);
    for (std::thread& thread : threads)
        thread.join();
    if (outOfMemory)
        throw std::bad_alloc();
}

} // namespace

// What one of the loader's threads keeps from part to part and batch to batch: a buffer the file
// is read into a piece at a time, where the bytes are still in the cache as the line feeds are
// found, and the free part of the thread's line table. The offsets at which the lines start go
// straight into line tables the thread takes for itself (touching their memory for the first time
// on this thread, beside the others), which the store keeps. When the block is the file's own
// bytes (a snapshot), a piece is those bytes where they are, and nothing is copied.
struct DocumentLoader::Reader {
    int fd = -1;
    char* block = nullptr;
    bool snapshot = false;
    // The file's size when it was opened: no byte past it is read.
    size_t fileSize = 0;
    size_t readBytes = 0;
    size_t tableEntries = 0;
    // The piece of the file read last: piece[0, pieceSize) holds the bytes from pieceStart, in
    // the buffer or in the snapshot. The buffer has kCopyPiece bytes more, so that a line may be
    // copied in whole pieces.
    std::unique_ptr<char[]> buffer;
    const char* piece = nullptr;
    size_t pieceStart = 0;
    size_t pieceSize = 0;
    uint32_t* table = nullptr;
    size_t tableFree = 0;
    // The tables taken in this batch, which go to the store with the lines.
    std::vector<std::unique_ptr<char[]>> newTables;
    bool readFailed = false;
    bool shrank = false;

    void StartBatch() {
        newTables.clear();
        readFailed = shrank = false;
        if (buffer == nullptr && !snapshot) {
            buffer = std::make_unique_for_overwrite<char[]>(readBytes + kCopyPiece);
            std::memset(buffer.get() + readBytes, 0, kCopyPiece);
        }
    }

    // Room in the line table for a whole run.
    void MakeRoomForRun() {
        if (tableFree >= static_cast<size_t>(LineStore::kChunkLines))
            return;
        newTables.push_back(LineStore::MakeLineTable(tableEntries));
        table = reinterpret_cast<uint32_t*>(newTables.back().get());
        tableFree = tableEntries;
    }

    // Reads the piece of the file from `position`; false at the end of the file as it was
    // opened, or when reading fails or finds the file shorter than it was.
    bool ReadPiece(size_t position) {
        const size_t want = std::min(readBytes, fileSize - position);
        if (want == 0)
            return false;
        if (snapshot) {
            piece = block + position;
            pieceStart = position;
            pieceSize = want;
            return true;
        }
        piece = buffer.get();
        for (;;) {
            const ssize_t got = pread(fd, buffer.get(), want, static_cast<off_t>(position));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                (got == 0 ? shrank : readFailed) = true;
                return false;
            }
            pieceStart = position;
            pieceSize = static_cast<size_t>(got);
            return true;
        }
    }

    // Copies `size` bytes of the buffer to `out` in whole pieces where that writes nothing at or
    // past `limit` (the place in the file just past the bytes: no other part's line lies before
    // it), and as they are elsewhere.
    static void CopyLine(char* out, const char* bytes, size_t size, const char* limit) {
        const size_t pieces = (size + kCopyPiece - 1) & ~(kCopyPiece - 1);
        if (out + pieces <= limit) {
            for (size_t done = 0; done < size; done += kCopyPiece)
                std::memcpy(out + done, bytes + done, kCopyPiece);
        } else {
            std::memcpy(out, bytes, size);
        }
    }
};

// The lines of one part of a batch: those that begin in file[from, to) (at `from` itself only
// when it is where a line begins), each read to its end however far past `to` that lies, but for
// one that goes on past the batch's end. Each line is copied without its line ending into the
// loading block, at or before the place it has in the file: the lines of a part so never reach
// those of the next, which begin after the line feed that ends this part's last line, and the
// part of the block that the line endings leave is never touched. From a snapshot the lines stay
// where they are, with their endings. The lines are gathered into runs of the store's size.
struct DocumentLoader::Range {
    struct Run {
        const char* text;
        size_t size;
        // In a line table of the thread's own until the store takes it.
        uint32_t* starts;
        size_t lineCount;
        // The lines are followed by their endings in text (from a snapshot).
        bool endings;
    };
    // The part, the end of its batch, and whether at `from` a line begins (atLineStart) or the
    // line that the last batch left open goes on (continuesLine: its first openLength bytes are
    // at openAt in the block), or neither.
    size_t from = 0;
    size_t to = 0;
    size_t batchEnd = 0;
    bool atLineStart = false;
    bool continuesLine = false;
    // What it found. Kept from batch to batch, so that its memory is not asked for again.
    std::vector<Run> runs;
    int64_t lines = 0;
    // Where the line after the part's last one begins (0 when it has none).
    size_t next = 0;
    // A line that goes on past the batch's end (open: it goes on in the next batch), or the
    // file's last line when no line feed ends it (tail: it may still grow), and where its bytes
    // so far are in the block.
    bool open = false;
    size_t openAt = 0;
    size_t openLength = 0;
    bool tail = false;
    size_t tailAt = 0;
    size_t tailSize = 0;
    bool sawDos = false;
    bool sawUnix = false;
    bool lastDos = false;
    bool lineTooLong = false;
    EncodingDetector encoding;

    // The encoding evidence of a run's lines, looked at while they are still in the cache: a run
    // of plain ASCII (most of them) in one pass, any other line by line.
    void CheckEncoding(const Run& run) {
        const std::string_view text(run.text, run.size);
        if (encoding.Decided() || IsAscii(text))
            return;
        const LineStore::Span span{0, static_cast<int>(run.lineCount), text, run.starts,
                                   run.endings};
        for (int i = 0; i < span.lineCount && !encoding.Decided(); ++i)
            encoding.Add(span.Line(i));
    }

    // Finds where the part's first line begins: after the first line feed at or after
    // from - 1, when that is before to - 1. Leaves the piece read holding that place.
    bool FindFirstLine(Reader& reader, size_t& lineStart) const {
        if (atLineStart) {
            lineStart = from;
            return from < reader.fileSize && reader.ReadPiece(from);
        }
        for (size_t position = from - 1; position + 1 < to;) {
            if (!reader.ReadPiece(position))
                return false;
            const size_t look = std::min(reader.pieceSize, to - 1 - position);
            const char* const bytes = reader.piece;
            const void* const feed = std::memchr(bytes, '\n', look);
            if (feed != nullptr) {
                lineStart =
                    position + static_cast<size_t>(static_cast<const char*>(feed) - bytes) + 1;
                return true;
            }
            position += look;
        }
        return false;
    }

    void Load(Reader& reader) {
        LoadLines(reader);
        MergeShortLastRun();
    }

    // The part's last run is as long as what was left of the part: when that is short, its lines
    // go to the run before, where the two are side by side (in the block and in the line table),
    // so that no chunk of a few lines is left between runs of the usual size (the pages under
    // such a chunk could not be given back when the chunks around it change).
    void MergeShortLastRun() {
        if (runs.size() < 2)
            return;
        Run& last = runs.back();
        Run& before = runs[runs.size() - 2];
        const size_t offset = static_cast<size_t>(last.text - before.text);
        const size_t size = offset + last.size;
        if (last.size >= LineStore::kChunkBytes / 4 || before.starts + before.lineCount != last.starts ||
            before.lineCount + last.lineCount > static_cast<size_t>(LineStore::kChunkLines) ||
            size > 2 * LineStore::kChunkBytes)
            return;
        for (size_t i = 0; i < last.lineCount; ++i)
            last.starts[i] += static_cast<uint32_t>(offset);
        before.size = size;
        before.lineCount += last.lineCount;
        runs.pop_back();
    }

    void LoadLines(Reader& reader) {
        runs.clear();
        lines = 0;
        next = 0;
        tail = open = sawDos = sawUnix = lastDos = lineTooLong = false;
        tailAt = tailSize = 0;
        encoding = {};
        char* const block = reader.block;
        const size_t fileSize = reader.fileSize;
        // The line being read: its bytes so far are `length` bytes at `out`, and the next of them
        // lies at `at` in the buffer.
        char* out = nullptr;
        size_t length = 0;
        size_t at = 0;
        if (continuesLine) {
            if (!reader.ReadPiece(from))
                return;
            out = block + openAt;
            length = openLength;
        } else {
            size_t lineStart = 0;
            if (!FindFirstLine(reader, lineStart))
                return;
            out = block + lineStart;
            at = lineStart - reader.pieceStart;
        }
        // The run being gathered: its text from runText to the end of its last line.
        char* runText = out;
        char* runEnd = out;
        size_t runLines = 0;
        reader.MakeRoomForRun();
        const auto endRun = [&] {
            if (runLines == 0)
                return;
            runs.push_back({runText, static_cast<size_t>(runEnd - runText), reader.table, runLines,
                            reader.snapshot});
            CheckEncoding(runs.back());
            runText = runEnd = out;
            reader.table += runLines;
            reader.tableFree -= runLines;
            runLines = 0;
            reader.MakeRoomForRun();
        };
        for (;;) {
            if (runLines != 0 && (static_cast<size_t>(runEnd - runText) >= LineStore::kChunkBytes ||
                                  runLines >= static_cast<size_t>(LineStore::kChunkLines)))
                endRun();
            reader.table[runLines] = static_cast<uint32_t>(out - runText);
            for (;;) {
                if (at == reader.pieceSize) {
                    const size_t position = reader.pieceStart + reader.pieceSize;
                    if (position >= batchEnd && position < fileSize) {
                        // A line longer than what is left of the batch goes on in the next one.
                        open = true;
                        openAt = static_cast<size_t>(out - block);
                        openLength = length;
                        next = position;
                        endRun();
                        return;
                    }
                    if (!reader.ReadPiece(position)) {
                        // The end of the file before a line feed: its last line.
                        tail = !reader.shrank && !reader.readFailed;
                        tailAt = static_cast<size_t>(out - block);
                        tailSize = length;
                        next = fileSize;
                        endRun();
                        return;
                    }
                    at = 0;
                }
                const char* const bytes = reader.piece + at;
                const size_t left = reader.pieceSize - at;
                const char* const feed = FindLineFeed(bytes, bytes + left);
                const size_t part = feed != nullptr ? static_cast<size_t>(feed - bytes) : left;
                if (static_cast<int64_t>(length + part) > kMaxLineLength) {
                    lineTooLong = true;
                    return;
                }
                const size_t placeAfter = reader.pieceStart + at + part + (feed != nullptr ? 1 : 0);
                if (!reader.snapshot)
                    Reader::CopyLine(out + length, bytes, part, block + placeAfter);
                length += part;
                at += part;
                if (feed != nullptr) {
                    ++at;
                    break;
                }
            }
            // A carriage return before the line feed belongs to the line ending, even when the
            // two came in different pieces.
            const bool carriageReturn = length > 0 && out[length - 1] == '\r';
            if (carriageReturn)
                --length;
            (carriageReturn ? sawDos : sawUnix) = true;
            lastDos = carriageReturn;
            ++runLines;
            runEnd = out + length;
            const size_t lineStart = reader.pieceStart + at;
            // The next line goes just after this one's text, or stays where it is in a snapshot.
            out = reader.snapshot ? block + lineStart : runEnd;
            length = 0;
            ++lines;
            if (lineStart >= to || lineStart >= fileSize) {
                next = lineStart;
                break;
            }
        }
        endRun();
    }
};

DocumentLoader::DocumentLoader()
    : m_workers(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxWorkers)),
      m_minPartBytes(kMinPartBytes), m_snapshotMinBytes(kSnapshotMinBytes),
      m_readBytes(kReadBytes),
      m_lineTableEntries(kLineTableEntries) {}

DocumentLoader::DocumentLoader(int workers, size_t batchBytes, size_t lineTableEntries,
                               size_t readBytes, int64_t snapshotMinBytes)
    : m_workers(std::max(1, workers)), m_batchBytes(std::max<size_t>(1, batchBytes)),
      m_minPartBytes(1), m_snapshotMinBytes(snapshotMinBytes),
      m_readBytes(readBytes == 0 ? kReadBytes : readBytes),
      m_lineTableEntries(lineTableEntries == 0
                             ? kLineTableEntries
                             : std::max<size_t>(lineTableEntries, LineStore::kChunkLines)) {}

DocumentLoader::~DocumentLoader() {
    if (m_fd >= 0)
        close(m_fd);
}

bool DocumentLoader::Fail(Failure failure) {
    m_failure = failure;
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    return false;
}

bool DocumentLoader::Open(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return Fail(Failure::CannotOpen);
    if (S_ISDIR(info.st_mode))
        return Fail(Failure::Folder);
    if (!S_ISREG(info.st_mode))
        return Fail(Failure::NotAFile);
    // Not waiting, in case the path became a pipe since: the file is checked again once open.
    m_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0)
        return Fail(Failure::CannotOpen);
    if (fstat(m_fd, &info) != 0)
        return Fail(Failure::CannotOpen);
    if (!S_ISREG(info.st_mode))
        return Fail(S_ISDIR(info.st_mode) ? Failure::Folder : Failure::NotAFile);
    m_size = info.st_size;
    m_available = AvailableMemory();
    if (m_size > m_available || m_size / kLineTableShare > m_available - m_size)
        return Fail(Failure::TooLarge);
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    m_fileSize = std::max<int64_t>(1, m_size);
    if (m_batchBytes == 0)
        m_batchBytes = static_cast<size_t>(
            std::clamp<int64_t>(m_size / kBatchesPerFile, kMinBatchBytes, kMaxBatchBytes));
    return true;
}

// Loads the lines that begin in file[from, to) into the store (at `from` a line begins or the
// line left open goes on), the bytes shared out among as many workers as pay; each worker reads
// its lines to their ends, but for one that goes on past `to`, which is left open.
bool DocumentLoader::LoadBatch(LineStore& store, LineEnding& ending, size_t from, size_t to) {
    // The batch is cut into more parts than there are threads, each taking the next part not yet
    // taken: a thread that the machine's other work holds up leaves its share to the others.
    const size_t parts = std::clamp<size_t>((to - from) / m_minPartBytes, 1,
                                            static_cast<size_t>(m_workers) * kPartsPerWorker);
    const int workers = static_cast<int>(std::min<size_t>(parts, m_workers));
    const size_t share = (to - from) / parts;
    std::vector<Range>& ranges = m_ranges;
    ranges.resize(parts);
    for (size_t i = 0; i < parts; ++i) {
        Range& range = ranges[i];
        range.from = from + share * i;
        range.to = i + 1 == parts ? to : range.from + share;
        range.batchEnd = to;
        range.atLineStart = i == 0 && !m_open;
        range.continuesLine = i == 0 && m_open;
        range.openAt = m_openAt;
        range.openLength = m_openLength;
    }
    m_readers.resize(static_cast<size_t>(m_workers));
    for (Reader& reader : m_readers) {
        reader.fd = m_fd;
        reader.block = m_block;
        reader.snapshot = m_snapshot != nullptr;
        reader.fileSize = static_cast<size_t>(m_size);
        reader.readBytes = m_readBytes;
        reader.tableEntries = m_lineTableEntries;
    }
    std::atomic<size_t> nextPart = 0;
    RunTogether(workers, [&](int worker) {
        Reader& reader = m_readers[static_cast<size_t>(worker)];
        reader.StartBatch();
        for (size_t part = nextPart++; part < parts && !reader.readFailed && !reader.shrank;
             part = nextPart++)
            ranges[part].Load(reader);
    });
    for (Reader& reader : m_readers) {
        for (std::unique_ptr<char[]>& table : reader.newTables)
            store.KeepLineTable(std::move(table), m_lineTableEntries);
        reader.newTables.clear();
        if (reader.readFailed)
            return Fail(Failure::ReadError);
        if (reader.shrank)
            return Fail(Failure::Shrank);
    }
    int64_t lines = store.LineCount();
    for (const Range& range : ranges) {
        if (range.lineTooLong)
            return Fail(Failure::LineTooLong);
        lines += range.lines;
    }
    // The last line, which no line feed ends, counts too.
    if (lines + 1 > kMaxLines)
        return Fail(Failure::TooManyLines);
    size_t next = to;
    m_open = false;
    for (const Range& range : ranges) {
        for (const Range::Run& run : range.runs)
            store.AppendLinesWithKeptStarts(run.text, run.size, run.starts, run.lineCount,
                                            run.endings);
        m_sawDos = m_sawDos || range.sawDos;
        m_sawUnix = m_sawUnix || range.sawUnix;
        m_encoding.Merge(range.encoding);
        if (range.lines > 0)
            ending = range.lastDos ? LineEnding::Dos : LineEnding::Unix;
        next = std::max(next, range.next);
        if (range.open) {
            m_open = true;
            m_openAt = range.openAt;
            m_openLength = range.openLength;
        }
        if (range.tail) {
            m_tail = true;
            m_tailAt = range.tailAt;
            m_tailSize = range.tailSize;
        }
    }
    m_bytesRead = static_cast<int64_t>(next);
    m_checkedLines = store.LineCount();
    return true;
}

// The bytes after the last line feed are the last line, for now: more may follow if the file
// grew since it was opened.
bool DocumentLoader::FinishBlock(LineStore& store) {
    const uint32_t lineStart = 0;
    if (m_tail)
        store.AppendLinesInBlock(m_block + m_tailAt, m_tailSize, &lineStart, 1);
    else
        store.AppendEmptyLine();
    m_lineLength = static_cast<int64_t>(m_tailSize);
    m_blockDone = true;
    if (lseek(m_fd, static_cast<off_t>(m_size), SEEK_SET) < 0)
        return Fail(Failure::ReadError);
    m_bytesRead = m_size;
    m_buffer.resize(kBufferSize);
    return true;
}

bool DocumentLoader::Fill() {
    for (;;) {
        const ssize_t got = read(m_fd, m_buffer.data(), m_buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        m_position = 0;
        m_valid = got > 0 ? static_cast<size_t>(got) : 0;
        m_bytesRead += static_cast<int64_t>(m_valid);
        return got >= 0;
    }
}

bool DocumentLoader::Scan(LineStore& store, LineEnding& ending) {
    const char* const data = m_buffer.data();
    while (m_position < m_valid) {
        const char* const from = data + m_position;
        const size_t left = m_valid - m_position;
        const char* const feed = static_cast<const char*>(std::memchr(from, '\n', left));
        const int64_t piece = feed == nullptr ? static_cast<int64_t>(left) : feed - from;
        if (m_lineLength + piece > kMaxLineLength)
            return Fail(Failure::LineTooLong);
        if (feed == nullptr) {
            store.AppendToLastLine(std::string_view(from, left));
            m_lineLength += piece;
            m_position = m_valid;
            return true;
        }
        if (store.LineCount() >= kMaxLines)
            return Fail(Failure::TooManyLines);
        // The carriage return of a CR LF pair may have come with the previous read, in which case
        // it is already the last byte of the line.
        bool carriageReturn;
        if (feed > from) {
            carriageReturn = feed[-1] == '\r';
            store.AppendToLastLine(std::string_view(from, static_cast<size_t>(feed - from) -
                                                              (carriageReturn ? 1 : 0)));
        } else {
            carriageReturn = store.LastByteOfLastLine() == '\r';
            if (carriageReturn)
                store.TrimLastLine(1);
        }
        ending = carriageReturn ? LineEnding::Dos : LineEnding::Unix;
        (carriageReturn ? m_sawDos : m_sawUnix) = true;
        store.AppendEmptyLine();
        m_lineLength = 0;
        m_position = static_cast<size_t>(feed - data) + 1;
    }
    return true;
}

// Reads what was appended to the file after it was opened, a buffer at a time.
bool DocumentLoader::ReadRest(LineStore& store, LineEnding& ending) {
    if (m_position == m_valid) {
        if (!Fill())
            return Fail(Failure::ReadError);
        if (m_valid == 0)
            return true;
    }
    return Scan(store, ending);
}

int DocumentLoader::Percentage() const {
    const int64_t done = m_bytesRead - static_cast<int64_t>(m_valid - m_position);
    return static_cast<int>(std::min<int64_t>(99, done * 100 / m_fileSize));
}

int DocumentLoader::LoadSlice(LineStore& store, LineEnding& ending, double seconds) {
    if (m_fd < 0)
        return -1;
    if (!m_started) {
        StartBlock(store);
        m_started = true;
    }
    const double start = GetTimeSeconds();
    const size_t size = static_cast<size_t>(m_size);
    for (;;) {
        if (!m_blockDone) {
            const size_t from = static_cast<size_t>(m_bytesRead);
            const bool firstBatch = from == 0 && m_size >= kPreviewFileBytes;
            const size_t batch =
                firstBatch ? std::min(m_batchBytes, kFirstBatchBytes) : m_batchBytes;
            const size_t to = from + std::min(batch, size - from);
            if (to > from && !LoadBatch(store, ending, from, to))
                return -1;
            if (static_cast<int64_t>(m_bytesRead) >= m_size && !FinishBlock(store))
                return -1;
            if (firstBatch && !m_blockDone)
                return Percentage();
        } else {
            if (!ReadRest(store, ending))
                return -1;
            if (m_valid == 0)
                break;
        }
        if (GetTimeSeconds() - start >= seconds)
            return Percentage();
    }
    close(m_fd);
    m_fd = -1;
    store.FinishAppending();
    // The document no longer needs the file to stay as it is once the snapshot is its own.
    if (m_snapshot != nullptr)
        m_snapshot->StartCopying();
    m_snapshot.reset();
    return 100;
}

// A file large enough for it to pay is loaded from a snapshot of its bytes, which the store
// takes as its block; any other is copied into a block of its own.
void DocumentLoader::StartBlock(LineStore& store) {
    const size_t size = static_cast<size_t>(m_size);
    if (m_size >= m_snapshotMinBytes)
        m_snapshot = FileSnapshot::Take(m_fd, size);
    if (m_snapshot == nullptr) {
        m_block = store.ReserveBlock(size);
        return;
    }
    m_fromSnapshot = true;
    // The store only reads a block it is given filled.
    m_block = const_cast<char*>(m_snapshot->Data());
    store.UseBlock(std::shared_ptr<char[]>(m_snapshot, m_block), size);
}

void SetAvailableMemoryForTests(std::function<int64_t()> reader) {
    AvailableMemoryForTests() = std::move(reader);
}
