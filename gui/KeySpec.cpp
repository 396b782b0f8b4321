#include "gui/KeySpec.h"

#include "core/StringHelpers.h"
#include "gui/KeyboardShortcut.h"
#include "platform/KeyNames.h"

#include <array>

namespace {

struct ModifierWord {
    std::string_view word;
    uint8_t bit;
};

constexpr std::array kModifierWords = {
    ModifierWord{"Ctrl+", KeyboardShortcut::kCtrl},
    ModifierWord{"Shift+", KeyboardShortcut::kShift},
    ModifierWord{"Alt+", KeyboardShortcut::kAlt},
};

// Function keys F1..F24 have the codes 112..135.
constexpr int kFirstFunctionKey = 112;
constexpr int kFunctionKeyCount = 24;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// "F" or "f" followed by one or two digits (and nothing after them), or none. The second digit is
// read only when there is one, so "F1" at the very end of the text is F1.
std::optional<int> FunctionKey(std::string_view name) {
    if (name.size() < 2 || name.size() > 3 || (name[0] != 'F' && name[0] != 'f') ||
        !IsDigit(name[1]))
        return std::nullopt;
    int number = name[1] - '0';
    if (name.size() == 3) {
        if (!IsDigit(name[2]))
            return std::nullopt;
        number = number * 10 + (name[2] - '0');
    }
    if (number < 1 || number > kFunctionKeyCount)
        return std::nullopt;
    return kFirstFunctionKey + number - 1;
}

} // namespace

std::optional<KeySpec> ParseKeySpec(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && !IsBlank(text[end]))
        ++end;
    text = text.substr(0, end);

    KeySpec spec;
    for (bool more = true; more;) {
        more = false;
        for (const ModifierWord& modifier : kModifierWords) {
            if (StartsWithNoCase(text, modifier.word)) {
                spec.modifiers |= modifier.bit;
                text.remove_prefix(modifier.word.size());
                more = true;
            }
        }
    }
    if (text.empty())
        return spec;
    if (EqualsNoCase(text, "tab")) {
        spec.key = 9;
        return spec;
    }
    int code = -1;
    if (const std::optional<int> function = FunctionKey(text))
        code = *function;
    else
        code = GetKeyCode(text);
    // Code 0 is "no key" in a shortcut, so "unnamed0" names nothing either.
    if (code <= 0 || code > 255)
        return std::nullopt;
    spec.key = static_cast<uint8_t>(code);
    return spec;
}
