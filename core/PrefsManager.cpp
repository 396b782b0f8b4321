/*
 * Holds the editor's settings as typed items in a table, loads them line by line from the settings
 * file, and saves by merging. Loading keeps every raw line and records a baseline of each item's
 * text. Saving compares the items with that baseline, reads the file again into a quiet second
 * manager, applies only the differences there, and writes that manager's rebuilt text through
 * AtomicFileWriter. Per-language values live either in the main table, which is saved, or in a
 * separate table filled from syntax files, which is not; lookups try both before the global item.
 */
#include "core/PrefsManager.h"

#include "core/AtomicFileWriter.h"
#include "core/CommandSender.h"
#include "core/ErrorReport.h"
#include "core/FileSystem.h"
#include "core/PrefsItemFloat.h"
#include "core/PrefsItemInt.h"
#include "core/PrefsItemString.h"
#include "core/StringHelpers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::string_view kScrollRate = "ScrollRate";

// The setting's name in a line that is not a comment: from the first letter or digit to a blank
// or "=". Loading and saving read names alike, so a line keeps its place when saved, and language
// names such as "C++" work.
std::string_view SettingName(std::string_view line) {
    // Skips leading characters that are not letters or digits, then takes everything up to a blank
    // or "="; for "  TabSize.C++ = 4" this gives "TabSize.C++".
    size_t start = 0;
    while (!IsLetterOrDigit(line[start]))
        ++start;
    size_t end = start;
    while (end < line.size() && !IsWhiteSpace(line[end]) && line[end] != '=')
        ++end;
    return line.substr(start, end - start);
}

// Stored lines keep their line feed; parsing and rebuilding work on the content only.
std::string_view WithoutLineFeed(std::string_view line) {
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    return line;
}

// Builds the per-language key: "TabSize" and "Python" give "TabSize.Python".
std::string LanguageName(std::string_view setting, std::string_view language) {
    std::string name(setting);
    name += '.';
    name += language;
    return name;
}

} // namespace

// Every item made here is marked defined; names created later under a plain name stay undefined
// and are never written by WriteItem.
PrefsManager::PrefsManager() : CommandReceiver("LocalSettings") {
    DefineInt("PropFontSize", 8, 4, 40, false);
    DefineString("PropFontName", "Tahoma");
    DefineInt("MainFontSize", 10, 4, 40, false);
    DefineString("MainFontName", "Courier");
    DefineInt("LoadPreviousFilesOnStartup", 1, 0, 1, false);
    DefineFloat(kScrollRate, 1.0);
    // HotExit 1: closing the editor keeps the unsaved documents for the next start instead of
    // asking about them. RecoverySnapshotDelay: seconds from a document's change to its recovery
    // snapshot.
    DefineInt("HotExit", 0, 0, 1, false);
    DefineFloat("RecoverySnapshotDelay", 2.0);
    // Colours default to null, which the string item writes as "null".
    for (const char* colour :
         {"GuiWindowBackgroundColour", "GuiFrameColour", "GuiTextColourNormal",
          "GuiTextColourComment", "GuiTextColourKeyword", "GuiTextColourString",
          "GuiTextColourNumber", "GuiSelectionBlockColour", "GuiHighlightColour",
          "GuiStrongHighlightColour", "GuiTextColourFrame", "GuiFocusBoxColour"})
        DefineString(colour, std::nullopt);
    // The last argument marks settings that may take per-language values; only integer settings
    // here are marked.
    DefineInt("DisplayTabs", 0, 0, 2, true);
    DefineInt("DisplayTrailingSpace", 1, 0, 2, true);
    DefineInt("TabSize", 4, 1, 16, true);
    DefineInt("TabsAsSpaces", 1, 0, 2, true);
    DefineInt("TrimTrailingSpace", 1, 0, 1, true);
    DefineInt("ConvertTabsToSpacesOnSave", 0, 0, 1, true);
    DefineInt("RemoveTrailingSpaceOnSave", 0, 0, 1, true);
    // The encoding of new documents and of files that hold only ASCII: "UTF-8" or "8-bit".
    DefineString("DefaultEncoding", "UTF-8");
}

