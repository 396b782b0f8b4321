#pragma once

#include "core/CommandResult.h"
#include "gui/KeyboardShortcut.h"

#include <string>
#include <string_view>
#include <vector>

class InputManager;
class ShortcutTarget;
class TextReader;

// Turns key presses into commands. Shortcuts come from the shipped "config_keys.txt", then the
// user's "user_keys_config.txt", then from widgets that register their hot keys, and are kept in
// that order: for one key combination and focus, the first definition wins. Each frame Dispatch
// sends the commands of the keys that went down (or up) and hands the typed characters to the
// focused widget as "insert_text", one character a command, in UTF-8.
//
// A line of a shortcut file:
//     key=Ctrl+Shift+F3 object=FindBar command=FindInDoc directionInverse=true focus=global
// with "flags=upEvent" or "flags=passThrough" where wanted; "focus=" defaults to the object.
class KeyboardShortcutManager {
public:
    // Written into a user file that does not exist yet.
    static constexpr std::string_view kUserFileHeader =
        "# This file can be used to define extra keyboard shortcuts, or to remove\n"
        "# standard ones. For examples of how to define keyboard shortcuts see the\n"
        "# main config_keys.txt file in the Scrivlet's data directory.\n";

    // An empty list (tests, tools).
    KeyboardShortcutManager() = default;
    // Start-up: reads the shipped file, then the user's file, which is created with the header
    // above when it does not exist.
    KeyboardShortcutManager(std::string_view shippedPath, std::string_view userPath);

    KeyboardShortcutManager(const KeyboardShortcutManager&) = delete;
    KeyboardShortcutManager& operator=(const KeyboardShortcutManager&) = delete;

    // Appends the shortcuts of a file. A file that cannot be read (missing, a folder) is
    // reported and false; a bad line is reported with the file name and its line number and
    // skipped, and the lines after it still load.
    bool LoadFile(std::string_view path);
    // The same for text held in memory; the name stands for the file in the messages.
    void LoadText(std::string_view text, std::string_view name);

    // A widget's registration. Without a focus name the object's name is the focus. Every earlier
    // shortcut for the same key, modifiers and focus that would take the key first is reported
    // with a warning; the new one is appended all the same.
    void AddShortcut(KeyboardShortcut shortcut);

    // The first shortcut sending that command to that object (both compared without regard to
    // case) with the same arguments (both absent, or equal). Null when there is none.
    const KeyboardShortcut* FindShortcut(std::string_view object, std::string_view command,
                                         CommandArgs arguments) const;

    // "Shift", "Alt" and "Ctrl", those of the shortcut's modifiers, joined with "+" in that order.
    static std::string GetModifierText(const KeyboardShortcut& shortcut);
    // "Alt+Ctrl+S": the whole combination as menus and hints show it (not the files' order).
    static std::string GetShortcutText(const KeyboardShortcut& shortcut);

    // Once per frame while no modal dialog is open: sends the commands of the matching shortcuts
    // (focus-bound ones first, which take their key and its typed character; then the global
    // ones), then every remaining typed character as "insert_text" to the focused widget.
    void Dispatch(InputManager& input, ShortcutTarget& target);

    const std::vector<KeyboardShortcut>& Shortcuts() const { return m_shortcuts; }
    const std::string& UserFilePath() const { return m_userFilePath; }

private:
    void ReadLines(TextReader& reader, std::string_view name);
    std::vector<KeyboardShortcut> m_shortcuts;
    std::string m_userFilePath;
};
