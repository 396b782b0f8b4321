/*
 * Checks the conversions between the 256 bytes of a Windows-1252 character set and Unicode code
 * points and UTF-8. The tests cover the byte table in both directions, lossy and exact conversion
 * of UTF-8 to bytes, the first typed character of an argument, and texts that may be either UTF-8
 * or 8-bit bytes. Each test runs a table of cases through one function and tags any failure with
 * the case name or the byte.
 */
#include "core/Charset.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace {

// Windows-1252 leaves five bytes unassigned. The 0x81, 0x8D, 0x8F, 0x90 and 0x9D rows check that
// each maps to the C1 control of the same number, so the table has no hole and every byte converts
// back.
TEST(Charset, TheTableIsWindows1252WithTheFiveGapsAsC1Controls) {
    struct Case {
        unsigned char byte;
        char32_t codePoint;
    };
    const std::vector<Case> cases = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
        {0x85, 0x2026}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019},
        {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ByteToCodePoint(c.byte), c.codePoint) << int(c.byte);
        EXPECT_EQ(CodePointToByte(c.codePoint), c.byte) << int(c.byte);
    }
}

// The set insert fails on any repeated code point, so passing all 256 bytes proves the mapping is
// one-to-one and reversible.
TEST(Charset, EveryByteMapsToADistinctCodePointAndBack) {
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t c = ByteToCodePoint(static_cast<unsigned char>(byte));
        EXPECT_TRUE(seen.insert(c).second) << byte;
        EXPECT_EQ(CodePointToByte(c), byte);
    }
    // Code points outside the 256 images have no byte, and that includes U+0080, whose own byte
    // was given to another character.
    EXPECT_EQ(CodePointToByte(0x0100), std::nullopt);
    EXPECT_EQ(CodePointToByte(0x0080), std::nullopt); // 0x80 is the euro sign
    EXPECT_EQ(CodePointToByte(0x4E2D), std::nullopt);
}

// Every byte survives the trip to UTF-8 and back, so any loss in Utf8ToBytes can only hit text
// that did not come from bytes in the first place.
TEST(Charset, Utf8RoundTripKeepsAllBytes) {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    EXPECT_EQ(Utf8ToBytes(BytesToUtf8(bytes)), bytes);
    EXPECT_EQ(BytesToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
}

// Lossy conversion writes one '?' per whole character the set lacks, but one '?' per byte of a
// malformed sequence. That is why the overlong, surrogate and beyond-range cases give two, three
// and four marks for their two, three and four bytes.
TEST(Charset, ForeignAndMalformedUtf8BecomesQuestionMarks) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"outside the table",
         "a\xE4\xB8\xAD"
         "b",
         "a?b"},
        {"emoji", "\xF0\x9F\x98\x80", "?"},
        {"lone continuation byte",
         "a\x80"
         "b",
         "a?b"},
        {"truncated sequence", "a\xC3", "a?"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToBytes(c.utf8), c.bytes) << c.name;
}

// A valid UTF-8 sequence at the front gives its code point, and only that first character counts.
// Otherwise the first byte is read through the table, so a lone 0x80 gives U+20AC. An empty
// argument gives no character at all.
TEST(Charset, TheFirstTypedCharacterIsUtf8ElseAByteOfTheSet) {
    struct Case {
        const char* name;
        std::string_view argument;
        std::optional<char32_t> want;
    };
    const Case cases[] = {
        {"nothing", "", std::nullopt},
        {"ASCII, only the first", "xy", U'x'},
        {"a two-byte character", "\xC3\xA9z", U'\u00E9'},
        {"an emoji", "\xF0\x9F\x98\x80", U'\U0001F600'},
        {"a lone byte of the set", "\x80", U'\u20AC'},
        {"a byte that starts no valid sequence", "\xE9x", U'\u00E9'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstTypedCharacter(c.argument), c.want) << c.name;
}

// Unlike Utf8ToBytes, a single character outside the set or a single malformed byte makes the
// whole result empty instead of producing a '?'.
TEST(Charset, ExactConversionRefusesWhatTheSetLacks) {
    struct Case {
        const char* name;
        std::string_view utf8;
        std::optional<std::string> want;
    };
    const Case cases[] = {
        {"ASCII", "a.b", "a.b"},
        {"characters of the set", "\xC3\xA9\xE2\x82\xAC", "\xE9\x80"},
        {"a Cyrillic letter", "a\xD0\xB6", std::nullopt},
        {"an emoji", "\xF0\x9F\x98\x80", std::nullopt},
        {"a malformed byte", "a\xE9", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToBytesExactly(c.utf8), c.want) << c.name;
}

// Text counts as UTF-8 only when all of it is valid. One cut sequence at the end turns the whole
// text into bytes read through the table, so even the valid pair in front is re-encoded byte by
// byte.
TEST(Charset, AnyTextIsUtf8WhenValidElseReadThroughTheSet) {
    struct Case {
        const char* name;
        std::string_view text;
        std::string_view want;
    };
    const Case cases[] = {
        {"nothing", "", ""},
        {"ASCII", "ls -l", "ls -l"},
        {"UTF-8 stays", "caf\xC3\xA9 \xD0\xB6 \xE4\xB8\xAD \xF0\x9F\x98\x80",
         "caf\xC3\xA9 \xD0\xB6 \xE4\xB8\xAD \xF0\x9F\x98\x80"},
        {"8-bit bytes", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"a cut sequence makes the whole text 8-bit", "\xC3\xA9\xC3", "\xC3\x83\xC2\xA9\xC3\x83"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnyTextToUtf8(c.text), c.want) << c.name;
}

// This is the reverse direction. Valid UTF-8 becomes bytes, with a '?' for each character beyond
// the set, while text that is not valid UTF-8 is returned as the same bytes.
TEST(Charset, AnyTextAsBytesConvertsOnlyValidUtf8) {
    struct Case {
        const char* name;
        std::string_view text;
        std::string_view want;
    };
    const Case cases[] = {
        {"nothing", "", ""},
        {"ASCII", "a b", "a b"},
        {"UTF-8 of the set", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},
        {"UTF-8 beyond the set", "\xD0\xB6\xF0\x9F\x98\x80", "??"},
        {"8-bit stays", "caf\xE9 \x80", "caf\xE9 \x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnyTextToBytes(c.text), c.want) << c.name;
}

} // namespace
