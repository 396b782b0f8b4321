#include "core/AtomicFileWriter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Writes are gathered into blocks of this size before they reach the kernel.
constexpr size_t kBlockSize = 1 << 20;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : m_path(std::move(path)) {
    // mkstemp makes a new file with a unique name, so an unrelated file that happens to be named
    // like our temporary file is never clobbered.
    std::string pattern = FolderOf(m_path) + "/." + NameOf(m_path) + ".tmpXXXXXX";
    m_fd = mkstemp(pattern.data());
    if (m_fd < 0) {
        Fail("create");
        return;
    }
    m_tempPath = pattern;
    struct stat target {};
    mode_t mode = 0666;
    if (stat(m_path.c_str(), &target) == 0) {
        if (S_ISDIR(target.st_mode)) {
            errno = EISDIR;
            Fail("open");
            Discard();
            return;
        }
        mode = target.st_mode & 07777;
    } else {
        // A new file gets the usual permissions: 0666 less the process's umask.
        const mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    if (fchmod(m_fd, mode) != 0)
        Fail("chmod");
    m_buffer.reserve(kBlockSize);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!m_committed)
        Discard();
}

void AtomicFileWriter::Fail(const char* what) {
    if (m_error.empty())
        m_error = std::string(what) + ": " + std::strerror(errno);
}

void AtomicFileWriter::Discard() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

bool AtomicFileWriter::Flush() {
    size_t done = 0;
    while (done < m_buffer.size()) {
        const ssize_t written = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail("write");
            return false;
        }
        done += static_cast<size_t>(written);
    }
    m_buffer.clear();
    return true;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
    if (!Ok())
        return false;
    if (m_buffer.size() + bytes.size() > kBlockSize) {
        if (!Flush())
            return false;
        if (bytes.size() >= kBlockSize) {
            m_buffer.assign(bytes);
            const bool flushed = Flush();
            m_buffer.reserve(kBlockSize);
            return flushed;
        }
    }
    m_buffer.append(bytes);
    return true;
}

bool AtomicFileWriter::Commit() {
    if (!Ok() || !Flush()) {
        Discard();
        return false;
    }
    const int fd = std::exchange(m_fd, -1);
    if (close(fd) != 0) {
        Fail("close");
        Discard();
        return false;
    }
    if (rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        Fail("rename");
        Discard();
        return false;
    }
    m_tempPath.clear();
    m_committed = true;
    return true;
}
