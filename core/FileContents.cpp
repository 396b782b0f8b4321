#include "core/FileContents.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

FileContents::FileContents(size_t readLimit, MappingArena* arena)
    : m_readLimit(readLimit), m_arena(arena) {}

FileContents::~FileContents() {
    Close();
}

void FileContents::Close() {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_size = 0;
    m_isMapped = false;
    m_mapped.Close();
}

std::string_view FileContents::Bytes() const {
    if (m_isMapped)
        return m_mapped.Bytes();
    return {m_buffer.data(), m_fd >= 0 ? 0 : m_size};
}

bool FileContents::Open(const std::string& path) {
    return Open(AT_FDCWD, path.c_str());
}

bool FileContents::Open(int folder, const char* path) {
    Close();
    m_error.clear();
    // Without O_NONBLOCK, opening a pipe that replaced the file waits for a writer. A search
    // leaves the files' access times as they were where it may.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (m_noAccessTime) {
        m_fd = openat(folder, path, flags | O_NOATIME);
        if (m_fd < 0 && errno == EPERM)
            m_noAccessTime = false;
    }
    if (m_fd < 0)
        m_fd = openat(folder, path, flags);
    if (m_fd < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    struct stat status {};
    if (fstat(m_fd, &status) != 0) {
        m_error = std::strerror(errno);
        Close();
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        m_error = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        Close();
        return false;
    }
    m_size = static_cast<size_t>(status.st_size);
    if (m_size > m_readLimit)
        return MapOpenFile();
    return true;
}

bool FileContents::MapOpenFile() {
    struct stat status {};
    if (fstat(m_fd, &status) != 0 ||
        !m_mapped.Map(m_fd, static_cast<size_t>(status.st_size), m_arena)) {
        m_error = m_mapped.Error().empty() ? std::strerror(errno) : m_mapped.Error();
        Close();
        return false;
    }
    close(m_fd);
    m_fd = -1;
    m_size = m_mapped.Size();
    m_isMapped = true;
    return true;
}

// Makes room for the largest file read (the limit, plus the byte that tells a file that grew),
// once: the buffer's pages are only taken as they are touched, and they are large (PageBuffer), so
// a buffer grown step by step took fresh pages, each cleared by the system, at every step.
void FileContents::Reserve() {
    if (m_capacity > 0)
        return;
    const size_t limit = m_readLimit + 1;
    PageBuffer buffer(limit);
    if (buffer.size() < limit)
        throw std::bad_alloc();
    m_buffer = std::move(buffer);
    m_capacity = limit;
}

// The file is read to the size it had at Open, asking for one byte more: a read that comes short
// of what was asked at that size is the end of the file, so a file that kept its size takes a
// single call. A file that grew meanwhile is read on until a read finds nothing more.
bool FileContents::Read() {
    if (m_fd < 0)
        return m_isMapped || m_error.empty();
    const size_t expected = m_size;
    Reserve();
    size_t got = 0;
    for (;;) {
        // The buffer is full: the file grew past the limit.
        if (got == m_capacity)
            return MapOpenFile();
        const size_t asked = m_capacity - got;
        const ssize_t count = read(m_fd, m_buffer.data() + got, asked);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            m_error = std::strerror(errno);
            Close();
            return false;
        }
        got += static_cast<size_t>(count);
        if (count == 0 || (static_cast<size_t>(count) < asked && got == expected))
            break;
    }
    close(m_fd);
    m_fd = -1;
    if (got < expected) {
        m_error = kCutShort;
        m_size = 0;
        return false;
    }
    m_size = got;
    return true;
}
