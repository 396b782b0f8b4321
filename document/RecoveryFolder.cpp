/*
 * Manages this run's locked snapshot set under the recovery root and takes over the sets of
 * editors that are gone. Open makes a hidden set, locks its lock file with flock and renames the
 * set into view. The descriptor it keeps in m_lockFd is what holds the lock and makes IsOpen true.
 * The other methods build their paths from m_root and m_set, which Open fills. NewSnapshotPath's
 * counter names both new and adopted snapshots.
 */
#include "document/RecoveryFolder.h"

#include "core/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kLockName = "lock";
constexpr const char* kHotExitName = "hot-exit";
constexpr const char* kSnapshotSuffix = ".snapshot";

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Locks a set's lock file without waiting; the descriptor, or -1 when another editor holds it.
int TryLock(const std::string& path) {
    // The lock file is created if missing; LOCK_NB makes a lock held elsewhere fail at once
    // instead of waiting.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

RecoveryFolder::RecoveryFolder(std::string root) : m_root(std::move(root)) {
    if (!m_root.empty() && m_root.back() != '/')
        m_root += '/';
}

RecoveryFolder::~RecoveryFolder() {
    // Closing the descriptor frees the flock, leaving the set for the next start to adopt unless
    // RemoveOwnSet already removed it.
    if (m_lockFd >= 0)
        close(m_lockFd);
}

bool RecoveryFolder::Open(std::string* error) {
    const auto fail = [&](const char* what) {
        if (error)
            *error = std::string(what) + " " + m_root + ": " + std::strerror(errno);
        return false;
    };
    MakeDirectories(m_root);
    if (!IsFolder(m_root))
        return fail("Can't make");
    // The set is made and locked under a hidden name, then renamed: another editor starting at
    // the same moment never finds it unlocked.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char name[96];
    // The name joins seconds, nine-digit nanoseconds and the process id: 12 s, 5 ns and pid 77
    // give "12-000000005-77".
    std::snprintf(name, sizeof name, "%lld-%09ld-%d", static_cast<long long>(now.tv_sec),
                  now.tv_nsec, static_cast<int>(getpid()));
    const std::string hidden = m_root + "." + name + "/";
    if (mkdir(hidden.c_str(), 0700) != 0)
        return fail("Can't make a set in");
    m_lockFd = TryLock(hidden + kLockName);
    if (m_lockFd < 0) {
        rmdir(hidden.c_str());
        return fail("Can't lock a set in");
    }
    m_set = m_root + name + "/";
    if (rename(hidden.substr(0, hidden.size() - 1).c_str(),
               m_set.substr(0, m_set.size() - 1).c_str()) != 0) {
        // fail runs first so that errno still holds the reason rename failed, before the cleanup
        // calls change it.
        const bool failed = fail("Can't name a set in");
        close(m_lockFd);
        m_lockFd = -1;
        unlink((hidden + kLockName).c_str());
        rmdir(hidden.c_str());
        m_set.clear();
        return failed;
    }
    return true;
}

std::string RecoveryFolder::NewSnapshotPath() {
    // The counter starts at 1 and serves new and adopted snapshots alike, so names do not repeat
    // within a run.
    return m_set + "document-" + std::to_string(m_nextSnapshot++) + kSnapshotSuffix;
}

std::vector<RecoveryFolder::Adopted> RecoveryFolder::AdoptOrphans() {
    std::vector<Adopted> adopted;
    if (!IsOpen())
        return adopted;
    // own is the set's name alone: root "/r/" and set "/r/12-000000005-77/" give
    // "12-000000005-77".
    const std::string own = m_set.substr(m_root.size(), m_set.size() - m_root.size() - 1);
    for (const std::string& name : ListFolder(m_root)) {
        const std::string set = m_root + name + "/";
        if (name == own || name == "damaged" || !IsFolder(set))
            continue;
        if (name.starts_with(".")) {
            // A set being made when its editor ended holds nothing but its lock. One made a
            // moment ago may still be on its way to being locked.
            const FileTime minute = int64_t{60} * 1000000000;
            // The constant makes FileTime count nanoseconds, so a hidden set changed less than a
            // minute before this run's set is left alone.
            if (GetFileModTime(set) + minute > GetFileModTime(m_set))
                continue;
            const int fd = TryLock(set + kLockName);
            // A free lock means its maker is gone; the lock stays held while the lock file and the
            // folder are removed.
            if (fd >= 0) {
                unlink((set + kLockName).c_str());
                rmdir(set.c_str());
                close(fd);
            }
            continue;
        }
        // A set whose lock is held belongs to a running editor and is skipped; holding the lock
        // keeps another starting editor from adopting the same set.
        const int fd = TryLock(set + kLockName);
        if (fd < 0)
            continue;
        const bool hotExit = FileExists(set + kHotExitName);
        bool emptied = true;
        for (const std::string& file : ListFolder(set)) {
            if (!file.ends_with(kSnapshotSuffix))
                continue;
            const std::string moved = NewSnapshotPath();
            if (MoveFileReplacing(set + file, moved))
                adopted.push_back({moved, hotExit});
            else
                emptied = false;
        }
        // The set is removed only when every snapshot moved; otherwise it stays, hot-exit mark
        // included, for a later start.
        if (emptied) {
            unlink((set + kHotExitName).c_str());
            unlink((set + kLockName).c_str());
            rmdir(set.c_str());
        }
        close(fd);
    }
    return adopted;
}

std::string RecoveryFolder::SetAside(const std::string& file) {
    const std::string folder = m_root + "damaged/";
    MakeDirectories(folder);
    const size_t slash = file.rfind('/');
    const std::string set = m_set.substr(m_root.size(), m_set.size() - m_root.size() - 1);
    // The set's name as prefix keeps snapshots of different runs apart:
    // "/r/12-000000005-77/document-3.snapshot" goes to
    // "/r/damaged/12-000000005-77-document-3.snapshot".
    const std::string target = folder + set + "-" + file.substr(slash + 1);
    // When the move fails the file stays where it was and its old path is returned.
    return MoveFileReplacing(file, target) ? target : file;
}

void RecoveryFolder::MarkHotExit() {
    if (!IsOpen())
        return;
    const int fd = open((m_set + kHotExitName).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // fsync pushes the new empty file to the disk before the editor ends.
        fsync(fd);
        close(fd);
    }
}

void RecoveryFolder::RemoveOwnSet() {
    if (!IsOpen())
        return;
    // Every file goes, the lock file too, while the lock is still held; only then is the
    // descriptor closed, which makes IsOpen false.
    for (const std::string& file : ListFolder(m_set))
        unlink((m_set + file).c_str());
    rmdir(m_set.c_str());
    close(m_lockFd);
    m_lockFd = -1;
}
