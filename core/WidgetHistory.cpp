#include "core/WidgetHistory.h"

#include "core/AtomicFileWriter.h"
#include "core/CommandSender.h"
#include "core/FileSystem.h"
#include "core/StringHelpers.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// The largest float has 39 digits before the point, so "%.2f" always fits the buffer.
std::string FormatReal(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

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
    const std::optional<std::string> text = ReadWholeFile(m_path);
    if (!text)
        return false;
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
        start = end + 1;
        if (end < text.size() && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ParseLine(line);
    }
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
    if (key.empty() || m_values.FindIndex(key) >= 0)
        return;
    while (pos < line.size() && (EndsKey(line[pos])))
        ++pos;
    const std::string_view value = line.substr(pos);

    Entry entry;
    entry.text = Unescape(value);
    if (!value.empty() && (value[0] == '-' || IsDigit(value[0]))) {
        int weight = 0;
        for (const char c : value)
            weight += c == '.' ? 1 : (IsDigit(c) || c == '-') ? 0 : 2;
        if (weight == 0) {
            const long long number = std::strtoll(entry.text.c_str(), nullptr, 10);
            entry.kind = Kind::Integer;
            entry.integer = static_cast<int>(number < INT_MIN   ? INT_MIN
                                             : number > INT_MAX ? INT_MAX
                                                                : number);
        } else if (weight == 1) {
            entry.kind = Kind::Real;
            entry.real = std::strtof(entry.text.c_str(), nullptr);
        }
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

bool WidgetHistory::Save() const {
    if (m_path.empty())
        return false;
    AtomicFileWriter writer(m_path);
    return writer.Write(SaveText()) && writer.Commit();
}

WidgetHistory::Entry& WidgetHistory::EntryFor(std::string_view key) {
    if (Entry* entry = m_values.Find(key))
        return *entry;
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
    entry.text = std::to_string(value);
}

void WidgetHistory::SetText(std::string_view key, std::string_view text) {
    Entry& entry = EntryFor(key);
    entry.kind = Kind::Text;
    entry.text = text;
}

CommandResult WidgetHistory::ReceiveCommand(std::string_view, std::string_view command,
                                            CommandArgs arguments) {
    if (!EqualsNoCase(command, "GetInt"))
        return CommandResult::Nothing();
    return CommandResult::Value(IntToString(GetInt(arguments.value_or(""), 0)));
}
