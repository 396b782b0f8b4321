/*
 * Implements ASCII-only text tests, regex escaping and thousands formatting over string_view.
 */
#include "core/StringHelpers.h"

#include <algorithm>

bool IsCommentOrBlankLine(std::string_view line) {
    // The first '#' or ASCII letter or digit decides the answer. "  # note" and "--" hold no
    // setting, "a # b" does, and an empty line is blank.
    for (const char c : line) {
        if (c == '#')
            return true;
        if (IsLetterOrDigit(c))
            return false;
    }
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string EscapeRegex(std::string_view text) {
    constexpr std::string_view kSpecial = "^[]()?{$.*+|\\";
    std::string escaped;
    // There is at most one backslash per character, so twice the size always suffices.
    escaped.reserve(text.size() * 2);
    for (char c : text) {
        if (kSpecial.find(c) != std::string_view::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string FormatWithThousands(long long value) {
    // Work on the magnitude as unsigned, so the most negative value has one too.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    std::string reversed;
    int digits = 0;
    // Digits come out lowest first, with a comma before every fourth, seventh and later digit,
    // then the string is reversed. -1234567 builds "765,432,1-" and returns "-1,234,567". The do
    // loop writes "0" for zero.
    do {
        if (digits > 0 && digits % 3 == 0)
            reversed += ',';
        reversed += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (value < 0)
        reversed += '-';
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsWordBoundary(std::string_view text, int position, char previous) {
    if (position < 0 || static_cast<size_t>(position) >= text.size())
        return true;
    const char c = text[static_cast<size_t>(position)];
    // In a run of white space only the first character differs from its predecessor, so only it is
    // a boundary.
    if (IsWhiteSpace(c))
        return !IsWhiteSpace(previous);
    return IsWordChar(c) != IsWordChar(previous);
}
