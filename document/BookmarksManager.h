#pragma once

#include "core/CommandReceiver.h"
#include "document/LineNumberListener.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bookmarked lines of every file, by the file's full path (paths compare byte for byte). The
// marks follow their lines as lines are split and joined in any document (it is a line listener),
// and are kept between runs in "bookmarks.txt" in the home folder. A file whose bookmarks have not
// been touched for a year is forgotten at the next save.
//
// The file holds one line per file: the path, a space, the last-use time (seconds since 1970),
// a space, then each bookmarked line (from 0) followed by a space. A path may hold spaces and
// "#": it is everything before the trailing numbers, and nothing in the file is a comment.
//
// Registered as the receiver "BookmarksManager": "Save" writes the file now; "GetBookmarks" with
// a full path answers the bookmarked lines of that file, counted from 1, separated by spaces.
class BookmarksManager : public CommandReceiver, public LineNumberListener {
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
    explicit BookmarksManager(std::string filePath = {}, TimeSource now = {});
    ~BookmarksManager() override;

    // Sets or clears the bookmark of a line, and marks the file's bookmarks as used now.
    void ToggleBookmark(int line, const std::string& path);
    // The smallest bookmarked line in fromLine..toLine, or -1 (also for a file without a record).
    int NextBookmark(const std::string& path, int fromLine, int toLine) const;
    // The largest bookmarked line in fromLine..toLine, or -1.
    int PreviousBookmark(const std::string& path, int fromLine, int toLine) const;
    // Marks the file's bookmarks as used now (going to one counts as using them).
    void TouchBookmarks(const std::string& path);

    // For drawing the gutter: whether a line is bookmarked, and all bookmarked lines of a file in
    // ascending order (empty when it has none; valid until the bookmarks next change).
    bool IsBookmarked(const std::string& path, int line) const;
    const std::vector<int>& GetBookmarkedLines(const std::string& path) const;

    // Writes the file in one step (the old one survives a failure). Records a year old or more
    // are left out, as are those of untitled documents. A failure is reported as the serious
    // error "Couldn't create <path>" and gives false.
    bool SaveBookmarks() const;

    // One line of the file, without its line feed; and the record read back from such a line
    // (nothing when the line holds no record).
    static std::string FormatRecord(const FileRecord& record);
    static std::optional<FileRecord> ParseRecord(std::string_view line);

    const std::vector<FileRecord>& Records() const { return m_records; }

    void OnLineDeleted(const std::string& path, int line) override;
    void OnLineInserted(const std::string& path, int line) override;

    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;

private:
    void Load();
    FileRecord* Find(std::string_view path);
    const FileRecord* Find(std::string_view path) const;
    int64_t Now() const { return m_now(); }

    std::string m_filePath;
    TimeSource m_now;
    // In the order they were created or read.
    std::vector<FileRecord> m_records;
};
