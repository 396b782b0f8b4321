#pragma once

#include <string>
#include <string_view>

// Key codes 0..255 as the shortcut and menu files name them: "A", "F5", "PgUp", "Keypad3",
// "Del" (127) ...; codes without a name are "unnamed" followed by the decimal code.
std::string GetKeyName(int code);

// The first code whose name equals the given one without regard to case; else the number after
// a leading "unnamed"; else -1.
int GetKeyCode(std::string_view name);
