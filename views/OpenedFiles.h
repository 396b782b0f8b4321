#pragma once

#include <string>
#include <vector>

// opened_files.prj: the files open when the editor last recorded them, from the least to the most
// recently used, one "path, line" a line (the caret's 0-based line). The line number is the text
// after the last ",", so a path that holds commas, quotes or "#" comes back exactly.
struct OpenedFile {
    std::string path;
    int line = 0;

    bool operator==(const OpenedFile&) const = default;
};

// A missing file gives no entries; a line too long for a path is skipped whole. A line without a
// number after its last "," is a path alone, at line 0.
std::vector<OpenedFile> ReadOpenedFiles(const std::string& filePath);
// Writes the file in one step; false when it could not be written (the old file stays).
bool WriteOpenedFiles(const std::string& filePath, const std::vector<OpenedFile>& files);
// One entry from one line of the file.
OpenedFile ParseOpenedFileLine(const std::string& line);
