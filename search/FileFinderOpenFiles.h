#pragma once

#include "search/FileFinder.h"

class DocViewManager;

// The files of the open documents, in the list's order; untitled documents have none. The files
// are read from the disk, so unsaved changes are not searched. Documents may close while the
// search runs: an index that has fallen outside the list gives no file and no folder.
class FileFinderOpenFiles : public FileFinder {
public:
    explicit FileFinderOpenFiles(const DocViewManager* documents) : m_documents(documents) {}

    std::optional<std::string> GetNextFile() override;
    std::string GetCurrentFolder() const override;
    std::string GetError() const override { return {}; }

private:
    const DocViewManager* m_documents;
    int m_index = -1;
};
