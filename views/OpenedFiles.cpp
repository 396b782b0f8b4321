/*
 * Reads and writes the opened-files list as one "path, line" text line per entry. Reading goes
 * through ReadPlainLines, so over-long lines are dropped before any parsing. Each line is split at
 * its last comma. Writing builds the whole text first and commits it through AtomicFileWriter.
 */
#include "views/OpenedFiles.h"

#include "core/AtomicFileWriter.h"
#include "core/StringHelpers.h"
#include "views/PlainLines.h"

namespace {

constexpr size_t kMaxLineLength = 4096 + 16;

// " 123" (spaces around decimal digits) as a line number; -1 when it is anything else.
int ParseLineNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.remove_suffix(1);
    // More than nine digits are refused, so the value stays below 10^9 and cannot overflow an int.
    if (text.empty() || text.size() > 9)
        return -1;
    int value = 0;
    for (const char c : text) {
        if (!IsDigit(c))
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

OpenedFile ParseOpenedFileLine(const std::string& line) {
    const size_t comma = line.rfind(',');
    if (comma != std::string::npos) {
        const int number = ParseLineNumber(std::string_view(line).substr(comma + 1));
        if (number >= 0)
            return {line.substr(0, comma), number};
    }
    return {line, 0};
}

std::vector<OpenedFile> ReadOpenedFiles(const std::string& filePath) {
    std::vector<OpenedFile> files;
    for (const std::string& line : ReadPlainLines(filePath, kMaxLineLength)) {
        OpenedFile file = ParseOpenedFileLine(line);
        // A line with nothing before its last comma, such as ", 12", has no path and is dropped.
        if (!file.path.empty())
            files.push_back(std::move(file));
    }
    return files;
}

bool WriteOpenedFiles(const std::string& filePath, const std::vector<OpenedFile>& files) {
    std::string text;
    for (const OpenedFile& file : files)
        text += file.path + ", " + std::to_string(file.line) + '\n';
    AtomicFileWriter out(filePath);
    return out.Write(text) && out.Commit();
}
