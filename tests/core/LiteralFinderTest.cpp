#include "core/LiteralFinder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

unsigned char Lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// The plain way: compare the needle at every position.
bool SameAt(std::string_view text, size_t at, std::string_view needle, bool caseless) {
    for (size_t i = 0; i < needle.size(); ++i) {
        const auto a = static_cast<unsigned char>(text[at + i]);
        const auto b = static_cast<unsigned char>(needle[i]);
        if (caseless ? Lower(a) != Lower(b) : a != b)
            return false;
    }
    return true;
}

size_t PlainFind(std::string_view text, std::string_view needle, bool caseless, size_t from) {
    for (size_t at = from; at + needle.size() <= text.size(); ++at) {
        if (SameAt(text, at, needle, caseless))
            return at;
    }
    return std::string_view::npos;
}

size_t PlainFindLast(std::string_view text, std::string_view needle, bool caseless) {
    for (size_t at = text.size() + 1; at-- > 0;) {
        if (at + needle.size() <= text.size() && SameAt(text, at, needle, caseless))
            return at;
    }
    return std::string_view::npos;
}

constexpr size_t npos = LiteralFinder::npos;

TEST(LiteralFinder, FindsFirstAndLastOccurrences) {
    // Texts longer than one vector step, so that both the vector scan and its tail take part.
    const std::string padding(40, '.');
    struct Case {
        const char* what;
        std::string text;
        const char* needle;
        bool caseless;
        size_t first;
        size_t last;
    };
    const Case cases[] = {
        {"at the very start", "qzx" + padding, "qzx", false, 0, 0},
        {"at the very end", padding + "qzx", "qzx", false, 40, 40},
        {"twice", padding + "qzx" + padding + "qzx", "qzx", false, 40, 83},
        {"case differs", padding + "QZX", "qzx", false, npos, npos},
        {"case-blind", padding + "QzX" + padding + "qZx", "qzx", true, 40, 83},
        {"case-blind needle in upper case", "qzx" + padding, "QZX", true, 0, 0},
        {"punctuation has no case", padding + "a[b", "A{B", true, npos, npos},
        {"bytes beyond ASCII have no case", padding + "\xC9t\xC9", "\xE9t\xE9", true, npos, npos},
        {"bytes beyond ASCII match themselves", padding + "\xE9T\xE9", "\xE9t\xE9", true, 40, 40},
        {"one byte", padding + "Z" + padding, "z", true, 40, 40},
        {"the rare bytes alone are not enough", padding + "q_x" + padding, "qzx", false, npos,
         npos},
        {"needle longer than text", "ab", "abc", false, npos, npos},
        {"overlapping", padding + "aaaa", "aaa", false, 40, 41},
        {"'@' and '[' are not upper case forms of '`' and '{'", padding + "`{", "@[", true, npos,
         npos},
    };
    for (const Case& c : cases) {
        const LiteralFinder finder(c.needle, c.caseless);
        EXPECT_EQ(finder.Find(c.text), c.first) << c.what;
        EXPECT_EQ(finder.FindLast(c.text), c.last) << c.what;
        // The answers are the plain search's.
        EXPECT_EQ(finder.Find(c.text), PlainFind(c.text, c.needle, c.caseless, 0)) << c.what;
        EXPECT_EQ(finder.FindLast(c.text), PlainFindLast(c.text, c.needle, c.caseless)) << c.what;
    }
}

TEST(LiteralFinder, FindFromSkipsEarlierOccurrences) {
    const std::string text = "abc abc abc" + std::string(30, ' ');
    const LiteralFinder finder("ABC", true);
    EXPECT_EQ(finder.Find(text, 0), 0u);
    EXPECT_EQ(finder.Find(text, 1), 4u);
    EXPECT_EQ(finder.Find(text, 5), 8u);
    EXPECT_EQ(finder.Find(text, 9), npos);
    EXPECT_EQ(finder.Find(text, text.size() + 5), npos);
}

// Random texts over a few letters of both cases, with needles of one to nine bytes: every
// occurrence the plain search finds from every start, the finder finds too. The texts are long
// enough for every width of the scan (64, 32, 16 and one candidate at a time) to take
// part, and to hand over to the next.
TEST(LiteralFinder, AgreesWithThePlainSearchOnRandomText) {
    std::mt19937 random(7);
    const std::string alphabet = "abAB\xE1\xC1_";
    for (int trial = 0; trial < 300; ++trial) {
        std::string text(random() % 200, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        std::string needle(1 + random() % 9, ' ');
        for (char& c : needle)
            c = alphabet[random() % alphabet.size()];
        // Half of the needles are cut from the text, so that they are there.
        if (trial % 2 == 0 && text.size() > needle.size()) {
            const size_t at = random() % (text.size() - needle.size());
            needle = text.substr(at, needle.size());
        }
        for (const bool caseless : {false, true}) {
            const LiteralFinder finder(needle, caseless);
            for (size_t from = 0; from <= text.size(); from += 1 + random() % 7) {
                EXPECT_EQ(finder.Find(text, from), PlainFind(text, needle, caseless, from))
                    << text << " / " << needle << " from " << from;
            }
            EXPECT_EQ(finder.FindLast(text), PlainFindLast(text, needle, caseless))
                << text << " / " << needle;
        }
    }
}

TEST(LiteralFinder, RareBytesAreRarerThanCommonOnes) {
    EXPECT_LT(LiteralFinder::Frequency('q'), LiteralFinder::Frequency('e'));
    EXPECT_LT(LiteralFinder::Frequency('Z'), LiteralFinder::Frequency(' '));
    EXPECT_LT(LiteralFinder::Frequency(0xE9), LiteralFinder::Frequency('x'));
}

} // namespace
