/*
 * Table-driven checks of the string helpers: case-insensitive prefix matching, regex escaping,
 * thousands grouping of signed 64-bit values, word characters and word boundaries. Each row pairs
 * an input with the expected answer, and a failure names its row through a trace or the streamed
 * value.
 */
#include "core/StringHelpers.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(StringHelpersTest, StartsWithNoCase) {
    struct {
        const char* text;
        const char* prefix;
        bool expected;
    } const cases[] = {
        {"CursorDown", "cursor", true}, {"cursor", "CURSOR", true},
        {"anything", "", true},         {"", "", true},
        {"Cur", "Cursor", false},       {"GetLine", "Set", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.prefix);
        // An empty prefix matches any text, even an empty one, and a prefix longer than the text
        // never matches.
        EXPECT_EQ(StartsWithNoCase(c.text, c.prefix), c.expected);
    }
}

TEST(StringHelpersTest, EscapeRegexEscapesEveryMetaCharacterButTheClosingBraceAndHyphen) {
    struct {
        const char* text;
        const char* expected;
    } const cases[] = {
        {"a.b*c", "a\\.b\\*c"},
        {"plain words", "plain words"},
        {"^[]()?{$.*+|\\", "\\^\\[\\]\\(\\)\\?\\{\\$\\.\\*\\+\\|\\\\"},
        {"}-", "}-"},
        {"", ""},
    };
    // The closing brace and the hyphen pass through unchanged, while a lone backslash becomes two.
    for (const auto& c : cases)
        EXPECT_EQ(EscapeRegex(c.text), c.expected);
}

TEST(StringHelpersTest, FormatWithThousandsGroupsDigitsFromTheRight) {
    struct {
        long long value;
        const char* expected;
    } const cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1234, "1,234"},
        {-1000, "-1,000"},
        {1234567, "1,234,567"},
        {-12, "-12"},
        {100000, "100,000"},
        {INT_MIN, "-2,147,483,648"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
        {LLONG_MAX, "9,223,372,036,854,775,807"},
    };
    // The rows reach both ends of long long; the magnitude of LLONG_MIN does not fit in long long,
    // yet every digit must still come out grouped.
    for (const auto& c : cases)
        EXPECT_EQ(FormatWithThousands(c.value), c.expected) << c.value;
}

TEST(StringHelpersTest, WordCharacters) {
    for (char c : std::string_view("azAZ09_"))
        EXPECT_TRUE(IsWordChar(c)) << c;
    // The explicit length of 7 keeps the final NUL byte in the view, which the plain C string
    // would have cut off.
    for (char c : std::string_view(" .-/\t\n\0", 7))
        EXPECT_FALSE(IsWordChar(c)) << int(c);
    // 0xE9 is above ASCII, so bytes of letters outside ASCII are not word characters.
    EXPECT_FALSE(IsWordChar(static_cast<char>(0xE9)));
}

TEST(StringHelpersTest, WordBoundaries) {
    struct {
        const char* name;
        const char* text;
        int position;
        char previous;
        bool expected;
    } const cases[] = {
        {"underscore then letter", "_a", 1, '_', false},
        {"space then space", "  ", 1, ' ', false},
        {"letter then space", "a ", 1, 'a', true},
        {"past the end", "ab", 2, 'b', true},
        {"negative", "ab", -1, 'a', true},
        {"space then letter", " a", 1, ' ', true},
        {"letter then dot", "a.", 1, 'a', true},
        {"dot then dot", "..", 1, '.', false},
        {"dot then tab", ".\t", 1, '.', true},
        {"letter then digit", "a1", 1, 'a', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // As the rows expect, a position past the end or below zero is always a boundary, and a
        // dot and a tab count as different kinds while two dots or two blanks do not.
        EXPECT_EQ(IsWordBoundary(c.text, c.position, c.previous), c.expected);
    }
}

} // namespace
