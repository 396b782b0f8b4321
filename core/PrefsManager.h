#pragma once

#include "core/CommandReceiver.h"
#include "core/HashTable.h"
#include "core/PrefsItem.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What happened to a value given as text.
enum class PrefsSetResult { Accepted, Clamped, Unknown };

// Every user setting of the editor: typed items under case-blind names, defined with their
// defaults at construction, overridden from "local_settings.txt", and written back keeping that
// file's comments and order. A name of the form setting "." language ("TabSize.Python") is a
// per-language value; for a document of that language it overrides the global setting. Such values
// come from the settings file (kept in the same table and saved) or from the language's syntax
// file (kept apart through SetLanguageFileValue and never saved).
//
// The receiver name is "LocalSettings"; start-up registers it with the command router.
class PrefsManager : public CommandReceiver {
public:
    using ItemTable = HashTable<std::unique_ptr<PrefsItem>>;

    // Defines every setting of the editor with its default, in the order the settings file
    // writes new ones.
    PrefsManager();

    void DefineInt(std::string_view name, int value, int minimum, int maximum, bool perLanguage);
    void DefineString(std::string_view name, std::optional<std::string> value);
    void DefineFloat(std::string_view name, double value);

    // The item that applies to the setting: for a language (empty for none) the value set in the
    // settings file for it, else the one from its syntax file, else the global setting. A name
    // that is not defined raises a serious error and gives null.
    const PrefsItem* GetString(std::string_view name, std::string_view language = {}) const;
    // The integer value of the item that applies (0 when there is none or it is not a number).
    int GetInt(std::string_view name, std::string_view language = {}) const;
    // The text of a global setting; none for a null string (or an undefined name).
    std::optional<std::string> GetStringValue(std::string_view name) const;
    double GetScrollRate() const;

    // Sets the integer value of the named item without clamping; a new name gets an integer item
    // that is neither defined nor per-language (limits 0..0).
    void SetInt(std::string_view name, int value);
    // Gives the named item (global or per-language) a value as text; a per-language name whose
    // item is missing gets one made by CreateItemLike.
    PrefsSetResult SetValue(std::string_view name, std::string_view text);

    // A new item for a per-language name, typed like the global setting named by the part before
    // the first "."; null when that part is not a setting.
    std::unique_ptr<PrefsItem> CreateItemLike(std::string_view perLanguageName) const;

    // A per-language value from a language's syntax file ("TabSize", "Python", "8").
    PrefsSetResult SetLanguageFileValue(std::string_view setting, std::string_view language,
                                        std::string_view text);
    const PrefsItem* FindLanguageFileItem(std::string_view setting,
                                          std::string_view language) const;

    // The table in slot order, for the settings view; FindItem looks in it without any fallback.
    ItemTable& Items() { return m_items; }
    const ItemTable& Items() const { return m_items; }
    PrefsItem* FindItem(std::string_view name);
    const PrefsItem* FindItem(std::string_view name) const;
    bool RemoveItem(std::string_view name) { return m_items.RemoveKey(name); }

    // Reads the settings file (remembering its path for SaveSettings). A missing file leaves the
    // defaults and gives false. Bad, unknown and out-of-range lines are warned about and skipped.
    // A file that exists but cannot be read (a folder, say) is warned about too; the defaults
    // apply, and SaveSettings never writes over it.
    bool LoadSettings(std::string_view path);
    // The same for text already in memory. Either replaces the lines a save keeps, and what is
    // read counts as unchanged.
    void LoadSettingsText(std::string_view text);
    // Writes the settings this run changed into the settings file as it is on the disk now, so
    // that edits made to the file meanwhile (by the user, by another editor) are kept. Nothing is
    // written when nothing changed, unless the file is missing. Writes safely (a failure leaves
    // the old file as it was); false on failure, or when the file could not be read at the start.
    bool SaveSettings();
    // The text SaveSettings writes.
    std::string BuildSettingsText();
    const std::string& Path() const { return m_path; }

    // "GetInt" with a setting name answers its integer value; every other command "nothing".
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;

private:
    // A setting changed since the file was read: its text, or none when it was removed.
    struct Change {
        std::string name;
        std::optional<std::string> text;
    };

    void ParseLine(std::string_view line);
    void WriteItem(std::string& out, const std::string& name, PrefsItem& item);
    // Remembers every value as the unchanged state.
    void TakeBaseline();
    std::vector<Change> ChangesSinceBaseline() const;
    void ApplyChange(const Change& change, const PrefsManager& from);

    std::string m_path;
    // The text of every item as last read or written; what differs was changed by this run.
    HashTable<std::string> m_baseline;
    bool m_fileMissing = false;
    bool m_unreadable = false;
    // Set while reading the file again to save: its lines were warned about at the start.
    bool m_quiet = false;
    // The settings file's lines as read, each with its line feed when it had one.
    std::vector<std::string> m_lines;
    ItemTable m_items;
    ItemTable m_languageFileItems;
};
