#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Documents are bytes. Where bytes meet Unicode (typed text, the clipboard, glyph lookup, Python
// strings, the window title, message boxes) each byte stands for one code point: Windows-1252,
// with its five undefined bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D standing for the C1 controls of
// the same value. The map is one-to-one, so bytes copied out and pasted back come back unchanged.

char32_t ByteToCodePoint(unsigned char byte);

// The byte that stands for a code point, or nothing when the 8-bit set has no such character.
std::optional<unsigned char> CodePointToByte(char32_t codePoint);

// Encodes every byte's code point as UTF-8.
std::string BytesToUtf8(std::string_view bytes);

// Decodes UTF-8 into bytes. A character outside the 8-bit set, and every byte of a malformed
// sequence, becomes '?'.
std::string Utf8ToBytes(std::string_view utf8);

// Appends the UTF-8 form of one code point (invalid code points become U+FFFD).
void AppendUtf8(std::string& out, char32_t codePoint);

// Decodes one UTF-8 character at the start of text; returns the code point and the number of
// bytes it used, or nothing (with 1 byte used) for a malformed sequence.
struct Utf8Char {
    std::optional<char32_t> codePoint;
    size_t length = 1;
};
Utf8Char DecodeUtf8(std::string_view text);

// The character an "insert_text" argument types: its first character when the argument starts
// with a UTF-8 sequence (what typing sends), else its first byte read as a character of the 8-bit
// set, so that an argument written in that set (a script's, an older macro's) types the same
// character. Nothing for an empty argument.
std::optional<char32_t> FirstTypedCharacter(std::string_view argument);

// The bytes of a UTF-8 text in the 8-bit set, or nothing when a character has no byte there (or
// the text is not valid UTF-8): for text that must mean exactly what was typed, as a search.
std::optional<std::string> Utf8ToBytesExactly(std::string_view utf8);

// A text that may be UTF-8 or 8-bit (a command's argument: typed text is UTF-8, an older macro's or
// a setting's may be 8-bit) as UTF-8: as it is when it is valid UTF-8, else read through the set.
std::string AnyTextToUtf8(std::string_view text);
// The same text as bytes of the 8-bit set, for what shows 8-bit text: valid UTF-8 is converted
// (a character the set lacks becomes '?'), any other text is taken as 8-bit already.
std::string AnyTextToBytes(std::string_view text);
