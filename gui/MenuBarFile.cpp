// The menu bar's definition files: the shipped and the user's menu file and the recent files of
// the File menu. The rest of MenuBar is in MenuBar.cpp.
#include "gui/MenuBar.h"

#include "core/AtomicFileWriter.h"
#include "core/ErrorReport.h"
#include "core/FileSystem.h"
#include "core/StringHelpers.h"
#include "core/TextFileReader.h"
#include "core/TextStringReader.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/RecentFilesSource.h"

#include <charconv>

namespace {

// The value of a token after its "name=", without a pair of surrounding double quotes.
std::string Unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

bool Take(std::string_view token, std::string_view name, std::string_view& value) {
    if (!StartsWithNoCase(token, name))
        return false;
    value = token.substr(name.size());
    return true;
}

std::optional<int> ReadIndex(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The file name is always an argument of the message, never part of its format.
void Report(const char* what, const std::string& fileName, int line) {
    SeriousErrorCheck(false, "%s\nIn file '%s'\nAt line %d", what, fileName.c_str(), line);
}

} // namespace

void MenuBar::LoadMenus(std::string_view shippedPath, std::string_view userPath,
                        const RecentFilesSource* recentFiles) {
    m_userFilePath = userPath;
    LoadFile(shippedPath);
    if (FileExists(userPath)) {
        LoadFile(userPath);
    } else {
        // Without a home folder the editor runs with the shipped menus.
        AtomicFileWriter writer{std::string(userPath)};
        if (!writer.Write(kUserFileHeader) || !writer.Commit())
            DebugPrint("Couldn't create %s: %s\n", m_userFilePath.c_str(), writer.Error().c_str());
    }
    if (recentFiles)
        AddRecentFiles(recentFiles->RecentFiles());
    LayOutTitles();
}

bool MenuBar::LoadFile(std::string_view path) {
    const std::string name(path);
    // A folder opens like a file on Linux and reads as nothing; say so instead.
    TextFileReader reader(path);
    if (IsFolder(path) || !reader.IsOpen()) {
        SeriousErrorCheck(false, "Couldn't open '%s'", name.c_str());
        return false;
    }
    ReadLines(reader, path);
    return true;
}

void MenuBar::LoadText(std::string_view text, std::string_view name) {
    TextStringReader reader(text, name);
    ReadLines(reader, name);
}

void MenuBar::ReadLines(TextReader& reader, std::string_view name) {
    const std::string fileName(name);
    while (reader.ReadLine()) {
        const int line = reader.LineNumber();
        Menu* menu = nullptr;
        std::optional<std::string> label;
        MenuItem item;
        bool haveArguments = false;
        bool tooMany = false;
        while (const std::optional<std::string_view> token = reader.GetNextToken()) {
            std::string_view value;
            if (Take(*token, "menu=", value)) {
                const std::string menuName = Unquoted(value);
                if (!menuName.empty())
                    menu = &MenuNamed(menuName);
            } else if (Take(*token, "label=", value)) {
                label = Unquoted(value);
                if (EqualsNoCase(*label, "separator"))
                    label->clear();
            } else if (Take(*token, "key=", value)) {
                if (!label) {
                    Report("MenuItem key must be defined after label", fileName, line);
                    continue;
                }
                const std::optional<int> index = ReadIndex(value);
                if (!index || *index < -1 || *index >= static_cast<int>(label->size())) {
                    Report("MenuItem key character must be a valid index into the label", fileName,
                           line);
                    continue;
                }
                item.hotKey = *index;
            } else if (Take(*token, "object=", value)) {
                item.object = Unquoted(value);
            } else if (Take(*token, "command=", value)) {
                item.command = std::string(value);
            } else if (haveArguments) {
                tooMany = true;
            } else {
                item.arguments = Unquoted(*token);
                haveArguments = true;
            }
        }
        if (tooMany) {
            Report("Bad menu definition - too many arguments", fileName, line);
            continue;
        }
        // A line without a label only names its menu (which makes it, even if it stays empty).
        if (!label)
            continue;
        if (!menu) {
            SeriousErrorCheck(false,
                              "MenuItem specified without stating which menu it belongs to - on "
                              "line %d\nIn file '%s'",
                              line, fileName.c_str());
            continue;
        }
        item.label = std::move(*label);
        AddItemTo(*menu, std::move(item), true);
    }
}

Menu& MenuBar::MenuNamed(std::string_view name) {
    if (Menu* menu = FindMenu(name))
        return *menu;
    m_menus.push_back(std::make_unique<Menu>(name, this, m_keys));
    Menu& menu = *m_menus.back();
    // Alt and the key whose code is the first character opens the menu: an upper-case letter or
    // a digit is its own key.
    const auto key = static_cast<uint8_t>(name.front());
    if (m_keys && key != 0) {
        KeyboardShortcut shortcut;
        shortcut.key = key;
        shortcut.modifiers = KeyboardShortcut::kAlt;
        shortcut.object = "MenuBar";
        shortcut.command = std::string(name);
        shortcut.focus = std::string(KeyboardShortcut::kGlobal);
        m_keys->AddShortcut(std::move(shortcut));
    }
    return menu;
}

void MenuBar::AddItemTo(Menu& menu, MenuItem item, bool reportSameHotKey) {
    if (item.HasHotKey()) {
        const char wanted = ToLowerAscii(item.HotKeyCharacter());
        for (const MenuItem& existing : menu.Items()) {
            if (!existing.HasHotKey() || ToLowerAscii(existing.HotKeyCharacter()) != wanted)
                continue;
            // An item's first letter is often another's too, which is not worth a word.
            if (reportSameHotKey && item.hotKey > 0)
                DebugPrint("Two %s menu items found with same hotkey: %s and %s use %c\n",
                           menu.Name().c_str(), item.label.c_str(), existing.label.c_str(),
                           item.HotKeyCharacter());
            item.hotKey = -1;
            break;
        }
    }
    menu.AddItem(std::move(item));
}

void MenuBar::AddRecentFiles(const std::vector<std::string>& paths) {
    Menu* file = FindMenu("File");
    if (!file || paths.empty())
        return;
    file->AddItem(MenuItem{});
    for (const std::string& path : paths) {
        const size_t slash = path.rfind('/');
        MenuItem item;
        item.label = slash == std::string::npos ? path : path.substr(slash + 1);
        item.hotKey = 0;
        item.object = "DocViewManager";
        item.command = "Open";
        item.arguments = path;
        AddItemTo(*file, std::move(item), false);
    }
}