void PrefsManager::DefineInt(std::string_view name, int value, int minimum, int maximum,
                             bool perLanguage) {
    auto item = std::make_unique<PrefsItemInt>(value, minimum, maximum);
    item->SetDefined(true);
    item->SetPerLanguage(perLanguage);
    m_items.Insert(name, std::move(item));
}

void PrefsManager::DefineString(std::string_view name, std::optional<std::string> value) {
    auto item = std::make_unique<PrefsItemString>(std::move(value));
    item->SetDefined(true);
    m_items.Insert(name, std::move(item));
}

void PrefsManager::DefineFloat(std::string_view name, double value) {
    auto item = std::make_unique<PrefsItemFloat>(value);
    item->SetDefined(true);
    m_items.Insert(name, std::move(item));
}

PrefsItem* PrefsManager::FindItem(std::string_view name) {
    auto* item = m_items.Find(name);
    return item ? item->get() : nullptr;
}

const PrefsItem* PrefsManager::FindItem(std::string_view name) const {
    const auto* item = m_items.Find(name);
    return item ? item->get() : nullptr;
}

// Lookup order: the settings-file value "name.language", then the syntax-file value under the same
// key, then the global item. GetString("TabSize", "Python") tries "TabSize.Python" in both tables
// before "TabSize".
const PrefsItem* PrefsManager::GetString(std::string_view name, std::string_view language) const {
    if (!language.empty()) {
        const std::string perLanguage = LanguageName(name, language);
        if (const PrefsItem* item = FindItem(perLanguage))
            return item;
        if (const auto* item = m_languageFileItems.Find(perLanguage))
            return item->get();
    }
    const PrefsItem* item = FindItem(name);
    // The null is still returned after the check, so callers test it.
    SeriousErrorCheck(item != nullptr, "PrefsManager::GetString: '%.*s' not found",
                      static_cast<int>(name.size()), name.data());
    return item;
}

int PrefsManager::GetInt(std::string_view name, std::string_view language) const {
    const PrefsItem* item = GetString(name, language);
    int value = 0;
    // A string item refuses GetIntValue, and so does a float outside the int range; both give 0.
    if (item && item->GetIntValue(value))
        return value;
    return 0;
}

std::optional<std::string> PrefsManager::GetStringValue(std::string_view name) const {
    const PrefsItem* item = GetString(name);
    if (!item)
        return std::nullopt;
    // A string item keeps its null; any other type gives its text, so a float reads as "1.00".
    if (item->Type() == PrefsItemType::String)
        return static_cast<const PrefsItemString*>(item)->Value();
    return item->ToString();
}

double PrefsManager::GetScrollRate() const {
    const PrefsItem* item = GetString(kScrollRate);
    // Any other item under that name falls back to the default rate.
    if (item && item->Type() == PrefsItemType::Float)
        return static_cast<const PrefsItemFloat*>(item)->Value();
    return 1.0;
}

void PrefsManager::SetInt(std::string_view name, int value) {
    PrefsItem* item = FindItem(name);
    // An unknown name gets an item with limits 0..0. SetValue stores without clamping, so the
    // value is kept, but the item is undefined and so never saved under a plain name.
    if (!item) {
        m_items.Insert(name, std::make_unique<PrefsItemInt>(value, 0, 0));
        return;
    }
    // Another type takes the number as text, so a string item gets "5" and a float 5.0.
    if (item->Type() == PrefsItemType::Int)
        static_cast<PrefsItemInt*>(item)->SetValue(value);
    else
        item->FromString(std::to_string(value));
}

PrefsSetResult PrefsManager::SetValue(std::string_view name, std::string_view text) {
    PrefsItem* item = FindItem(name);
    // Only a per-language name may create an item; an unknown plain name comes back as Unknown.
    if (!item && name.find('.') != std::string_view::npos) {
        auto created = CreateItemLike(name);
        if (created) {
            item = created.get();
            m_items.Insert(name, std::move(created));
        }
    }
    if (!item)
        return PrefsSetResult::Unknown;
    return item->FromString(text) ? PrefsSetResult::Accepted : PrefsSetResult::Clamped;
}

