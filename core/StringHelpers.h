#pragma once

#include <string>
#include <string_view>

// Byte-wise ASCII case folding: documents and names are 8-bit text, and only A-Z fold.
constexpr char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    }
    return true;
}

// True when text begins with prefix, ASCII letters compared without regard to case. An empty
// prefix always matches; a text shorter than the prefix never does.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// The text with a backslash before every character of ^[]()?{$.*+|\ so that a regular
// expression matches it literally (the closing brace and the hyphen need none outside a class).
std::string EscapeRegex(std::string_view text);

// The decimal value with a comma before every group of three digits counted from the right:
// 1,234,567; -1,000; 0.
std::string FormatWithThousands(long long value);

// ASCII letters, digits and '_'. Bytes above 127 are not word characters.
bool IsWordChar(char c);

// Whether a word starts or ends at position, given the character before it. A position outside
// the text is always a boundary; at white space, only the first of a run is one; elsewhere a
// boundary lies between a word character and a character that is not one.
bool IsWordBoundary(std::string_view text, int position, char previous);
