#pragma once

#include "document/LineEnding.h"
#include "document/LineStore.h"
#include "document/UndoHistory.h"

#include <cstdint>
#include <optional>
#include <string>

// What a recovery snapshot keeps of one modified document besides its text.
struct RecoveryInfo {
    // The document's full path, or an untitled document's name.
    std::string path;
    bool untitled = false;
    LineEnding ending = LineEnding::Dos;
    TextPosition caret;
    // The modification time of the file the text was loaded from (FileTime); 0 when none.
    int64_t modTime = 0;

    // The file exists and was changed (or made) after the snapshot was taken.
    bool FileChangedSince() const;
};

// One recovery snapshot on the disk: a short header (a line each: the path, whether it is
// untitled, the line ending, the caret, the file's time), an empty line, the lines joined by line
// feeds (every byte of a line kept, a NUL included), and a last line "end <bytes> <checksum>"
// naming the length and checksum of everything before it. A file cut short or changed after it
// was written fails that check and is never taken for a document's text.
class RecoveryFile {
public:
    struct Contents {
        RecoveryInfo info;
        // The lines joined by line feeds, whatever the document's line ending.
        std::string text;
    };

    // Writes the snapshot through AtomicFileWriter (flushed to the disk, then renamed into
    // place). False on any failure, with the reason in *error.
    static bool Write(const std::string& file, const RecoveryInfo& info, const LineStore& lines,
                      std::string* error = nullptr);
    // Reads a snapshot back; nothing when it cannot be read, is cut short or damaged (the reason
    // in *error).
    static std::optional<Contents> Read(const std::string& file, std::string* error = nullptr);
};
