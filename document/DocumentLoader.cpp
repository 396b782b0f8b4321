#include "document/DocumentLoader.h"

#include "core/Clock.h"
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

namespace {

constexpr size_t kBufferSize = 65536;
// A batch (what is read between two looks at the clock) is about this share of the file, within
// these bounds: small enough for a smooth progress display, large enough to keep threads busy.
constexpr int64_t kBatchesPerFile = 64;
constexpr size_t kMinBatchBytes = 64 * 1024;
constexpr size_t kMaxBatchBytes = 32 << 20;
constexpr size_t kMinWorkerBytes = 1 << 20;
constexpr int kMaxWorkers = 4;
// Loading needs the file's bytes and an offset for each line: one for every 8 bytes or so.
constexpr int64_t kLineTableShare = 8;
// A file at least this large is read first in a batch of kFirstBatchBytes, which ends the first
// slice: its first lines can be on screen in a few milliseconds.
constexpr int64_t kPreviewFileBytes = 16 << 20;
constexpr size_t kFirstBatchBytes = 256 * 1024;
// The line tables the workers write the line offsets into hold this many each (64 MB of text).
constexpr size_t kLineTableEntries = size_t{2} << 20;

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

// The whole lines one worker splits: block[from, to) ends just after a line feed. Its lines are
// moved down over the line endings before them and gathered into runs of the store's size. The
// offsets at which the lines start go straight into line tables the worker takes for itself
// (touching their memory for the first time on this thread, beside the others), which the store
// keeps.
struct DocumentLoader::Range {
    struct Run {
        const char* text;
        size_t size;
        const uint32_t* starts;
        size_t lineCount;
    };
    size_t from = 0;
    size_t to = 0;
    // Kept from batch to batch, so that its memory is not asked for again.
    std::vector<Run> runs;
    // The free part of the worker's line table, kept from batch to batch, and the tables taken
    // in this batch, which go to the store with the runs.
    uint32_t* table = nullptr;
    size_t tableFree = 0;
    std::vector<std::unique_ptr<char[]>> newTables;
    int64_t lines = 0;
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
        const uint32_t* const first = run.starts;
        for (size_t i = 0; i < run.lineCount && !encoding.Decided(); ++i) {
            const size_t end = i + 1 < run.lineCount ? first[i + 1] : run.size;
            encoding.Add(text.substr(first[i], end - first[i]));
        }
    }

    // Room in the line table for a whole run.
    void MakeRoomForRun(size_t tableEntries) {
        if (tableFree >= static_cast<size_t>(LineStore::kChunkLines))
            return;
        newTables.push_back(LineStore::MakeLineTable(tableEntries));
        table = reinterpret_cast<uint32_t*>(newTables.back().get());
        tableFree = tableEntries;
    }

    void Split(char* block, size_t tableEntries) {
        runs.clear();
        newTables.clear();
        lines = 0;
        sawDos = sawUnix = lastDos = lineTooLong = false;
        encoding = {};
        char* runText = block + from;
        size_t runSize = 0;
        size_t runLines = 0;
        MakeRoomForRun(tableEntries);
        // How far the bytes have moved down so far: the line endings left behind.
        size_t shift = 0;
        const auto endRun = [&] {
            runs.push_back({runText, runSize, table, runLines});
            CheckEncoding(runs.back());
            runText += runSize;
            runSize = 0;
            table += runLines;
            tableFree -= runLines;
            runLines = 0;
            MakeRoomForRun(tableEntries);
        };
        for (size_t position = from; position < to;) {
            const char* const feed =
                static_cast<const char*>(std::memchr(block + position, '\n', to - position));
            const size_t raw = static_cast<size_t>(feed - block) - position;
            if (static_cast<int64_t>(raw) > kMaxLineLength) {
                lineTooLong = true;
                return;
            }
            const bool carriageReturn = raw > 0 && feed[-1] == '\r';
            const size_t length = raw - (carriageReturn ? 1 : 0);
            if (runLines != 0 && (runSize >= LineStore::kChunkBytes ||
                                  runLines >= static_cast<size_t>(LineStore::kChunkLines)))
                endRun();
            table[runLines++] = static_cast<uint32_t>(runSize);
            if (shift != 0)
                std::memmove(runText + runSize, block + position, length);
            runSize += length;
            shift += raw + 1 - length;
            (carriageReturn ? sawDos : sawUnix) = true;
            lastDos = carriageReturn;
            position += raw + 1;
            ++lines;
        }
        if (runLines != 0)
            endRun();
    }
};

DocumentLoader::DocumentLoader()
    : m_workers(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxWorkers)),
      m_minWorkerBytes(kMinWorkerBytes), m_lineTableEntries(kLineTableEntries) {}

DocumentLoader::DocumentLoader(int workers, size_t batchBytes, size_t lineTableEntries)
    : m_workers(std::max(1, workers)), m_batchBytes(std::max<size_t>(1, batchBytes)),
      m_minWorkerBytes(1),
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

