#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One key combination bound to a command. The numbers of the bit sets are the ones the shortcut
// files and the widgets' registrations use.
struct KeyboardShortcut {
    // Modifier bits.
    static constexpr uint8_t kShift = 1;
    static constexpr uint8_t kAlt = 2;
    static constexpr uint8_t kCtrl = 4;
    // Flag bits.
    static constexpr uint8_t kUpEvent = 1;     // fires when the key is released
    static constexpr uint8_t kPassThrough = 2; // leaves the key for later shortcuts and widgets

    // The focus name of shortcuts that fire wherever the focus is.
    static constexpr std::string_view kGlobal = "global";

    uint8_t key = 0; // key code; 0 is no key
    uint8_t modifiers = 0;
    uint8_t flags = 0;
    std::string object;
    std::string command;
    std::optional<std::string> arguments;
    // The widget that the focused widget must be or contain, or "global".
    std::string focus;

    bool IsGlobal() const;
    bool IsUpEvent() const { return (flags & kUpEvent) != 0; }
    bool IsPassThrough() const { return (flags & kPassThrough) != 0; }
};
