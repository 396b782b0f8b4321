/*
 * Turns key codes into the names that shortcut and menu files use, and back again; GetKeyCode
 * finds a code by naming every code from 0 to 255 with GetKeyName, so the two directions agree for
 * those codes.
 */
#include "platform/KeyNames.h"

#include "core/StringHelpers.h"

#include <charconv>

namespace {

// Names that follow no pattern; null sends GetKeyName on to its numbered ranges.
const char* FixedName(int code) {
    switch (code) {
    case 8:
        return "Backspace";
    case 9:
        return "Tab";
    case 13:
        return "Enter";
    case 16:
        return "Shift";
    case 17:
        return "Ctrl";
    case 18:
        return "Alt";
    case 19:
        return "Pause";
    case 20:
        return "Capslock";
    case 27:
        return "Esc";
    case 32:
        return "Space";
    case 33:
        return "PgUp";
    case 34:
        return "PgDn";
    case 35:
        return "End";
    case 36:
        return "Home";
    case 37:
        return "Left";
    case 38:
        return "Up";
    case 39:
        return "Right";
    case 40:
        return "Down";
    case 45:
        return "Insert";
    case 106:
        return "*";
    case 107:
        return "Keypad +";
    case 109:
        return "Keypad -";
    case 110:
        return "Keypad Del";
    case 111:
        return "Keypad Slash";
    case 127:
        return "Del";
    case 144:
        return "NumLock";
    case 145:
        return "ScrLock";
    case 186:
        return ":";
    case 187:
        return "=";
    case 188:
        return ",";
    case 189:
        return "-";
    case 190:
        return ".";
    case 191:
        return "/";
    case 192:
        return "\"";
    case 219:
        return "[";
    case 220:
        return "\\";
    case 221:
        return "]";
    case 223:
        return "~";
    default:
        return nullptr;
    }
}

} // namespace

std::string GetKeyName(int code) {
    if (const char* name = FixedName(code))
        return name;
    // Digits and capital letters name themselves: 65 gives "A".
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return std::string(1, static_cast<char>(code));
    // Keypad digits: 96 gives "Keypad0", 105 "Keypad9".
    if (code >= 96 && code <= 105)
        return "Keypad" + std::to_string(code - 96);
    // Function keys start at 112: 112 gives "F1", 123 "F12".
    if (code >= 112 && code <= 123)
        return "F" + std::to_string(code - 111);
    return "unnamed" + std::to_string(code);
}

int GetKeyCode(std::string_view name) {
    // Case is ignored, so "pgup" finds 33; the lowest matching code wins.
    for (int code = 0; code < 256; ++code) {
        if (EqualsNoCase(GetKeyName(code), name))
            return code;
    }
    constexpr std::string_view kUnnamed = "unnamed";
    // Reached only for names that no code 0..255 has, such as "unnamed300", which parses to 300;
    // "unnamed" alone, or a trailing non-digit as in "unnamed12x", gives -1.
    if (name.size() > kUnnamed.size() && EqualsNoCase(name.substr(0, kUnnamed.size()), kUnnamed)) {
        int code = 0;
        const std::string_view digits = name.substr(kUnnamed.size());
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), code);
        if (error == std::errc() && end == digits.data() + digits.size())
            return code;
    }
    return -1;
}
