#pragma once

#include "document/LineNumberListener.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Marked lines of every file, by the file's full path (paths compare byte for byte): the common
// part of bookmarks and breakpoints. The marks follow their lines as lines are split and joined
// in any document (it is a line listener), and are kept between runs in a file of the home
// folder. A file whose marks have not been touched for a year is forgotten at the next save.
//
// The file holds one line per file: the path, a space, the last-use time (seconds since 1970),
// a space, then each marked line (from 0) followed by a space. A path may hold spaces and "#":
// it is everything before the trailing numbers, and nothing in the file is a comment.
class LineMarks : public LineNumberListener {
public:
    // Seconds since 1970.
    using TimeSource = std::function<int64_t()>;

    // A record untouched for this long (365.25 days) is not written again.
    static constexpr int64_t kForgetAfterSeconds = 31557600;

    struct FileRecord {
        std::string path;
        // Ascending, without duplicates.
        std::vector<int> lines;
        int64_t lastUse = 0;
    };

    // Reads the file (an empty path reads nothing and saves nowhere) and starts following lines.
    // The time source defaults to the system's wall clock.
    LineMarks(std::string filePath, TimeSource now);
    ~LineMarks() override;
    LineMarks(const LineMarks&) = delete;
    LineMarks& operator=(const LineMarks&) = delete;

    // Sets or clears the mark of a line, and marks the file's marks as used now.
    void ToggleMark(int line, const std::string& path);
    // Marks the file's marks as used now.
    void TouchMarks(const std::string& path);
    bool IsMarked(const std::string& path, int line) const;
    // All marked lines of a file in ascending order (empty when it has none; valid until the
    // marks next change).
    const std::vector<int>& MarkedLines(const std::string& path) const;

    // Writes the file in one step (the old one survives a failure). Records a year old or more
    // are left out, as are those of untitled documents. A failure is reported as the serious
    // error "Couldn't create <path>" and gives false.
    bool SaveMarks() const;

    // One line of the file, without its line feed; and the record read back from such a line
    // (nothing when the line holds no record).
    static std::string FormatRecord(const FileRecord& record);
    static std::optional<FileRecord> ParseRecord(std::string_view line);

    const std::vector<FileRecord>& Records() const { return m_records; }
    const std::string& FilePath() const { return m_filePath; }

    void OnLineDeleted(const std::string& path, int line) override;
    void OnLineInserted(const std::string& path, int line) override;
    void OnLinesDeleted(const std::string& path, int line, int count) override;
    void OnLinesInserted(const std::string& path, int line, int count) override;

protected:
    FileRecord* Find(std::string_view path);
    const FileRecord* Find(std::string_view path) const;
    int64_t Now() const { return m_now(); }

private:
    void Load();

    std::string m_filePath;
    TimeSource m_now;
    // In the order they were created or read.
    std::vector<FileRecord> m_records;
};
