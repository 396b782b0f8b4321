/*
 * Converts between document bytes and Unicode, where each byte maps to one code point and only the
 * bytes 0x80..0x9F need the table. AppendUtf8 encodes one code point and DecodeUtf8 decodes one
 * character; the whole-text converters loop over these two. Utf8ToBytes puts '?' where a character
 * has no byte, while Utf8ToBytesExactly gives up on the first one. AnyTextToUtf8 and
 * AnyTextToBytes choose their direction by whether the input is already valid UTF-8.
 */
#include "core/Charset.h"

#include "core/TextEncoding.h"

#include <array>

namespace {

// Code points of the bytes 0x80..0x9F; the other bytes stand for the code point of equal value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char32_t ByteToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

std::optional<unsigned char> CodePointToByte(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<unsigned char>(codePoint);
    // A linear search over the 32 table entries. A code point in 0x80..0x9F that the table does
    // not list gives nothing.
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == codePoint)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Surrogates and values past U+10FFFF are replaced first, so the branches below always emit
    // well-formed UTF-8.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Example: U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9, so the bytes
        // are C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Reached only up to 0x10FFFF after the replacement above, so this lead byte is at most
        // 0xF4.
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

Utf8Char DecodeUtf8(std::string_view text) {
    if (text.empty())
        return {};
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {lead, 1};
    size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    // The lead byte's high bits give the length, and its low bits start the code point. For
    // example, C0 80 decodes to 0, which is below the minimum 0x80, so it is rejected as overlong.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        // A stray continuation byte or a lead of 0xF8..0xFF is malformed. The default length of 1
        // lets callers step past just that byte.
        return {};
    }
    // When a sequence is cut short at the end, only one byte is consumed, so each of the remaining
    // bytes is judged again on its own.
    if (text.size() < length)
        return {};
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return {};
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {};
    return {c, length};
}

std::string BytesToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes)
        AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(byte)));
    return out;
}

std::string Utf8ToBytes(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Char decoded = DecodeUtf8(utf8);
        // A malformed sequence consumes one byte per loop, so each of its bytes becomes its own
        // '?'.
        const auto byte = decoded.codePoint ? CodePointToByte(*decoded.codePoint) : std::nullopt;
        out += byte ? static_cast<char>(*byte) : '?';
        utf8.remove_prefix(decoded.length);
    }
    return out;
}

std::optional<char32_t> FirstTypedCharacter(std::string_view argument) {
    if (argument.empty())
        return std::nullopt;
    const Utf8Char decoded = DecodeUtf8(argument);
    if (decoded.codePoint)
        return *decoded.codePoint;
    // Example: the lone byte 0xE9 is a cut-short UTF-8 lead, so it falls back here and types
    // U+00E9.
    return ByteToCodePoint(static_cast<unsigned char>(argument.front()));
}

std::optional<std::string> Utf8ToBytesExactly(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Char decoded = DecodeUtf8(utf8);
        const auto byte = decoded.codePoint ? CodePointToByte(*decoded.codePoint) : std::nullopt;
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
        utf8.remove_prefix(decoded.length);
    }
    return out;
}

std::string AnyTextToUtf8(std::string_view text) {
    return IsValidUtf8(text) ? std::string(text) : BytesToUtf8(text);
}

std::string AnyTextToBytes(std::string_view text) {
    return IsValidUtf8(text) ? Utf8ToBytes(text) : std::string(text);
}
