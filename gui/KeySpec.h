#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A key combination as the shortcut files write it: modifiers, then one key name
// ("Ctrl+Shift+F3", "Alt+Q", "tab", "PgDn", "unnamed188").
struct KeySpec {
    uint8_t key = 0;       // 0 when the text named modifiers only ("Ctrl+")
    uint8_t modifiers = 0; // KeyboardShortcut::kShift, kAlt, kCtrl
};

// Reads a key spec. Names are the key names of platform/KeyNames, compared without regard to
// case; "F" and a number 1..24 is a function key. The spec ends at white space. None when the
// text after the modifiers names no key; an empty rest ("Ctrl+" alone) gives key 0.
std::optional<KeySpec> ParseKeySpec(std::string_view text);
