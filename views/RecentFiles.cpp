#include "views/RecentFiles.h"

#include "core/AtomicFileWriter.h"
#include "views/PlainLines.h"

#include <algorithm>

void RecentFiles::Add(std::string_view path) {
    // The match is exact, byte for byte.
    const auto found = std::find(m_entries.begin(), m_entries.end(), path);
    if (found != m_entries.end())
        m_entries.erase(found);
    else if (m_entries.size() >= kMaxEntries)
        m_entries.pop_back();
    m_entries.insert(m_entries.begin(), std::string(path));
}

void RecentFiles::Read(const std::string& filePath) {
    m_entries.clear();
    // The file lists the oldest first; each line read goes to the front.
    for (const std::string& line : ReadPlainLines(filePath, kMaxLineLength))
        if (!line.empty())
            Add(line);
}

bool RecentFiles::Write(const std::string& filePath) const {
    std::string text;
    // It is written from the back so that the oldest comes first; Read, which moves each line to
    // the front, then rebuilds the same order.
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry)
        text += *entry + '\n';
    AtomicFileWriter out(filePath);
    return out.Write(text) && out.Commit();
}

RecentFiles& GetRecentFiles() {
    static RecentFiles recentFiles;
    return recentFiles;
}
