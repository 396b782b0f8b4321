#pragma once

#include "core/CommandReceiver.h"
#include "document/LineMarks.h"

#include <string>
#include <string_view>
#include <vector>

// The bookmarked lines of every file, kept in "bookmarks.txt" in the home folder (the records,
// their file and how they follow lines are LineMarks').
//
// Registered as the receiver "BookmarksManager": "Save" writes the file now; "GetBookmarks" with
// a full path answers the bookmarked lines of that file, counted from 1, separated by spaces.
class BookmarksManager : public CommandReceiver, public LineMarks {
public:
    explicit BookmarksManager(std::string filePath = {}, TimeSource now = {});

    // Sets or clears the bookmark of a line, and marks the file's bookmarks as used now.
    void ToggleBookmark(int line, const std::string& path) { ToggleMark(line, path); }
    // The smallest bookmarked line in fromLine..toLine, or -1 (also for a file without a record).
    int NextBookmark(const std::string& path, int fromLine, int toLine) const;
    // The largest bookmarked line in fromLine..toLine, or -1.
    int PreviousBookmark(const std::string& path, int fromLine, int toLine) const;
    // Marks the file's bookmarks as used now (going to one counts as using them).
    void TouchBookmarks(const std::string& path) { TouchMarks(path); }

    // For drawing the gutter.
    bool IsBookmarked(const std::string& path, int line) const { return IsMarked(path, line); }
    const std::vector<int>& GetBookmarkedLines(const std::string& path) const {
        return MarkedLines(path);
    }

    bool SaveBookmarks() const { return SaveMarks(); }

    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;
};
