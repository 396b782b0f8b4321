/*
 * Keeps widget state as typed key-value entries, reads and writes them as "key = value" text, and
 * answers "GetInt" commands. LoadText parses each line with ParseLine, then TakeBaseline records a
 * fingerprint of every entry; the Set calls change only m_values. Save compares each entry's
 * fingerprint with the baseline and rereads the file. It lays the changed entries over the file's
 * through a second WidgetHistory, writes the result, and then takes a new baseline. Load sets the
 * missing and unreadable flags that Save checks.
 */
#include "core/WidgetHistory.h"

#include "core/AtomicFileWriter.h"
#include "core/CommandSender.h"
#include "core/ErrorReport.h"
#include "core/FileSystem.h"
#include "core/StringHelpers.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The largest float has 39 digits before the point, so "%.2f" always fits the buffer.
std::string FormatReal(float value) {
    char text[64];
    // Reals are kept to two decimals in both the file and the fingerprint, so 0.123 and 0.12 both
    // give "0.12" and count as the same value.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// A value is a number only when the whole of it is one: an optional minus, digits, and for a
// real one point with digits after it ("2023-12-16" and "555-1234" are texts).
WidgetHistory::Kind NumberKindOf(std::string_view value) {
    using Kind = WidgetHistory::Kind;
    // Traces: "-12" is Integer; "-" is Text, having no digits; "1." is Text, having no fraction
    // digits; "1.5" is Real. Digits beyond the range of int still make an Integer.
    size_t pos = !value.empty() && value[0] == '-' ? 1 : 0;
    const size_t digitsStart = pos;
    while (pos < value.size() && IsDigit(value[pos]))
        ++pos;
    if (pos == digitsStart)
        return Kind::Text;
    if (pos == value.size())
        return Kind::Integer;
    if (value[pos] != '.')
        return Kind::Text;
    const size_t fractionStart = ++pos;
    while (pos < value.size() && IsDigit(value[pos]))
        ++pos;
    return pos == value.size() && pos > fractionStart ? Kind::Real : Kind::Text;
}

// The same characters are skipped after the key, so "a=b", "a = b" and "a==b" all give the value
// "b".
bool EndsKey(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '=';
}

} // namespace

WidgetHistory::WidgetHistory() : CommandReceiver("WidgetHistory") {}

std::string WidgetHistory::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

