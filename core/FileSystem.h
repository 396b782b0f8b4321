#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// Small file queries and operations. None of them reports errors other than by its result.

// A file's modification time in nanoseconds since 1970 (0 when unknown). Whole seconds would miss
// a second change made within the same second as the first.
using FileTime = int64_t;

inline std::time_t FileTimeSeconds(FileTime time) {
    return static_cast<std::time_t>(time / 1000000000);
}

// True for files and folders (links are followed).
bool FileExists(std::string_view path);
bool IsFolder(std::string_view path);
// The file exists and its owner may not write it.
bool IsFileReadOnly(std::string_view path);
// Size in bytes; 0 when the file's status cannot be read.
int64_t GetFileSize(std::string_view path);
// The modification time; 0 when the file's status cannot be read.
FileTime GetFileModTime(std::string_view path);

// The whole file's bytes, or nothing when it cannot be read; `error` (when given) then holds the
// reason as an errno value: ENOENT for a missing file, EISDIR for a folder, EINVAL for a pipe or a
// device (refused before it is opened, as reading one may block or never end), ENOMEM when
// the bytes do not fit in memory.
std::optional<std::string> ReadWholeFile(std::string_view path, int* error = nullptr);

// Creates the folder, and its missing parents first. True only when this call created the
// folder: one that already exists gives false.
bool MakeDirectories(std::string_view path);

// Renames "from" to "to", replacing "to" in one step. The target is never deleted first, so a
// failed move (another file system, a missing folder) leaves both files as they were.
bool MoveFileReplacing(std::string_view from, std::string_view to);

// The status bar's relative form of a file time: "Today 09:05", "Yesterday 17:30",
// "3 days ago", "14 Mar" (same year), "2023/12/1" (an earlier or later year). Days are counted
// between local calendar dates.
std::string FormatFileAge(std::time_t time, std::time_t now);
std::string FormatFileAge(std::time_t time);
