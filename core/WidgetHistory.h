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
    // A file that exists but cannot be read (a folder, say) is warned about, and Save never
    // writes over it.
    bool Load();
    // Replaces every entry with those of the text, which count as unchanged.
    void LoadText(std::string_view text);
    // Writes the entries this run changed into the file as it is on the disk now, so that what
    // another editor or the user wrote there meanwhile is kept. Nothing is written when nothing
    // changed, unless the file is missing. Writes safely (a failure leaves the old file as it
    // was); false on failure, or when the file could not be read at the start.
    bool Save();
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
    // An entry's kind and value as one text, to tell whether it changed.
    static std::string Fingerprint(const Entry& entry);
    void TakeBaseline();

    std::string m_path;
    HashTable<Entry> m_values;
    // The fingerprint of every entry as last read or written.
    HashTable<std::string> m_baseline;
    bool m_fileMissing = false;
    bool m_unreadable = false;
};
