#pragma once

#include <cstdint>
#include <dirent.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One entry of a folder: its bare name and whether it is a folder.
struct DirectoryEntry {
    std::string name;
    bool isFolder = false;
};

// Lists a folder, or walks a folder tree. Listings are sorted (case-blind, then bytewise) and hold
// only regular files and folders (links are followed; broken links, devices, pipes and sockets
// are left out). A recursive walk returns every file of a folder before any file of its
// subfolders and visits the subfolders last-found first; it returns no folders. A walk that is
// not recursive returns the root's files and folders. A folder reached again through a link
// (same device and inode) is not entered a second time, so link loops end.
//
//     DirectoryWalker walker(root, true);
//     if (!walker.ErrorText().empty()) reject(walker.ErrorText());
//     while (auto entry = walker.GetNextItem()) use(walker.CurrentFolder() + "/" + entry->name);
class DirectoryWalker {
public:
    DirectoryWalker(std::string_view root, bool recursive);

    // The next entry, or none when the walk is over.
    std::optional<DirectoryEntry> GetNextItem();

    // The folder of the entry last returned, without a final "/" (empty when the walk is over).
    const std::string& CurrentFolder() const;
    // An open descriptor of that folder, for opening its entries by their bare names (as openat
    // does) without a walk along the whole path; it stays open until the walk leaves the folder.
    // -1 when the walk is over.
    int CurrentFolderFd() const;
    // Why the root could not be listed ("Path not found" for a missing folder); empty when it was.
    // A walk whose root cannot be listed returns nothing.
    const std::string& ErrorText() const { return m_rootError; }
    // Subfolders that could not be listed during the walk; the walk goes on without them.
    const std::vector<std::string>& SkippedFolders() const { return m_skipped; }
    // Why each of them could not be listed, in the same order ("Path not found" ...).
    const std::vector<std::string>& SkippedReasons() const { return m_skippedReasons; }

private:
    struct DirCloser {
        void operator()(DIR* dir) const;
    };
    struct Level {
        std::string folder;
        // Open while its entries are walked: a subfolder's status is asked of it by name.
        std::unique_ptr<DIR, DirCloser> dir;
        std::vector<DirectoryEntry> entries;
        size_t next = 0;
        std::string error;
    };

    static Level List(std::string folder);
    void NextLevel();

    bool m_recursive;
    std::optional<Level> m_current;
    std::vector<std::string> m_pending;
    std::set<std::pair<uint64_t, uint64_t>> m_entered; // (device, inode) of every folder entered
    std::vector<std::string> m_skipped;
    std::vector<std::string> m_skippedReasons;
    std::string m_rootError;
};