std::string WidgetHistory::Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // Each pair is consumed whole, so the three characters backslash, backslash, 'n' give a
        // backslash and an 'n', not a newline. A backslash at the very end is compared with '\0'
        // and stays.
        if (c == '\\' && (next == 'n' || next == 'r' || next == '\\')) {
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

bool WidgetHistory::Load() {
    m_values = HashTable<Entry>();
    int error = 0;
    const std::optional<std::string> text = ReadWholeFile(m_path, &error);
    // Only ENOENT counts as missing, and Save then creates the file. Any other failure marks the
    // file unreadable, and Save then refuses to write.
    m_fileMissing = !text && error == ENOENT;
    m_unreadable = !text && !m_fileMissing;
    if (!text) {
        WarningCheck(!m_unreadable,
                     "Couldn't read the widget history '%s' (%s).\nThe editor starts with the "
                     "default layout and leaves the file as it is.",
                     m_path.c_str(), std::strerror(error));
        // The baseline is of the empty store, so every entry set later counts as a change.
        TakeBaseline();
        return false;
    }
    LoadText(*text);
    return true;
}

void WidgetHistory::LoadText(std::string_view text) {
    m_values = HashTable<Entry>();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Without a final line feed, end is text.size(), start passes it and the loop ends.
        start = end + 1;
        if (end < text.size() && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ParseLine(line);
    }
    TakeBaseline();
}

// "key = value": the key runs from the first character that is not blank to a blank or "=",
// so that any widget name reads back whole. The first line for a key wins.
void WidgetHistory::ParseLine(std::string_view line) {
    if (IsCommentOrBlankLine(line))
        return;
    size_t pos = 0;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    const size_t keyStart = pos;
    while (pos < line.size() && !EndsKey(line[pos]))
        ++pos;
    const std::string_view key = line.substr(keyStart, pos - keyStart);
    // A line such as " = 5" has an empty key and is dropped.
    if (key.empty() || m_values.FindIndex(key) >= 0)
        return;
    while (pos < line.size() && (EndsKey(line[pos])))
        ++pos;
    const std::string_view value = line.substr(pos);

    Entry entry;
    entry.text = Unescape(value);
    // The kind comes from the raw value and the number from the unescaped text; they agree because
    // a number holds no backslash.
    switch (NumberKindOf(value)) {
    case Kind::Integer: {
        const long long number = std::strtoll(entry.text.c_str(), nullptr, 10);
        entry.kind = Kind::Integer;
        // strtoll saturates at the long long limits, and the result is clamped to int, so
        // "99999999999" reads as 2147483647.
        entry.integer = static_cast<int>(number < INT_MIN   ? INT_MIN
                                         : number > INT_MAX ? INT_MAX
                                                            : number);
        break;
    }
    case Kind::Real:
        entry.kind = Kind::Real;
        entry.real = std::strtof(entry.text.c_str(), nullptr);
        break;
    case Kind::Text:
        break;
    }
    m_values.Insert(key, std::move(entry));
}

std::string WidgetHistory::SaveText() const {
    std::string out;
    m_values.ForEach([&](const std::string& key, const Entry& entry) {
        out += key;
        out += " = ";
        switch (entry.kind) {
        case Kind::Integer:
            // Numbers are written from their values, so a value read as "007" is saved as "7".
            out += std::to_string(entry.integer);
            break;
        case Kind::Real:
            out += FormatReal(entry.real);
            break;
        case Kind::Text:
            out += Escape(entry.text);
            break;
        }
        out += '\n';
    });
    return out;
}

std::string WidgetHistory::Fingerprint(const Entry& entry) {
    switch (entry.kind) {
    case Kind::Integer:
        // The kind letter keeps an integer 5 ("i5") and a text "5" ("t5") apart.
        return "i" + std::to_string(entry.integer);
    case Kind::Real:
        return "r" + FormatReal(entry.real);
    case Kind::Text:
        break;
    }
    return "t" + entry.text;
}

void WidgetHistory::TakeBaseline() {
    m_baseline = HashTable<std::string>();
    m_values.ForEach([&](const std::string& key, const Entry& entry) {
        m_baseline.Insert(key, Fingerprint(entry));
    });
}

bool WidgetHistory::Save() {
    // Without a path, or when Load could not read the file, nothing is written, so that file is
    // never replaced.
    if (m_path.empty() || m_unreadable)
        return false;
    std::vector<std::pair<std::string, Entry>> changes;
    m_values.ForEach([&](const std::string& key, const Entry& entry) {
        const std::string* before = m_baseline.Find(key);
        if (before == nullptr || *before != Fingerprint(entry))
            changes.emplace_back(key, entry);
    });
    // A missing file is still written when nothing changed, so that it exists after the run.
    if (changes.empty() && !m_fileMissing)
        return true;
    // The file as it is now, with this run's changes on top.
    int error = 0;
    // A fresh read takes in what was written to the file since Load. If it fails for any reason
    // but a missing file, nothing is written, so those lines are not lost.
    const std::optional<std::string> onDisk = ReadWholeFile(m_path, &error);
    if (!onDisk && error != ENOENT)
        return false;
    WidgetHistory merged;
    // merged starts from the disk text and only this run's changes replace or add entries. Keys
    // found only on disk keep their lines.
    merged.LoadText(onDisk.value_or(""));
    for (auto& [key, entry] : changes)
        merged.EntryFor(key) = std::move(entry);
    AtomicFileWriter writer(m_path);
    // On failure the baseline and m_fileMissing stay as they were, so the next Save tries the same
    // changes again.
    if (!writer.Write(merged.SaveText()) || !writer.Commit())
        return false;
    m_fileMissing = false;
    // The baseline is of m_values, not of merged; keys found only on disk are not taken into this
    // store.
    TakeBaseline();
    return true;
}

WidgetHistory::Entry& WidgetHistory::EntryFor(std::string_view key) {
    if (Entry* entry = m_values.Find(key))
        return *entry;
    // A missing key gets a default Entry (kind Text, empty text), which the callers then
    // overwrite.
    m_values.Insert(key, Entry{});
    return *m_values.Find(key);
}

int WidgetHistory::GetInt(std::string_view key, int defaultValue) const {
    const Entry* entry = m_values.Find(key);
    return entry && entry->kind == Kind::Integer ? entry->integer : defaultValue;
}

float WidgetHistory::GetReal(std::string_view key, float defaultValue) const {
    const Entry* entry = m_values.Find(key);
    return entry && entry->kind == Kind::Real ? entry->real : defaultValue;
}

std::optional<std::string> WidgetHistory::GetText(std::string_view key) const {
    const Entry* entry = m_values.Find(key);
    if (!entry)
        return std::nullopt;
    return entry->text;
}

std::optional<WidgetHistory::Kind> WidgetHistory::GetKind(std::string_view key) const {
    const Entry* entry = m_values.Find(key);
    if (!entry)
        return std::nullopt;
    return entry->kind;
}

void WidgetHistory::SetInt(std::string_view key, int value) {
    Entry& entry = EntryFor(key);
    entry.kind = Kind::Integer;
    entry.integer = value;
    // The text is kept in step, so GetText of this entry gives its decimal digits.
    entry.text = std::to_string(value);
}

void WidgetHistory::SetText(std::string_view key, std::string_view text) {
    Entry& entry = EntryFor(key);
    entry.kind = Kind::Text;
    // The old number fields stay, but the kind Text makes GetInt and GetReal ignore them.
    entry.text = text;
}

CommandResult WidgetHistory::ReceiveCommand(std::string_view, std::string_view command,
                                            CommandArgs arguments) {
    if (!EqualsNoCase(command, "GetInt"))
        return CommandResult::Nothing();
    // The sender is ignored. A missing argument looks up the empty key, which ParseLine never
    // stores.
    return CommandResult::Value(IntToString(GetInt(arguments.value_or(""), 0)));
}
