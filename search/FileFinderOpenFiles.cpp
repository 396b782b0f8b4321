/*
 * Goes through the open documents by index, giving the file name of each titled document. The
 * folder is looked up again from the list on every call, so a document that has closed yields an
 * empty folder.
 */
#include "search/FileFinderOpenFiles.h"

#include "document/Document.h"
#include "views/DocViewManager.h"

namespace {

// The document's folder without its final "/", or empty for an index outside the list and for
// an untitled document.
std::string FolderAt(const DocViewManager* documents, int index) {
    if (documents == nullptr || index < 0 || index >= documents->DocumentCount())
        return {};
    std::string folder = documents->DocumentAt(index).GetPathDirectory();
    // The size check keeps the root "/" as it is, while "/home/" becomes "/home".
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::optional<std::string> FileFinderOpenFiles::GetNextFile() {
    const int count = m_documents ? m_documents->DocumentCount() : 0;
    while (++m_index < count) {
        const Document& document = m_documents->DocumentAt(m_index);
        if (document.GetPathDirectory().empty())
            continue;
        const std::string& path = document.GetPath();
        // For "/a/b.txt" the last '/' is at 2, which gives "b.txt"; a path with no '/' has npos +
        // 1 wrap to 0 and is kept whole.
        return path.substr(path.rfind('/') + 1);
    }
    // The index is held at the count, so later calls stay past the end even if documents are
    // opened.
    m_index = count;
    return std::nullopt;
}

std::string FileFinderOpenFiles::GetCurrentFolder() const {
    return FolderAt(m_documents, m_index);
}
