/*
 * Reads lines as characters in either encoding and gathers encoding evidence from whole texts.
 * CharacterAt is the decoding step that stepping, measuring and classifying build on. In UTF-8 it
 * decodes one sequence or yields a lone invalid byte, whose width comes from the sorted wide-range
 * table. SkipAscii's eight-byte scan lets IsAscii, IsValidUtf8 and EncodingDetector pass ASCII
 * quickly. The detector's flags feed Result and can be merged across pieces read separately.
 */
#include "core/TextEncoding.h"

#include "core/Charset.h"
#include "core/StringHelpers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// East Asian wide and full-width ranges, in order: the CJK blocks, Hangul, the full-width
// forms and the emoji shown with wide presentation.
constexpr std::array<std::pair<char32_t, char32_t>, 46> kWideRanges = {{
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F5},   {0x26FA, 0x26FD},
    {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274E},
    {0x2753, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27BF},   {0x2B1B, 0x2B1C},
    {0x2B50, 0x2B55},   {0x2E80, 0x303E},   {0x3041, 0x4DBF},   {0x4E00, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x18CFF},
    {0x1B000, 0x1B2FF}, {0x1F200, 0x1F251}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
    {0x1F900, 0x1FAFF}, {0x20000, 0x3FFFD},
}};

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Where the ASCII run starting at `at` ends, eight bytes at a time.
size_t SkipAscii(std::string_view text, size_t at) {
    // A byte of 128 or above sets its top bit, so any such byte among the eight makes word &
    // kHighBits non-zero. memcpy reads the bytes without an aligned load. The byte loop then
    // finishes the tail or the word that stopped the fast loop.
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    while (at + 8 <= text.size()) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + at, 8);
        if ((word & kHighBits) != 0)
            break;
        at += 8;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80)
        ++at;
    return at;
}

} // namespace

std::string_view EncodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? "UTF-8" : "8-bit";
}

bool ParseEncodingName(std::string_view name, TextEncoding& encoding) {
    // Separators are dropped before comparing, so "UTF-8", "utf_8" and "8 bit" all parse. On
    // failure, encoding keeps its old value.
    std::string squeezed;
    for (const char c : name) {
        if (c != '-' && c != '_' && c != ' ')
            squeezed += c;
    }
    if (EqualsNoCase(squeezed, "utf8")) {
        encoding = TextEncoding::Utf8;
        return true;
    }
    if (EqualsNoCase(squeezed, "8bit")) {
        encoding = TextEncoding::EightBit;
        return true;
    }
    return false;
}

int CodePointCells(char32_t codePoint) {
    // kWideRanges must stay sorted by start. upper_bound finds the first range starting past the
    // code point, so only the range before it can hold it. For 0x3040, that is {0x2E80, 0x303E},
    // which ends earlier, giving 1.
    if (codePoint < kWideRanges.front().first)
        return 1;
    const auto range = std::upper_bound(
        kWideRanges.begin(), kWideRanges.end(), codePoint,
        [](char32_t c, const std::pair<char32_t, char32_t>& r) { return c < r.first; });
    if (range == kWideRanges.begin())
        return 1;
    return codePoint <= std::prev(range)->second ? 2 : 1;
}

TextCharacter CharacterAt(std::string_view line, int x, TextEncoding encoding) {
    const auto byte = static_cast<unsigned char>(line[static_cast<size_t>(x)]);
    if (encoding == TextEncoding::EightBit || byte < 0x80)
        return {byte, 1, 1, true};
    const Utf8Char decoded = DecodeUtf8(line.substr(static_cast<size_t>(x)));
    // A byte that decodes to nothing becomes a one-byte, one-cell invalid character holding the
    // byte's value, so stepping always advances.
    if (!decoded.codePoint)
        return {byte, 1, 1, false};
    return {*decoded.codePoint, static_cast<int>(decoded.length),
            CodePointCells(*decoded.codePoint), true};
}

int NextCharacterStart(std::string_view line, int x, TextEncoding encoding) {
    const int size = static_cast<int>(line.size());
    if (x >= size)
        return x;
    if (encoding == TextEncoding::EightBit)
        return x + 1;
    return x + CharacterAt(line, x, encoding).length;
}

int PreviousCharacterStart(std::string_view line, int x, TextEncoding encoding) {
    if (x <= 0)
        return x;
    const int size = static_cast<int>(line.size());
    if (encoding == TextEncoding::EightBit || x > size)
        return x - 1;
    // A lead byte up to three bytes back whose sequence ends exactly at x starts the character;
    // otherwise the byte just before x is a character of its own.
    int start = x - 1;
    // Example: "a" followed by a two-byte sequence, with x=3. start steps back to 1, whose length
    // 2 equals 3-1, so the result is 1. With a stray continuation byte added and x=4, the lead at
    // 1 ends at 3, not 4, so the result is 3.
    while (start > 0 && x - start < 4 &&
           IsContinuation(static_cast<unsigned char>(line[static_cast<size_t>(start)])))
        --start;
    if (start < x - 1 && CharacterAt(line, start, encoding).length == x - start)
        return start;
    return x - 1;
}