std::unique_ptr<PrefsItem> PrefsManager::CreateItemLike(std::string_view perLanguageName) const {
    // For "TabSize.C++" the global part is "TabSize"; "A.B.C" looks up "A".
    const std::string_view global = perLanguageName.substr(0, perLanguageName.find('.'));
    const PrefsItem* item = FindItem(global);
    return item ? item->CreateLike() : nullptr;
}

PrefsSetResult PrefsManager::SetLanguageFileValue(std::string_view setting,
                                                  std::string_view language,
                                                  std::string_view text) {
    const std::string name = LanguageName(setting, language);
    auto* stored = m_languageFileItems.Find(name);
    // Created on first use, typed like the global setting; later values for the same pair
    // overwrite it.
    if (!stored) {
        auto created = CreateItemLike(name);
        if (!created)
            return PrefsSetResult::Unknown;
        m_languageFileItems.Insert(name, std::move(created));
        // The new item was moved into the table, so it is looked up again to reach the stored
        // pointer.
        stored = m_languageFileItems.Find(name);
    }
    // A text that is not a number leaves an integer unchanged but still reports Clamped.
    return (*stored)->FromString(text) ? PrefsSetResult::Accepted : PrefsSetResult::Clamped;
}

const PrefsItem* PrefsManager::FindLanguageFileItem(std::string_view setting,
                                                    std::string_view language) const {
    const auto* item = m_languageFileItems.Find(LanguageName(setting, language));
    return item ? item->get() : nullptr;
}

bool PrefsManager::LoadSettings(std::string_view path) {
    m_path = path;
    m_lines.clear();
    int error = 0;
    const std::optional<std::string> text = ReadWholeFile(m_path, &error);
    // ENOENT means no file yet, so defaults apply and the first save creates one. Any other error
    // marks the file unreadable, so SaveSettings leaves it alone.
    m_fileMissing = !text && error == ENOENT;
    m_unreadable = !text && !m_fileMissing;
    if (!text) {
        WarningCheck(!m_unreadable,
                     "Couldn't read the settings file '%s' (%s).\nThe editor starts with the "
                     "default settings and leaves the file as it is.",
                     m_path.c_str(), std::strerror(error));
        // The baseline is taken even without a file, so only values changed later count as
        // changes.
        TakeBaseline();
        return false;
    }
    LoadSettingsText(*text);
    return true;
}

void PrefsManager::LoadSettingsText(std::string_view text) {
    m_lines.clear();
    size_t start = 0;
    while (start < text.size()) {
        const size_t feed = text.find('\n', start);
        // Each line runs through its line feed, or to the end of the text for a last line without
        // one.
        const size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
        std::string line(text.substr(start, end - start));
        start = end;
        // Lines are stored with their line feed; a DOS line ending loses its carriage returns
        // (also on a last line without a line feed, which gets one when saved).
        size_t contentEnd = line.back() == '\n' ? line.size() - 1 : line.size();
        while (contentEnd > 0 && line[contentEnd - 1] == '\r')
            line.erase(--contentEnd, 1);
        m_lines.push_back(line);
        ParseLine(WithoutLineFeed(line));
    }
    // Everything just read becomes the baseline, so ChangesSinceBaseline reports only later
    // changes.
    TakeBaseline();
}

