#pragma once

#include "gui/RecentFilesSource.h"

#include <string>
#include <string_view>
#include <vector>

// The files closed most recently, newest first, at most five. The "File" menu lists them; closing
// a document adds its path; the list lives in recent_files.txt between runs, one path a line from
// the oldest to the newest, so that reading it back restores the order.
//
// Paths are taken exactly as written: no comment, quote or separator is interpreted, so a path
// holding "#", "\"" or "," comes back unchanged.
class RecentFiles {
public:
    static constexpr size_t kMaxEntries = 5;
    // Longer lines are no path the editor wrote; they are skipped whole.
    static constexpr size_t kMaxLineLength = 4096;

    // An exact (byte for byte) match moves to the front; otherwise the path goes to the front and
    // the oldest falls off when the list is full.
    void Add(std::string_view path);
    const std::vector<std::string>& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

    // Replaces the list with the file's lines (oldest first). A missing file gives an empty list.
    void Read(const std::string& filePath);
    // Writes the file in one step; false when it could not be written (the old file stays).
    bool Write(const std::string& filePath) const;

private:
    std::vector<std::string> m_entries;
};

// The editor's one list (read at start-up, written at exit).
RecentFiles& GetRecentFiles();

// The list as the File menu reads it at start-up.
class RecentFilesMenuSource : public RecentFilesSource {
public:
    std::vector<std::string> RecentFiles() const override { return GetRecentFiles().Entries(); }
};
