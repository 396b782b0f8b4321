/*
 * Checks the byte-level text helpers in UTF-8 and 8-bit modes: stepping between character starts,
 * finding the character that holds a byte, decoding a code point with its length and display
 * cells, parsing encoding names, detecting an encoding from pieces of text, and the fast ASCII and
 * UTF-8 scans. Stepping is checked by walking a line both ways and requiring the same list of
 * starts. The quick validity scan is checked against decoding character by character, over every
 * lead byte.
 */
#include "core/TextEncoding.h"

#include "core/Charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The character starts a walk to the right finds, and those a walk to the left finds, must be the
// same list: every byte of a line belongs to exactly one character.
std::vector<int> StartsRight(std::string_view line, TextEncoding encoding) {
    std::vector<int> starts;
    // Each step has to move x forward or the loop never ends; every position visited below the
    // line's length is recorded.
    for (int x = 0; x < static_cast<int>(line.size()); x = NextCharacterStart(line, x, encoding))
        starts.push_back(x);
    return starts;
}

std::vector<int> StartsLeft(std::string_view line, TextEncoding encoding) {
    std::vector<int> starts;
    // Walking back from the end, each result is put at the front so the list comes out in
    // ascending order, ready to compare with StartsRight; the loop stops once position 0 is
    // reached.
    for (int x = static_cast<int>(line.size()); x > 0;) {
        x = PreviousCharacterStart(line, x, encoding);
        starts.insert(starts.begin(), x);
    }
    return starts;
}

struct StepCase {
    const char* name;
    std::string line;
    TextEncoding encoding;
    // Expected character starts, as ascending byte offsets.
    std::vector<int> starts;
};

TEST(TextEncoding, CharactersAreSteppedOverWholeBothWays) {
    // Malformed bytes become one-byte characters: a lone continuation, a cut sequence (E4 B8 then
    // "a" gives starts 0, 1, 2), an overlong form and an encoded surrogate. A byte-order mark is
    // one three-byte character.
    const StepCase cases[] = {
        {"ascii", "ab", TextEncoding::Utf8, {0, 1}},
        {"two-byte letters",
         "a\xC3\xA9"
         "b",
         TextEncoding::Utf8,
         {0, 1, 3}},
        {"the same bytes in 8-bit",
         "a\xC3\xA9"
         "b",
         TextEncoding::EightBit,
         {0, 1, 2, 3}},
        {"three-byte euro and CJK", "\xE2\x82\xAC\xE4\xB8\xAD", TextEncoding::Utf8, {0, 3}},
        {"four-byte emoji", "x\xF0\x9F\x98\x80y", TextEncoding::Utf8, {0, 1, 5}},
        {"a lone continuation byte",
         "a\x80"
         "b",
         TextEncoding::Utf8,
         {0, 1, 2}},
        {"a cut sequence",
         "\xE4\xB8"
         "a",
         TextEncoding::Utf8,
         {0, 1, 2}},
        {"continuations after a complete character", "\xC3\xA9\xA9", TextEncoding::Utf8, {0, 2}},
        {"an overlong form", "\xC0\xAF", TextEncoding::Utf8, {0, 1}},
        {"a surrogate", "\xED\xA0\x80", TextEncoding::Utf8, {0, 1, 2}},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "a",
         TextEncoding::Utf8,
         {0, 3}},
        {"too many continuations", "\xF0\x9F\x98\x80\x80", TextEncoding::Utf8, {0, 4}},
    };
    for (const StepCase& c : cases) {
        EXPECT_EQ(StartsRight(c.line, c.encoding), c.starts) << c.name;
        EXPECT_EQ(StartsLeft(c.line, c.encoding), c.starts) << c.name;
    }
}

TEST(TextEncoding, StrayContinuationsAfterACharacterAreOneByteEachFromTheLeft) {
    // "é" then a stray continuation: from the end the stray byte is one character, then "é".
    const std::string line = "\xC3\xA9\xA9";
    EXPECT_EQ(PreviousCharacterStart(line, 3, TextEncoding::Utf8), 2);
    EXPECT_EQ(PreviousCharacterStart(line, 2, TextEncoding::Utf8), 0);
}

TEST(TextEncoding, EveryByteBelongsToTheCharacterThatHoldsIt) {
    // "a", "é" (2), "€" (3), a stray continuation, "😀" (4).
    const std::string line = "a\xC3\xA9\xE2\x82\xAC\x80\xF0\x9F\x98\x80";
    // holders[x] is the start of the character holding byte x: the stray 0x80 at index 6 stands
    // alone, and bytes 7 to 10 of the emoji all map to 7.
    const int holders[] = {0, 1, 1, 3, 3, 3, 6, 7, 7, 7, 7};
    for (int x = 0; x < static_cast<int>(line.size()); ++x)
        EXPECT_EQ(CharacterStart(line, x, TextEncoding::Utf8), holders[x]) << x;
    // In 8-bit each byte is its own character.
    EXPECT_EQ(CharacterStart(line, 4, TextEncoding::EightBit), 4);
    // A position past the end, here 99, comes back unchanged.
    EXPECT_EQ(CharacterStart(line, 99, TextEncoding::Utf8), 99);
}

