#include "document/LineMarks.h"

#include "core/AtomicFileWriter.h"
#include "core/ErrorReport.h"
#include "core/FileSystem.h"
#include "core/StringHelpers.h"

#include <algorithm>
#include <climits>
#include <ctime>

namespace {

// A number at the end of a record: digits, with a minus sign allowed (only the time can use
// it). Too many digits for a 64-bit number makes the token part of the path.
std::optional<int64_t> ParseInteger(std::string_view token) {
    const bool negative = !token.empty() && token.front() == '-';
    if (negative)
        token.remove_prefix(1);
    if (token.empty() || token.size() > 18)
        return std::nullopt;
    int64_t value = 0;
    for (const char c : token) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// Line numbers as written: each from 0 and fitting an int, in ascending order.
bool AreLineNumbers(const std::vector<int64_t>& numbers, size_t from) {
    int64_t previous = -1;
    for (size_t i = from; i < numbers.size(); ++i) {
        if (numbers[i] <= previous || numbers[i] > INT_MAX)
            return false;
        previous = numbers[i];
    }
    return true;
}

} // namespace

LineMarks::LineMarks(std::string filePath, TimeSource now)
    : m_filePath(std::move(filePath)), m_now(std::move(now)) {
    if (!m_now)
        m_now = [] { return static_cast<int64_t>(std::time(nullptr)); };
    Load();
    AddLineListener(this);
}

LineMarks::~LineMarks() {
    RemoveLineListener(this);
}

LineMarks::FileRecord* LineMarks::Find(std::string_view path) {
    for (FileRecord& record : m_records) {
        if (record.path == path)
            return &record;
    }
    return nullptr;
}

const LineMarks::FileRecord* LineMarks::Find(std::string_view path) const {
    return const_cast<LineMarks*>(this)->Find(path);
}

void LineMarks::ToggleMark(int line, const std::string& path) {
    if (line < 0)
        return;
    FileRecord* record = Find(path);
    if (record == nullptr) {
        m_records.push_back({path, {}, 0});
        record = &m_records.back();
    }
    record->lastUse = Now();
    std::vector<int>& lines = record->lines;
    const auto at = std::lower_bound(lines.begin(), lines.end(), line);
    if (at != lines.end() && *at == line)
        lines.erase(at);
    else
        lines.insert(at, line);
}

void LineMarks::TouchMarks(const std::string& path) {
    if (FileRecord* record = Find(path))
        record->lastUse = Now();
}

bool LineMarks::IsMarked(const std::string& path, int line) const {
    const std::vector<int>& lines = MarkedLines(path);
    return std::binary_search(lines.begin(), lines.end(), line);
}

const std::vector<int>& LineMarks::MarkedLines(const std::string& path) const {
    static const std::vector<int> none;
    const FileRecord* record = Find(path);
    return record != nullptr ? record->lines : none;
}

void LineMarks::OnLineDeleted(const std::string& path, int line) {
    FileRecord* record = Find(path);
    if (record == nullptr)
        return;
    // The line below was joined onto `line`: the mark of `line` goes, those below move up.
    std::vector<int>& lines = record->lines;
    auto at = std::lower_bound(lines.begin(), lines.end(), line);
    if (at != lines.end() && *at == line)
        at = lines.erase(at);
    for (; at != lines.end(); ++at)
        --*at;
}

void LineMarks::OnLineInserted(const std::string& path, int line) {
    FileRecord* record = Find(path);
    if (record == nullptr)
        return;
    // `line` was split: its mark moves with the second half, and so do all those below.
    std::vector<int>& lines = record->lines;
    for (auto at = std::lower_bound(lines.begin(), lines.end(), line); at != lines.end(); ++at)
        ++*at;
}

void LineMarks::OnLinesDeleted(const std::string& path, int line, int count) {
    FileRecord* record = Find(path);
    if (record == nullptr || count < 1)
        return;
    // Each join takes the mark of `line` away and pulls the next line's up into its place: the
    // marks of `line` up to the last line joined go, and those below move up by the count.
    std::vector<int>& lines = record->lines;
    const auto first = std::lower_bound(lines.begin(), lines.end(), line);
    const auto last = std::lower_bound(first, lines.end(), line + count);
    for (auto at = last; at != lines.end(); ++at)
        *at -= count;
    lines.erase(first, last);
}

void LineMarks::OnLinesInserted(const std::string& path, int line, int count) {
    FileRecord* record = Find(path);
    if (record == nullptr || count < 1)
        return;
    std::vector<int>& lines = record->lines;
    for (auto at = std::lower_bound(lines.begin(), lines.end(), line); at != lines.end(); ++at)
        *at += count;
}

std::string LineMarks::FormatRecord(const FileRecord& record) {
    std::string text = record.path + " " + std::to_string(record.lastUse) + " ";
    for (const int line : record.lines)
        text += std::to_string(line) + " ";
    return text;
}

std::optional<LineMarks::FileRecord> LineMarks::ParseRecord(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // The numbers at the end of the line, and where each starts.
    std::vector<int64_t> numbers;
    std::vector<size_t> starts;
    size_t end = line.size();
    while (true) {
        while (end > 0 && line[end - 1] == ' ')
            --end;
        if (end == 0)
            break;
        const size_t space = line.rfind(' ', end - 1);
        const size_t start = space == std::string_view::npos ? 0 : space + 1;
        const std::optional<int64_t> number = ParseInteger(line.substr(start, end - start));
        if (start == 0 || !number)
            break;
        numbers.push_back(*number);
        starts.push_back(start);
        end = start;
    }
    std::reverse(numbers.begin(), numbers.end());
    std::reverse(starts.begin(), starts.end());
    // The first trailing number is the time unless the path itself ends in " <digits>": then the
    // time is the first number followed only by ascending line numbers, as they are written.
    for (size_t time = 0; time < numbers.size(); ++time) {
        if (!AreLineNumbers(numbers, time + 1))
            continue;
        FileRecord record;
        record.path = std::string(line.substr(0, starts[time] - 1));
        record.lastUse = numbers[time];
        for (size_t i = time + 1; i < numbers.size(); ++i)
            record.lines.push_back(static_cast<int>(numbers[i]));
        return record;
    }
    return std::nullopt;
}

void LineMarks::Load() {
    if (m_filePath.empty())
        return;
    // A missing file is the first run: no marks yet.
    const std::optional<std::string> text = ReadWholeFile(m_filePath);
    if (!text)
        return;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const size_t lineEnd = std::min(rest.find('\n'), rest.size());
        std::optional<FileRecord> record = ParseRecord(rest.substr(0, lineEnd));
        rest.remove_prefix(std::min(lineEnd + 1, rest.size()));
        if (!record)
            continue;
        // A path written twice (by hand) gives one record with the marks of both.
        if (FileRecord* existing = Find(record->path)) {
            existing->lastUse = std::max(existing->lastUse, record->lastUse);
            existing->lines.insert(existing->lines.end(), record->lines.begin(),
                                   record->lines.end());
            std::sort(existing->lines.begin(), existing->lines.end());
            existing->lines.erase(std::unique(existing->lines.begin(), existing->lines.end()),
                                  existing->lines.end());
            continue;
        }
        m_records.push_back(std::move(*record));
    }
}

bool LineMarks::SaveMarks() const {
    if (m_filePath.empty())
        return true;
    const int64_t now = Now();
    std::string text;
    for (const FileRecord& record : m_records) {
        // Both times are whole 64-bit seconds: a time past 2038 is no older than one before it.
        if (now - record.lastUse >= kForgetAfterSeconds)
            continue;
        // An untitled document has no folder, and a line break would split the record.
        if (!record.path.starts_with('/') || record.path.find_first_of("\r\n") != std::string::npos)
            continue;
        text += FormatRecord(record);
        text += '\n';
    }
    AtomicFileWriter out(m_filePath);
    const bool written = out.Write(text) && out.Commit();
    SeriousErrorCheck(written, "Couldn't create %s", m_filePath.c_str());
    return written;
}
