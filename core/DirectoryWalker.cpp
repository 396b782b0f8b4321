#include "core/DirectoryWalker.h"

#include "core/HashTable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string ListingError(int error) {
    return error == ENOENT ? std::string("Path not found") : std::string(std::strerror(error));
}

bool SortsBefore(const DirectoryEntry& a, const DirectoryEntry& b) {
    const int blind = CompareKeysNoCase(a.name, b.name);
    return blind != 0 ? blind < 0 : a.name < b.name;
}

const std::string kNoFolder;

} // namespace

void DirectoryWalker::DirCloser::operator()(DIR* dir) const {
    closedir(dir);
}

DirectoryWalker::DirectoryWalker(std::string_view root, bool recursive) : m_recursive(recursive) {
    std::string folder(root);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    Level level = List(folder);
    if (!level.error.empty()) {
        m_rootError = level.error;
        return;
    }
    struct stat status {};
    if (fstat(dirfd(level.dir.get()), &status) == 0)
        m_entered.insert({status.st_dev, status.st_ino});
    m_current = std::move(level);
}

DirectoryWalker::Level DirectoryWalker::List(std::string folder) {
    Level level;
    level.folder = std::move(folder);
    level.dir.reset(opendir(level.folder.c_str()));
    DIR* const dir = level.dir.get();
    if (dir == nullptr) {
        level.error = ListingError(errno);
        return level;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // The listing's own type spares a status call for every plain file and folder; links
        // (followed) and file systems that give no type are asked.
        if (entry->d_type == DT_REG || entry->d_type == DT_DIR) {
            level.entries.push_back({name, entry->d_type == DT_DIR});
            continue;
        }
        struct stat status {};
        if (fstatat(dirfd(dir), entry->d_name, &status, 0) != 0)
            continue;
        if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))
            level.entries.push_back({name, S_ISDIR(status.st_mode)});
    }
    std::sort(level.entries.begin(), level.entries.end(), SortsBefore);
    return level;
}

std::optional<DirectoryEntry> DirectoryWalker::GetNextItem() {
    while (m_current) {
        if (m_current->next >= m_current->entries.size()) {
            NextLevel();
            continue;
        }
        const DirectoryEntry& entry = m_current->entries[m_current->next++];
        if (!entry.isFolder || !m_recursive)
            return entry;
        std::string folder = JoinPath(m_current->folder, entry.name);
        // Asked of the open folder by name, which spares a walk along the whole path.
        struct stat status {};
        if (fstatat(dirfd(m_current->dir.get()), entry.name.c_str(), &status, 0) != 0) {
            m_skippedReasons.push_back(ListingError(errno));
            m_skipped.push_back(std::move(folder));
        } else if (m_entered.insert({status.st_dev, status.st_ino}).second)
            m_pending.push_back(std::move(folder));
    }
    return std::nullopt;
}

// Takes the most recently found folder as the current level. A folder that cannot be listed
// (it vanished, or may not be read) is remembered and skipped, so the rest of the walk happens.
void DirectoryWalker::NextLevel() {
    m_current.reset();
    while (!m_pending.empty()) {
        std::string folder = std::move(m_pending.back());
        m_pending.pop_back();
        Level level = List(folder);
        if (level.error.empty()) {
            m_current = std::move(level);
            return;
        }
        m_skippedReasons.push_back(level.error);
        m_skipped.push_back(std::move(folder));
    }
}

int DirectoryWalker::CurrentFolderFd() const {
    return m_current ? dirfd(m_current->dir.get()) : -1;
}

const std::string& DirectoryWalker::CurrentFolder() const {
    return m_current ? m_current->folder : kNoFolder;
}
