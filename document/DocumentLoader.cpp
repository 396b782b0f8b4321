#include "document/DocumentLoader.h"

#include "core/Clock.h"
#include "document/LineStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kBufferSize = 65536;

} // namespace

DocumentLoader::DocumentLoader() : m_buffer(kBufferSize) {}

DocumentLoader::~DocumentLoader() {
    if (m_fd >= 0)
        close(m_fd);
}

bool DocumentLoader::Open(const std::string& path) {
    m_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    struct stat info {};
    if (fstat(m_fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(m_fd);
        m_fd = -1;
        return false;
    }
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

void DocumentLoader::Scan(LineStore& store, LineEnding& ending) {
    const char* const data = m_buffer.data();
    while (m_position < m_valid) {
        const char* const from = data + m_position;
        const size_t left = m_valid - m_position;
        const char* const feed = static_cast<const char*>(std::memchr(from, '\n', left));
        if (feed == nullptr) {
            store.AppendToLastLine(std::string_view(from, left));
            m_position = m_valid;
            return;
        }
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
        store.AppendEmptyLine();
        m_position = static_cast<size_t>(feed - data) + 1;
    }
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
            if (!Fill())
                return -1;
            if (m_valid == 0)
                break;
        }
        Scan(store, ending);
        if (GetTimeSeconds() - start >= seconds)
            return Percentage();
    }
    close(m_fd);
    m_fd = -1;
    store.FinishAppending();
    return 100;
}
