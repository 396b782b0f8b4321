#pragma once

#include <optional>
#include <string>

// One line of a menu: a command to send, or a separator. An item lacking its object or its
// command is drawn as a separator and cannot be chosen.
struct MenuItem {
    std::string label; // empty for a separator
    std::string object;
    std::string command;
    std::optional<std::string> arguments;
    // Position in the label of the underlined character that chooses the item, or -1.
    int hotKey = -1;
    // The key that sends the same command ("Ctrl+S"), when the key map has one.
    std::optional<std::string> shortcutText;
    // Pixels from the top of the menu's content, set by the menu's layout.
    int offset = 0;

    bool IsChoosable() const { return !object.empty() && !command.empty(); }
    bool HasHotKey() const { return hotKey >= 0 && hotKey < static_cast<int>(label.size()); }
    char HotKeyCharacter() const { return HasHotKey() ? label[static_cast<size_t>(hotKey)] : 0; }
};