void PrefsManager::ParseLine(std::string_view line) {
    if (IsCommentOrBlankLine(line))
        return;
    const std::string lineText(line);
    const std::string_view name = SettingName(line);
    // Offset just past the name inside the line.
    size_t pos = static_cast<size_t>(name.data() + name.size() - line.data());
    const bool blankAfterName = pos < line.size() && IsWhiteSpace(line[pos]);
    while (pos < line.size() && IsWhiteSpace(line[pos]))
        ++pos;
    const bool hasEquals = pos < line.size() && line[pos] == '=';
    if (hasEquals)
        ++pos;
    while (pos < line.size() && IsWhiteSpace(line[pos]))
        ++pos;
    // A line needs a blank after the name, an "=", and a value: "TabSize = 4" passes, while
    // "TabSize=4" and "TabSize =" do not.
    if (!blankAfterName || !hasEquals || pos >= line.size()) {
        WarningCheck(m_quiet, "Local settings file contained bad line:\n%s", lineText.c_str());
        return;
    }
    const std::string_view value = line.substr(pos);

    // Per-language names go through SetValue, which can create the item and reports clamping; a
    // clamped value is still stored.
    if (name.find('.') != std::string_view::npos) {
        const PrefsSetResult result = SetValue(name, value);
        WarningCheck(m_quiet || result != PrefsSetResult::Unknown,
                     "Local settings file contains an unrecognized setting:%s\n", lineText.c_str());
        WarningCheck(m_quiet || result != PrefsSetResult::Clamped,
                     "Local settings file contained out of range value:%s\n", lineText.c_str());
        return;
    }
    PrefsItem* item = FindItem(name);
    if (!item) {
        WarningCheck(m_quiet, "Local settings file contains an unrecognized setting:%s\n",
                     lineText.c_str());
        return;
    }
    item->FromString(value); // A global value out of range is clamped silently.
}

void PrefsManager::WriteItem(std::string& out, const std::string& name, PrefsItem& item) {
    // Undefined items under a plain name are left out; per-language items are written even when
    // undefined.
    if (!item.IsDefined() && name.find('.') == std::string::npos)
        return;
    out += name;
    out += " = ";
    out += item.ToString();
    out += '\n';
    // Marks the item so the second pass of BuildSettingsText does not write it again.
    item.SetWritten(true);
}

std::string PrefsManager::BuildSettingsText() {
    // Clears every mark first, so each item is written at most once: either in place of its first
    // line in the file or after the file's lines.
    for (int slot = 0; slot < m_items.Size(); ++slot) {
        if (m_items.IsUsed(slot))
            m_items.ValueAt(slot)->SetWritten(false);
    }
    std::string out;
    for (const std::string& stored : m_lines) {
        const std::string_view line = WithoutLineFeed(stored);
        // A last line without a line feed gets one, so the settings appended after it stay apart.
        const auto copyLine = [&] {
            out += line;
            out += '\n';
        };
        if (IsCommentOrBlankLine(line)) {
            copyLine();
            continue;
        }
        // A line that is nothing but a name is kept as it is, with or without its line feed, so
        // that saving twice gives the same file.
        const std::string_view name = SettingName(line);
        if (name.data() + name.size() == line.data() + line.size()) {
            copyLine();
            continue;
        }
        // A setting line is replaced by the item's current text. A later duplicate line, or a line
        // naming no item in the table, is dropped.
        const int slot = m_items.FindIndex(name);
        if (slot >= 0 && !m_items.ValueAt(slot)->IsWritten())
            WriteItem(out, m_items.KeyAt(slot), *m_items.ValueAt(slot));
    }
    // Settings the file lacks follow in slot order.
    for (int slot = 0; slot < m_items.Size(); ++slot) {
        if (m_items.IsUsed(slot) && !m_items.ValueAt(slot)->IsWritten())
            WriteItem(out, m_items.KeyAt(slot), *m_items.ValueAt(slot));
    }
    return out;
}

void PrefsManager::TakeBaseline() {
    // Rebuilt from scratch so that names removed since the last baseline do not linger.
    m_baseline = HashTable<std::string>();
    for (int slot = 0; slot < m_items.Size(); ++slot) {
        if (m_items.IsUsed(slot))
            m_baseline.Insert(m_items.KeyAt(slot), m_items.ValueAt(slot)->ToString());
    }
}

