/*
 * Answers bookmark queries by binary search over the per-file line lists that LineMarks keeps,
 * which relies on each list being in ascending order, and serves the "Save" and "GetBookmarks"
 * commands.
 */
#include "document/BookmarksManager.h"

#include "core/CommandSender.h"
#include "core/StringHelpers.h"

#include <algorithm>

BookmarksManager::BookmarksManager(std::string filePath, TimeSource now)
    : CommandReceiver("BookmarksManager"), LineMarks(std::move(filePath), std::move(now)) {}

int BookmarksManager::NextBookmark(const std::string& path, int fromLine, int toLine) const {
    const FileRecord* record = Find(path);
    if (record == nullptr)
        return -1;
    // lower_bound gives the first bookmark at or after fromLine; it counts only if it is also
    // within toLine. With lines {3, 9} and range 4..8, it finds 9, which is past 8, so the answer
    // is -1.
    const auto at = std::lower_bound(record->lines.begin(), record->lines.end(), fromLine);
    return at != record->lines.end() && *at <= toLine ? *at : -1;
}

int BookmarksManager::PreviousBookmark(const std::string& path, int fromLine, int toLine) const {
    const FileRecord* record = Find(path);
    if (record == nullptr)
        return -1;
    // upper_bound gives the first bookmark past toLine, so the one before it is the largest at or
    // below toLine. When none is at or below toLine, that is the start of the list.
    const auto after = std::upper_bound(record->lines.begin(), record->lines.end(), toLine);
    if (after == record->lines.begin())
        return -1;
    const int line = *(after - 1);
    return line >= fromLine ? line : -1;
}

CommandResult BookmarksManager::ReceiveCommand(std::string_view, std::string_view command,
                                               CommandArgs arguments) {
    if (EqualsNoCase(command, "Save")) {
        SaveBookmarks();
        return CommandResult::Nothing();
    }
    if (EqualsNoCase(command, "GetBookmarks")) {
        std::string lines;
        // Lines are stored from 0 but answered from 1, so stored {0, 4} gives "1 5". Without an
        // argument the empty path is looked up.
        for (const int line : GetBookmarkedLines(arguments ? std::string(*arguments) : "")) {
            if (!lines.empty())
                lines += ' ';
            lines += IntToString(line + 1);
        }
        return CommandResult::Value(lines);
    }
    return CommandResult::Null();
}
