/*
 * Hands out the walker's files one name at a time, keeping a copy of the walker's folder with
 * each, and passes on the folders it skipped together with their reasons.
 */
#include "search/FileFinderDirWalker.h"

FileFinderDirWalker::FileFinderDirWalker(std::string_view root) : m_walker(root, true) {}

std::optional<std::string> FileFinderDirWalker::GetNextFile() {
    std::optional<DirectoryEntry> entry = m_walker.GetNextItem();
    if (!entry)
        return std::nullopt;
    m_folder = m_walker.CurrentFolder();
    return std::move(entry->name);
}

std::vector<FileFinder::UnreadFolder> FileFinderDirWalker::TakeUnreadFolders() {
    std::vector<UnreadFolder> unread;
    const auto& folders = m_walker.SkippedFolders();
    const auto& reasons = m_walker.SkippedReasons();
    // The loop starts after the folders taken by earlier calls, so each skipped folder is handed
    // out once; folders and reasons are read at the same index.
    for (; m_unreadTaken < folders.size(); ++m_unreadTaken)
        unread.push_back({folders[m_unreadTaken], reasons[m_unreadTaken]});
    return unread;
}