TEST(TextEncoding, CharactersReportTheirCodePointLengthAndCells) {
    struct Row {
        std::string text;
        char32_t codePoint;
        int length;
        int cells;
        bool valid;
    };
    // Cells are display columns: the CJK ideograph, the Hangul syllable, the fullwidth letter and
    // the emoji take two, while the combining accent U+0301 still reports one. A byte that is
    // invalid on its own reports its byte value as the code point, with valid false.
    const Row rows[] = {
        {"a", U'a', 1, 1, true},
        {"\xC3\xA9", 0xE9, 2, 1, true},
        {"\xCE\xB1", 0x3B1, 2, 1, true},
        {"\xD0\x96", 0x416, 2, 1, true},
        {"\xE2\x82\xAC", 0x20AC, 3, 1, true},
        {"\xE4\xB8\xAD", 0x4E2D, 3, 2, true},
        {"\xEA\xB0\x80", 0xAC00, 3, 2, true},
        {"\xEF\xBC\xA1", 0xFF21, 3, 2, true},
        {"\xF0\x9F\x98\x80", 0x1F600, 4, 2, true},
        {"\xCC\x81", 0x301, 2, 1, true},
        {"\xFF", 0xFF, 1, 1, false},
        {"\x80", 0x80, 1, 1, false},
    };
    for (const Row& row : rows) {
        const TextCharacter c = CharacterAt(row.text, 0, TextEncoding::Utf8);
        EXPECT_EQ(static_cast<uint32_t>(c.codePoint), static_cast<uint32_t>(row.codePoint))
            << row.text;
        EXPECT_EQ(c.length, row.length) << row.text;
        EXPECT_EQ(c.cells, row.cells) << row.text;
        EXPECT_EQ(c.valid, row.valid) << row.text;
    }
    // In 8-bit every byte is one valid character of one cell.
    const TextCharacter byte = CharacterAt("\xE4\xB8\xAD", 0, TextEncoding::EightBit);
    EXPECT_EQ(byte.length, 1);
    EXPECT_EQ(byte.cells, 1);
    EXPECT_TRUE(byte.valid);
}

TEST(TextEncoding, CellsOfCodePointsAtTheEdgesOfTheWideRanges) {
    // Each pair sits on one side of the edge of a two-cell range: 0x10FF gives one cell and 0x1100
    // two, 0x115F two and 0x1160 one. An off-by-one at either end of a range therefore fails a
    // row.
    const std::pair<char32_t, int> rows[] = {
        {0x10FF, 1}, {0x1100, 2}, {0x115F, 2},  {0x1160, 1},  {0x3040, 1},  {0x3041, 2},
        {0x4DBF, 2}, {0x4DC0, 1}, {0x4E00, 2},  {0x9FFF, 2},  {0xD7A3, 2},  {0xD7A4, 1},
        {0xFF60, 2}, {0xFF61, 1}, {0x1F64F, 2}, {0x1F650, 1}, {0x20000, 2}, {0x3FFFE, 1},
    };
    for (const auto& [codePoint, cells] : rows)
        EXPECT_EQ(CodePointCells(codePoint), cells) << std::hex << static_cast<uint32_t>(codePoint);
}

TEST(TextEncoding, NamesReadBackInAnySpelling) {
    const std::pair<const char*, TextEncoding> rows[] = {
        {"UTF-8", TextEncoding::Utf8},    {"utf8", TextEncoding::Utf8},
        {"Utf_8", TextEncoding::Utf8},    {"8-bit", TextEncoding::EightBit},
        {"8BIT", TextEncoding::EightBit},
    };
    for (const auto& [name, expected] : rows) {
        TextEncoding encoding =
            expected == TextEncoding::Utf8 ? TextEncoding::EightBit : TextEncoding::Utf8;
        EXPECT_TRUE(ParseEncodingName(name, encoding)) << name;
        EXPECT_EQ(encoding, expected) << name;
        // Whatever EncodingName gives must parse back to the same encoding.
        EXPECT_TRUE(ParseEncodingName(EncodingName(expected), encoding));
        EXPECT_EQ(encoding, expected);
    }
    TextEncoding untouched = TextEncoding::Utf8;
    // On an unknown name the call fails and leaves the variable as it was.
    EXPECT_FALSE(ParseEncodingName("latin1", untouched));
    EXPECT_EQ(untouched, TextEncoding::Utf8);
}