CharacterKind KindOf(const TextCharacter& character, TextEncoding encoding) {
    const char32_t c = character.codePoint;
    if (c < 0x80) {
        if (IsWhiteSpace(static_cast<char>(c)))
            return CharacterKind::Blank;
        return IsWordChar(static_cast<char>(c)) ? CharacterKind::Word : CharacterKind::Other;
    }
    if (encoding == TextEncoding::EightBit || !character.valid)
        return CharacterKind::Other;
    constexpr std::array<std::pair<char32_t, char32_t>, 9> kNotWord = {{
        {0x80, 0xBF},
        {0xD7, 0xD7},
        {0xF7, 0xF7},
        {0x2000, 0x2BFF},
        {0x3000, 0x303F},
        {0xFE30, 0xFE4F},
        {0xFF01, 0xFF0F},
        {0xFF1A, 0xFF20},
        {0x1F000, 0x1FAFF},
    }};
    // Inside the not-word ranges only 0xAA, 0xB5 and 0xBA count as word. Any code point beyond
    // ASCII outside these ranges is a word character.
    for (const auto& [first, last] : kNotWord) {
        if (c >= first && c <= last)
            return (c == 0xAA || c == 0xB5 || c == 0xBA) ? CharacterKind::Word
                                                         : CharacterKind::Other;
    }
    return CharacterKind::Word;
}

bool IsKindBoundary(CharacterKind at, CharacterKind previous) {
    // Outside white space only word-ness counts. Other after Blank or after Other is no boundary,
    // while Word after either one is.
    if (at == CharacterKind::Blank)
        return previous != CharacterKind::Blank;
    return (at == CharacterKind::Word) != (previous == CharacterKind::Word);
}

int CharacterStart(std::string_view line, int x, TextEncoding encoding) {
    if (encoding == TextEncoding::EightBit || x <= 0 || x >= static_cast<int>(line.size()))
        return x;
    // Looks back at most three bytes for a lead. Example: a three-byte sequence at 0 with x=2.
    // Bytes 2 and 1 are continuations, byte 0 has length 3, and 0+3 > 2, so the result is 0. A
    // lead whose sequence ends at or before x leaves x as a byte of its own.
    for (int start = x; start >= 0 && x - start < 4; --start) {
        const auto byte = static_cast<unsigned char>(line[static_cast<size_t>(start)]);
        if (IsContinuation(byte))
            continue;
        return start + CharacterAt(line, start, encoding).length > x ? start : x;
    }
    return x;
}

bool IsAscii(std::string_view text) {
    return SkipAscii(text, 0) == text.size();
}

// Checked byte by byte rather than decoded: a large file is read through here once as it opens.
bool IsValidUtf8(std::string_view text) {
    const size_t size = text.size();
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto follows = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
    size_t at = 0;
    for (;;) {
        at = SkipAscii(text, at);
        // A run of characters beyond ASCII is walked without going back to the ASCII scan.
        while (at < size && byte(at) >= 0x80) {
            const unsigned lead = byte(at);
            if (lead < 0xC2 || lead > 0xF4)
                return false; // a continuation byte, an overlong two-byte lead, or past U+10FFFF
            if (lead < 0xE0) {
                if (at + 2 > size || !follows(at + 1))
                    return false;
                at += 2;
            } else if (lead < 0xF0) {
                if (at + 3 > size || !follows(at + 1) || !follows(at + 2))
                    return false;
                // Overlong forms below U+0800; the surrogates U+D800..U+DFFF.
                if ((lead == 0xE0 && byte(at + 1) < 0xA0) || (lead == 0xED && byte(at + 1) > 0x9F))
                    return false;
                at += 3;
            } else {
                if (at + 4 > size || !follows(at + 1) || !follows(at + 2) || !follows(at + 3))
                    return false;
                // Overlong forms below U+10000; values past U+10FFFF.
                if ((lead == 0xF0 && byte(at + 1) < 0x90) || (lead == 0xF4 && byte(at + 1) > 0x8F))
                    return false;
                at += 4;
            }
        }
        // Every pass moves `at` forward or returns, so the loop ends. Reaching the end right after
        // a complete sequence means the text is valid.
        if (at >= size)
            return true;
    }
}

void EncodingDetector::Start(std::string_view firstPiece) {
    // A file that starts with the mark is decided at once, and the rest of that piece is not
    // scanned.
    if (firstPiece.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
        m_byteOrderMark = true;
        return;
    }
    Add(firstPiece);
}

void EncodingDetector::Add(std::string_view piece) {
    if (Decided())
        return;
    const size_t firstHigh = SkipAscii(piece, 0);
    if (firstHigh == piece.size())
        return;
    m_nonAscii = true;
    // This line is reached only while m_invalid is false, so once set it stays set and Decided
    // stops later pieces. Checking starts at the first high byte because everything before it is
    // ASCII.
    m_invalid = !IsValidUtf8(piece.substr(firstHigh));
}

void EncodingDetector::Merge(const EncodingDetector& other) {
    m_byteOrderMark = m_byteOrderMark || other.m_byteOrderMark;
    m_invalid = m_invalid || other.m_invalid;
    m_nonAscii = m_nonAscii || other.m_nonAscii;
}

EncodingEvidence EncodingDetector::Result() const {
    // The mark outranks invalid bytes, which outrank UTF-8. Merged detectors where one saw a mark
    // and another saw invalid bytes still answer ByteOrderMark.
    if (m_byteOrderMark)
        return EncodingEvidence::ByteOrderMark;
    if (m_invalid)
        return EncodingEvidence::EightBit;
    return m_nonAscii ? EncodingEvidence::Utf8 : EncodingEvidence::Ascii;
}

int FitCells(std::string_view line, int from, int cells, TextEncoding encoding) {
    const int size = static_cast<int>(line.size());
    if (encoding == TextEncoding::EightBit)
        return std::min(size, from + std::max(0, cells));
    int used = 0;
    int x = from;
    while (x < size) {
        const TextCharacter character = CharacterAt(line, x, encoding);
        // A wide character that would straddle the limit stops the walk. One narrow character then
        // two wide ones in 3 cells end after the first wide one.
        if (used + character.cells > cells)
            break;
        used += character.cells;
        x += character.length;
    }
    return x;
}