// Reads file bytes [from, to) into the same place of the block, in as many parts at once as pay.
bool DocumentLoader::ReadBatch(size_t from, size_t to) {
    const int workers =
        static_cast<int>(std::clamp<size_t>((to - from) / m_minWorkerBytes, 1, m_workers));
    const size_t share = (to - from) / static_cast<size_t>(workers);
    std::atomic<bool> failed = false;
    std::atomic<bool> shrank = false;
    RunTogether(workers, [&](int worker) {
        size_t at = from + share * static_cast<size_t>(worker);
        const size_t end = worker + 1 == workers ? to : at + share;
        while (at < end) {
            const ssize_t got = pread(m_fd, m_block + at, end - at, static_cast<off_t>(at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                (got == 0 ? shrank : failed) = true;
                return;
            }
            at += static_cast<size_t>(got);
        }
    });
    if (failed)
        return Fail(Failure::ReadError);
    if (shrank)
        return Fail(Failure::Shrank);
    m_bytesRead = static_cast<int64_t>(to);
    return true;
}

// Splits the complete lines of block[m_lineStart, to) into the store, a range a worker; each
// range but the first begins just after the first line feed past its share's start.
bool DocumentLoader::SplitBatch(LineStore& store, LineEnding& ending, size_t read, size_t to) {
    const size_t from = m_lineStart;
    // The line still open before this batch holds no line feed: only what was just read is
    // searched for the last one (a line of a gigabyte is not searched again for every batch).
    const void* const lastFeed = memrchr(m_block + read, '\n', to - read);
    const size_t end = lastFeed == nullptr
                           ? from
                           : static_cast<size_t>(static_cast<const char*>(lastFeed) - m_block) + 1;
    const int workers =
        static_cast<int>(std::clamp<size_t>((end - from) / m_minWorkerBytes, 1, m_workers));
    std::vector<Range>& ranges = m_ranges;
    ranges.resize(static_cast<size_t>(workers));
    size_t cut = from;
    for (int i = 0; i < workers; ++i) {
        Range& range = ranges[static_cast<size_t>(i)];
        range.from = cut;
        if (i + 1 == workers) {
            range.to = end;
            break;
        }
        const size_t share = from + (end - from) / static_cast<size_t>(workers) * (i + 1);
        const size_t look = std::max(share, cut);
        const void* const feed =
            look < end ? std::memchr(m_block + look, '\n', end - look) : nullptr;
        cut = feed == nullptr ? end
                              : static_cast<size_t>(static_cast<const char*>(feed) - m_block) + 1;
        range.to = cut;
    }
    RunTogether(workers, [&](int worker) {
        ranges[static_cast<size_t>(worker)].Split(m_block, m_lineTableEntries);
    });
    int64_t lines = store.LineCount();
    for (const Range& range : ranges) {
        if (range.lineTooLong)
            return Fail(Failure::LineTooLong);
        lines += range.lines;
    }
    // The line still open counts too.
    if (lines + 1 > kMaxLines)
        return Fail(Failure::TooManyLines);
    for (Range& range : ranges) {
        for (std::unique_ptr<char[]>& table : range.newTables)
            store.KeepLineTable(std::move(table), m_lineTableEntries);
        range.newTables.clear();
        for (const Range::Run& run : range.runs)
            store.AppendLinesWithKeptStarts(run.text, run.size, run.starts, run.lineCount);
        m_sawDos = m_sawDos || range.sawDos;
        m_sawUnix = m_sawUnix || range.sawUnix;
        m_encoding.Merge(range.encoding);
        if (range.lines > 0)
            ending = range.lastDos ? LineEnding::Dos : LineEnding::Unix;
    }
    m_lineStart = end;
    m_checkedLines = store.LineCount();
    if (static_cast<int64_t>(to - m_lineStart) > kMaxLineLength)
        return Fail(Failure::LineTooLong);
    return true;
}

// The bytes after the last line feed read are the last line, for now: more may follow if the
// file grew since it was opened.
bool DocumentLoader::FinishBlock(LineStore& store) {
    const size_t size = static_cast<size_t>(m_size);
    const uint32_t lineStart = 0;
    if (m_lineStart < size)
        store.AppendLinesInBlock(m_block + m_lineStart, size - m_lineStart, &lineStart, 1);
    else
        store.AppendEmptyLine();
    m_lineLength = static_cast<int64_t>(size - m_lineStart);
    m_blockDone = true;
    if (lseek(m_fd, static_cast<off_t>(size), SEEK_SET) < 0)
        return Fail(Failure::ReadError);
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
        m_block = store.ReserveBlock(static_cast<size_t>(m_size));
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
            if (to > from && (!ReadBatch(from, to) || !SplitBatch(store, ending, from, to)))
                return -1;
            if (to == size && !FinishBlock(store))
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
    return 100;
}

void SetAvailableMemoryForTests(std::function<int64_t()> reader) {
    AvailableMemoryForTests() = std::move(reader);
}
