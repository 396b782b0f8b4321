#include "core/AtomicFileWriter.h"

#include "core/FileOperations.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Writes are gathered into blocks of this size before they reach the kernel; a write of at least
// half of it goes to the kernel as it is.
constexpr size_t kBlockSize = 1 << 20;
// Once this many bytes are handed to the kernel, it is asked to start writing them to the disk,
// so that the disk works while the rest is written and the flush at the end has less to wait for.
constexpr int64_t kWriteBackBytes = 8 << 20;
// The kernel follows at most this many links in one path; so does the writer.
constexpr int kMaxLinks = 40;
// Attempts at a free name for a new file before giving up.
constexpr int kNameAttempts = 100;
constexpr size_t kRandomLetters = 6;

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

// The file a path finally names: links are followed (a relative link from its own folder) up to
// the first name that is not a link, which need not exist yet (a dangling link creates its
// target, as writing through it would).
bool ResolveLinks(std::string& path) {
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0)
            return false;
        target.resize(static_cast<size_t>(length));
        path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

// Creates a new file beside `path` named "." + its name + `tag` + random letters (the name part
// shortened so that the whole stays within the longest name a folder holds) and opens it for
// writing. The mode is what `open` takes, so the umask applies to it. -1 when no file could be
// made.
int CreateSibling(const std::string& path, std::string_view tag, mode_t mode,
                  std::string& created) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    const size_t fixed = 1 + tag.size() + kRandomLetters;
    const std::string name = NameOf(path).substr(0, NAME_MAX - fixed);
    const std::string stem = FolderOf(path) + "/." + name + std::string(tag);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = stem;
        for (size_t i = 0; i < kRandomLetters; ++i)
            candidate += kLetters[random() % (sizeof kLetters - 1)];
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            created = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool WriteAll(int fd, const char* data, size_t size) {
    FileOperations& operations = GetFileOperations();
    while (size > 0) {
        const ssize_t written = operations.Write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Copies every byte of the file `from` into the open file `to` from where it stands.
bool CopyBytes(const std::string& from, int to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    std::vector<char> block(kBlockSize);
    bool ok = true;
    for (;;) {
        const ssize_t got = read(in, block.data(), block.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (!WriteAll(to, block.data(), static_cast<size_t>(got))) {
            ok = false;
            break;
        }
    }
    const int error = errno;
    close(in);
    errno = error;
    return ok;
}

// Copies the extended attributes of the file at `from` (ACLs among them) to the open file `to`.
// A file system without them has none to copy.
bool CopyAttributes(const std::string& from, int to) {
    ssize_t size = listxattr(from.c_str(), nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP;
    std::string names(static_cast<size_t>(size), '\0');
    size = listxattr(from.c_str(), names.data(), names.size());
    if (size < 0)
        return false;
    names.resize(static_cast<size_t>(size));
    for (size_t start = 0; start < names.size();) {
        const char* const name = names.c_str() + start;
        start += std::strlen(name) + 1;
        const ssize_t length = getxattr(from.c_str(), name, nullptr, 0);
        if (length < 0)
            return false;
        std::string value(static_cast<size_t>(length), '\0');
        const ssize_t got = getxattr(from.c_str(), name, value.data(), value.size());
        if (got < 0 || fsetxattr(to, name, value.data(), static_cast<size_t>(got), 0) != 0)
            return false;
    }
    return true;
}

// Makes a rename or an unlink in the folder durable. Some file systems cannot flush a folder;
// the change is made either way, so a failure here is not the save's.
void SyncFolderEntry(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    GetFileOperations().Sync(fd);
    close(fd);
}

} // namespace

// The buffer grows as bytes are gathered (up to a block): a small file never takes a whole block,
// which for many writers at once (a replace in many files) cost an allocation the size of a
// block each, handed back to the system and its pages faulted in again every time.
AtomicFileWriter::AtomicFileWriter(std::string path) : m_path(std::move(path)), m_target(m_path) {
    Begin();
}

void AtomicFileWriter::Begin() {
    if (!ResolveLinks(m_target)) {
        Fail("follow link");
        return;
    }
    struct stat target {};
    const bool exists = stat(m_target.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) {
        errno = EISDIR;
        Fail("open");
        return;
    }
    if (exists && !S_ISREG(target.st_mode)) {
        m_error = "open: Not a regular file";
        return;
    }
    if (exists && target.st_nlink > 1) {
        BeginInPlace();
        return;
    }
    // A new file gets the usual permissions (0666 less the umask); a replacement starts private
    // and takes the old file's mode once its owner is settled.
    m_fd = CreateSibling(m_target, ".tmp", exists ? 0600 : 0666, m_tempPath);
    if (m_fd < 0) {
        Fail("create");
        return;
    }
    if (exists && !KeepOwnerAndAttributes(target)) {
        close(m_fd);
        m_fd = -1;
        unlink(m_tempPath.c_str());
        m_tempPath.clear();
        BeginInPlace();
    }
}

bool AtomicFileWriter::KeepOwnerAndAttributes(const struct stat& target) {
    struct stat mine {};
    if (fstat(m_fd, &mine) != 0)
        return false;
    // The owner first: changing it clears the set-user and set-group bits that fchmod then sets.
    if ((mine.st_uid != target.st_uid || mine.st_gid != target.st_gid) &&
        fchown(m_fd, target.st_uid, target.st_gid) != 0)
        return false;
    if (fchmod(m_fd, target.st_mode & 07777) != 0)
        return false;
    return CopyAttributes(m_target, m_fd);
}

void AtomicFileWriter::BeginInPlace() {
    m_inPlace = true;
    const int backup = CreateSibling(m_target, ".backup", 0600, m_backupPath);
    if (backup < 0) {
        Fail("create backup");
        return;
    }
    const bool copied = CopyBytes(m_target, backup) && GetFileOperations().Sync(backup) == 0;
    if (!copied)
        Fail("back up");
    if (close(backup) != 0)
        Fail("back up");
    if (!m_error.empty()) {
        unlink(m_backupPath.c_str());
        m_backupPath.clear();
        return;
    }
    m_fd = open(m_target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (m_fd < 0) {
        Fail("open");
        unlink(m_backupPath.c_str());
        m_backupPath.clear();
    }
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
    if (!m_backupPath.empty())
        RestoreFromBackup();
}

// The target was (perhaps partly) overwritten: its old bytes come back from the backup, which
// stays, and is named in the error, when even that fails.
void AtomicFileWriter::RestoreFromBackup() {
    const int fd = open(m_target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool restored = fd >= 0 && CopyBytes(m_backupPath, fd) && GetFileOperations().Sync(fd) == 0;
    if (fd >= 0 && close(fd) != 0)
        restored = false;
    if (restored) {
        unlink(m_backupPath.c_str());
    } else {
        if (m_error.empty())
            Fail("restore");
        m_error += "; the old bytes are kept in " + m_backupPath;
    }
    m_backupPath.clear();
}

bool AtomicFileWriter::Hand(std::string_view bytes) {
    if (!WriteAll(m_fd, bytes.data(), bytes.size())) {
        Fail("write");
        return false;
    }
    m_written += static_cast<int64_t>(bytes.size());
    if (m_written - m_writeBackFrom >= kWriteBackBytes) {
        // Only a request: the disk is waited for at the flush, whatever this answers.
        sync_file_range(m_fd, m_writeBackFrom, m_written - m_writeBackFrom, SYNC_FILE_RANGE_WRITE);
        m_writeBackFrom = m_written;
    }
    return true;
}

bool AtomicFileWriter::Flush() {
    if (!Hand(m_buffer))
        return false;
    m_buffer.clear();
    return true;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
    if (!Ok())
        return false;
    if (bytes.size() >= kBlockSize / 2)
        return Flush() && Hand(bytes);
    if (m_buffer.size() + bytes.size() > kBlockSize && !Flush())
        return false;
    m_buffer.append(bytes);
    return true;
}

bool AtomicFileWriter::Commit() {
    if (!SyncData() || !Publish())
        return false;
    SyncFolder(Folder());
    return true;
}

bool AtomicFileWriter::Drain() {
    if (!Ok() || !Flush())
        return false;
    std::string().swap(m_buffer);
    // The disk may start on the bytes while the writer waits for its batch, whose flush then
    // finds little left to wait for (only a request, as in Hand).
    if (m_written > m_writeBackFrom) {
        sync_file_range(m_fd, m_writeBackFrom, m_written - m_writeBackFrom, SYNC_FILE_RANGE_WRITE);
        m_writeBackFrom = m_written;
    }
    return true;
}

bool AtomicFileWriter::SyncData() {
    if (!Ok() || !Flush() || GetFileOperations().Sync(m_fd) != 0) {
        Fail("sync");
        Discard();
        return false;
    }
    return true;
}

bool AtomicFileWriter::Publish() {
    if (m_fd < 0) {
        if (m_error.empty())
            m_error = "publish: the new bytes were not kept";
        return false;
    }
    m_committed = m_inPlace ? CommitInPlace() : CommitByRename();
    return m_committed;
}

std::string AtomicFileWriter::Folder() const {
    return FolderOf(m_target);
}

void AtomicFileWriter::SyncFolder(const std::string& folder) {
    SyncFolderEntry(folder);
}

bool AtomicFileWriter::CommitByRename() {
    if (close(std::exchange(m_fd, -1)) != 0) {
        Fail("close");
        Discard();
        return false;
    }
    if (GetFileOperations().Rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
        Fail("rename");
        Discard();
        return false;
    }
    m_tempPath.clear();
    return true;
}

bool AtomicFileWriter::CommitInPlace() {
    // The backup goes only once the file is known to hold every byte written.
    struct stat written {};
    if (fstat(m_fd, &written) != 0 || written.st_size != m_written) {
        if (m_error.empty())
            m_error = "check: the file does not hold what was written";
        Discard();
        return false;
    }
    if (close(std::exchange(m_fd, -1)) != 0) {
        Fail("close");
        Discard();
        return false;
    }
    unlink(m_backupPath.c_str());
    m_backupPath.clear();
    return true;
}
