#include "document/DocumentLoader.h"

#include "core/Clock.h"
#include "document/LineStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kBufferSize = 65536;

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

} // namespace

DocumentLoader::DocumentLoader() : m_buffer(kBufferSize) {}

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
    if (info.st_size > AvailableMemory())
        return Fail(Failure::TooLarge);
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    m_fileSize = std::max<int64_t>(1, info.st_size);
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

int DocumentLoader::Percentage() const {
    const int64_t done = m_bytesRead - static_cast<int64_t>(m_valid - m_position);
    return static_cast<int>(std::min<int64_t>(99, done * 100 / m_fileSize));
}

int DocumentLoader::LoadSlice(LineStore& store, LineEnding& ending, double seconds) {
    if (m_fd < 0)
        return -1;
    if (!m_started) {
        // A file ending with a line feed ends with an empty line, and an empty file is one
        // empty line: every line feed starts a new line, and the first line exists at once.
        store.ReserveForAppending(static_cast<size_t>(m_fileSize));
        store.AppendEmptyLine();
        m_started = true;
    }
    const double start = GetTimeSeconds();
    for (;;) {
        if (m_position == m_valid) {
            if (!Fill()) {
                Fail(Failure::ReadError);
                return -1;
            }
            if (m_valid == 0)
                break;
        }
        if (!Scan(store, ending))
            return -1;
        if (GetTimeSeconds() - start >= seconds)
            return Percentage();
    }
    close(m_fd);
    m_fd = -1;
    store.FinishAppending();
    return 100;
}