std::vector<PrefsManager::Change> PrefsManager::ChangesSinceBaseline() const {
    std::vector<Change> changes;
    for (int slot = 0; slot < m_items.Size(); ++slot) {
        // Items made at run time under a plain name are never saved, so their changes are not
        // this run's to keep.
        const std::string& name = m_items.KeyAt(slot);
        if (!m_items.IsUsed(slot) ||
            (!m_items.ValueAt(slot)->IsDefined() && name.find('.') == std::string::npos))
            continue;
        // Texts are compared, so a float set to 1.001 against a baseline of "1.00" counts as
        // unchanged.
        const std::string text = m_items.ValueAt(slot)->ToString();
        const std::string* before = m_baseline.Find(m_items.KeyAt(slot));
        if (before == nullptr || *before != text)
            changes.push_back({m_items.KeyAt(slot), text});
    }
    // Names in the baseline that are gone from the table are reported as removed, with no text.
    m_baseline.ForEach([&](const std::string& name, const std::string&) {
        if (FindItem(name) == nullptr)
            changes.push_back({name, std::nullopt});
    });
    return changes;
}

// Gives this store the changed value; an item it lacks is made like the one in `from`.
void PrefsManager::ApplyChange(const Change& change, const PrefsManager& from) {
    // The name is removed from the merged store even if the file still lists it, and
    // BuildSettingsText then drops its line.
    if (!change.text) {
        RemoveItem(change.name);
        return;
    }
    // An item the file already has takes the new text; edits made to the file meanwhile are
    // overridden only for settings this run changed.
    if (PrefsItem* item = FindItem(change.name)) {
        item->FromString(*change.text);
        return;
    }
    // A change with text came from the table of `from`, so the model is looked up there.
    const PrefsItem* model = from.FindItem(change.name);
    auto item = model->CreateLike();
    item->SetDefined(model->IsDefined());
    item->SetPerLanguage(model->IsPerLanguage());
    item->FromString(*change.text);
    m_items.Insert(change.name, std::move(item));
}

bool PrefsManager::SaveSettings() {
    // No path means LoadSettings was never called; an unreadable file is never written over.
    if (m_path.empty() || m_unreadable)
        return false;
    const std::vector<Change> changes = ChangesSinceBaseline();
    // A missing file is written even with no changes, so the first run creates it.
    if (changes.empty() && !m_fileMissing)
        return true;
    // The file as it is now, with this run's changes on top.
    int error = 0;
    const std::optional<std::string> onDisk = ReadWholeFile(m_path, &error);
    if (!onDisk && error != ENOENT)
        return false;
    // A fresh manager starts from the defaults, reads the current file quietly and takes this
    // run's changes, so unchanged settings keep whatever the file says now.
    PrefsManager merged;
    merged.m_quiet = true;
    merged.LoadSettingsText(onDisk.value_or(""));
    for (const Change& change : changes)
        merged.ApplyChange(change, *this);
    AtomicFileWriter writer(m_path);
    // Both steps must succeed. On failure the baseline stays, so the same changes are tried again
    // at the next save.
    if (!writer.Write(merged.BuildSettingsText()) || !writer.Commit())
        return false;
    // Adopts the merged lines and takes a new baseline from this store's own items, which do not
    // pick up edits merged in from the file.
    m_lines = std::move(merged.m_lines);
    m_fileMissing = false;
    TakeBaseline();
    return true;
}

CommandResult PrefsManager::ReceiveCommand(std::string_view, std::string_view command,
                                           CommandArgs arguments) {
    // Reads only the main table by the exact argument, so "TabSize.Python" answers only when that
    // item exists there, never from a syntax file.
    if (!EqualsNoCase(command, "GetInt"))
        return CommandResult::Nothing();
    // An unknown name from a script is not a broken invariant: it answers null quietly.
    const PrefsItem* item = arguments ? FindItem(*arguments) : nullptr;
    int value = 0;
    // A missing argument or a string setting also answers null.
    if (!item || !item->GetIntValue(value))
        return CommandResult::Null();
    return CommandResult::Value(IntToString(value));
}
