/*
 * Opens a path, refuses anything that is not a regular file, and maps the file's bytes read-only.
 * It tries a MappingArena first and otherwise makes its own private mapping with a sequential-read
 * hint. Close undoes only the mappings this object made itself.
 */
#include "core/MappedFile.h"

#include "core/MappingArena.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

MappedFile::~MappedFile() {
    Close();
}

void MappedFile::Close() {
    // m_mapped is set only by this object's own mmap; views placed in an arena are left for the
    // arena's Reset.
    if (m_mapped)
        munmap(const_cast<char*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
    m_mapped = false;
}

bool MappedFile::Open(const std::string& path, MappingArena* arena) {
    Close();
    m_error.clear();
    // Without O_NONBLOCK, opening a pipe that replaced the file waits for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        m_error = std::strerror(errno);
        close(fd);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        m_error = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        close(fd);
        return false;
    }
    // The descriptor can be closed right after mapping, because the mapping keeps its own
    // reference to the file.
    const bool mapped = Map(fd, static_cast<size_t>(status.st_size), arena);
    close(fd);
    return mapped;
}

bool MappedFile::Map(int fd, size_t size, MappingArena* arena) {
    Close();
    m_error.clear();
    // mmap rejects a length of zero, so an empty file succeeds with no data and no mapping.
    if (size == 0)
        return true;
    if (arena != nullptr) {
        if (const char* placed = arena->Map(fd, size)) {
            m_data = placed;
            m_size = size;
            return true;
        }
    }
    void* const data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) {
        m_error = std::strerror(errno);
        return false;
    }
    madvise(data, size, MADV_SEQUENTIAL);
    m_data = static_cast<const char*>(data);
    m_size = size;
    m_mapped = true;
    return true;
}