TEST(TextEncoding, DetectionWeighsEveryPiece) {
    struct Row {
        const char* name;
        std::vector<std::string> pieces;
        EncodingEvidence evidence;
    };
    // The long ASCII runs put the deciding bytes 100 or more bytes into the text.
    const std::string longAscii(100, 'x');
    const Row rows[] = {
        {"empty", {""}, EncodingEvidence::Ascii},
        {"ascii lines", {"abc", longAscii}, EncodingEvidence::Ascii},
        {"one accented letter late", {longAscii, longAscii + "\xC3\xA9"}, EncodingEvidence::Utf8},
        {"a Latin-1 byte", {"caf\xE9"}, EncodingEvidence::EightBit},
        {"valid then invalid", {"\xC3\xA9", "\xFF"}, EncodingEvidence::EightBit},
        {"invalid then valid", {"\x93quoted\x94", "\xC3\xA9"}, EncodingEvidence::EightBit},
        {"a sequence cut by the line's end", {"\xE4\xB8"}, EncodingEvidence::EightBit},
        {"a byte-order mark before ascii", {"\xEF\xBB\xBFx"}, EncodingEvidence::ByteOrderMark},
        {"a byte-order mark before bad bytes",
         {"\xEF\xBB\xBF\xFF"},
         EncodingEvidence::ByteOrderMark},
        {"a long ascii run before a wide character",
         {longAscii + "\xE4\xB8\xAD" + longAscii},
         EncodingEvidence::Utf8},
    };
    for (const Row& row : rows) {
        // Start takes the first piece and Add each later one. The rows expect any invalid byte to
        // give EightBit even after valid UTF-8, a sequence cut by the end of a piece to count as
        // invalid, and a leading byte-order mark to win over bad bytes after it.
        EncodingDetector detector;
        detector.Start(row.pieces.front());
        for (size_t i = 1; i < row.pieces.size(); ++i)
            detector.Add(row.pieces[i]);
        EXPECT_EQ(detector.Result(), row.evidence) << row.name;
    }
}

TEST(TextEncoding, AsciiAndValidityCheckEveryBytePastTheWordLoop) {
    // A high byte in each place of an eight-byte word and in the tail.
    for (size_t at = 0; at < 19; ++at) {
        std::string text(19, 'a');
        text[at] = '\xE9';
        EXPECT_FALSE(IsAscii(text)) << at;
        EXPECT_FALSE(IsValidUtf8(text)) << at;
        // Putting the two-byte UTF-8 form of the same letter in place of the high byte makes the
        // 20-byte text valid again; at 7 the sequence straddles the first eight-byte word.
        text.replace(at, 1, "\xC3\xA9");
        EXPECT_TRUE(IsValidUtf8(text)) << at;
    }
    EXPECT_TRUE(IsAscii(std::string(19, 'a')));
}

// The quick check agrees with decoding character by character (core/Charset's DecodeUtf8) on
// every lead byte followed by the bytes where the limits of well-formed UTF-8 lie.
TEST(TextEncoding, ValidityAgreesWithDecodingAtEveryEdge) {
    // A zero code point from DecodeUtf8 counts as failure; otherwise the decoded length is
    // skipped.
    const auto decodes = [](std::string_view text) {
        while (!text.empty()) {
            const Utf8Char decoded = DecodeUtf8(text);
            if (!decoded.codePoint)
                return false;
            text.remove_prefix(decoded.length);
        }
        return true;
    };
    // The second bytes sit where the rules change: ASCII, the continuation limits 0x80 and 0xBF,
    // the pairs 0x8F/0x90 and 0x9F/0xA0 where the narrower second-byte ranges after E0, ED, F0 and
    // F4 start or end, and C0 and FF, which never continue a sequence.
    const unsigned char seconds[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90,
                                     0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    // Later bytes: ASCII, both continuation limits and a lead byte.
    const unsigned char laters[] = {0x41, 0x80, 0xBF, 0xC3};
    for (int lead = 0; lead < 256; ++lead) {
        for (const unsigned char second : seconds) {
            for (const unsigned char third : laters) {
                for (const unsigned char fourth : laters) {
                    const char bytes[] = {static_cast<char>(lead), static_cast<char>(second),
                                          static_cast<char>(third), static_cast<char>(fourth)};
                    // Every length from 1 to 4 is tried, so cut sequences are covered too, giving
                    // 256 × 11 × 4 × 4 × 4 = 180224 texts in all.
                    for (size_t length = 1; length <= 4; ++length) {
                        const std::string text = "ab" + std::string(bytes, length);
                        // ASSERT stops at the first disagreement instead of reporting thousands of
                        // them.
                        ASSERT_EQ(IsValidUtf8(text), decodes(text))
                            << lead << " " << int{second} << " " << int{third} << " " << int{fourth}
                            << " length " << length;
                    }
                }
            }
        }
    }
}

} // namespace
