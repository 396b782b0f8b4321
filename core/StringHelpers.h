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

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// ASCII letters and digits only: bytes above 127 are neither.
constexpr bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c);
}

// Space, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A line of the settings and history files is a comment when a '#' comes before its first letter
// or digit, and blank when it has none; either way it holds no setting.
bool IsCommentOrBlankLine(std::string_view line);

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
