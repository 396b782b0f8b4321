#pragma once

#include "core/DirectoryWalker.h"
#include "search/FileFinder.h"

#include <string_view>

// The files under a folder, subfolders included, in the walker's order.
class FileFinderDirWalker : public FileFinder {
public:
    explicit FileFinderDirWalker(std::string_view root);

    std::optional<std::string> GetNextFile() override;
    std::string GetCurrentFolder() const override { return m_folder; }
    int GetCurrentFolderFd() const override { return m_walker.CurrentFolderFd(); }
    std::string GetError() const override { return m_walker.ErrorText(); }
    std::vector<UnreadFolder> TakeUnreadFolders() override;

private:
    DirectoryWalker m_walker;
    // The walker forgets its folder when the walk ends; the last one stays for the bar's line.
    std::string m_folder;
    size_t m_unreadTaken = 0;
};
