#pragma once

#include <optional>
#include <string>
#include <vector>

// Where a search in files gets its file names from: a folder tree or the open documents.
class FileFinder {
public:
    // A folder the walk could not read, and why.
    struct UnreadFolder {
        std::string folder;
        std::string reason;
    };

    virtual ~FileFinder() = default;

    // The bare name of the next file, or none when there are no more.
    virtual std::optional<std::string> GetNextFile() = 0;
    // The folder of the file last returned, without a final "/" (empty when there is none).
    virtual std::string GetCurrentFolder() const = 0;
    // An open descriptor of that folder while the walk is in it, for opening its files by name;
    // -1 when there is none (the caller then opens the folder by its path).
    virtual int GetCurrentFolderFd() const { return -1; }
    // Why the search cannot start (the root cannot be listed); empty when it can.
    virtual std::string GetError() const = 0;
    // The folders found unreadable since the last call, in the order the walk met them.
    virtual std::vector<UnreadFolder> TakeUnreadFolders() { return {}; }
};
