#pragma once

#include "core/CommandReceiver.h"
#include "core/HashTable.h"

#include <optional>
#include <string>
#include <string_view>

// Small pieces of interface state kept between runs: hidden widgets, pane sizes, the front tab of
// each tabbed container, the window's place, tick boxes and edit box texts. Widgets read their
// values when they are built and write them when they change; the store lives in memory and is
// written to "widget_history.txt" when the editor ends, one "key = value" line per entry in the
// table's slot order. Keys compare without regard to case.
//
// The receiver name is "WidgetHistory"; start-up registers it with the command router.
class WidgetHistory : public CommandReceiver {
public:
    enum class Kind { Text = 0, Real = 1, Integer = 2 };

    WidgetHistory();

    void SetPath(std::string path) { m_path = std::move(path); }
    const std::string& Path() const { return m_path; }

    // Replaces every entry with the file's; a missing or unreadable file leaves the store empty.
    bool Load();
    void LoadText(std::string_view text);
    // Writes the file safely (a failure leaves the old file as it was); false on failure.
    bool Save() const;
    std::string SaveText() const;

    // The value of an integer entry; the default when the key is missing or holds another kind.
    int GetInt(std::string_view key, int defaultValue) const;
    // The value of a real entry; the default otherwise.
    float GetReal(std::string_view key, float defaultValue) const;
    // The text of a text entry, or the text a number entry was read from; none when missing.
    std::optional<std::string> GetText(std::string_view key) const;
    std::optional<Kind> GetKind(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetText(std::string_view key, std::string_view text);

    // "GetInt" with a key answers its integer value in decimal ("0" when there is none); every
    // other command "nothing".
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;

    // The text form of stored texts: newline, carriage return and backslash become "\n", "\r"
    // and "\\". Reading undoes exactly these three; any other backslash stays as it is.
    static std::string Escape(std::string_view text);
    static std::string Unescape(std::string_view text);

private:
    struct Entry {
        Kind kind = Kind::Text;
        std::string text; // the text, or the digits a number was read from
        float real = 0.0f;
        int integer = 0;
    };

    void ParseLine(std::string_view line);
    Entry& EntryFor(std::string_view key);

    std::string m_path;
    HashTable<Entry> m_values;
};
