/*
 * Tests regex search within one line and across a document. RegexPattern compiles a pattern for an
 * encoding and a case mode. FindRegexMatch and Document::FindInLine match within one line, while
 * Document::FindInDocument and FindInLines walk lines in either direction and report the matching
 * line. The document search passes over stored runs of lines using a literal Finder, a
 * context-free pattern or a Loosened pattern. The larger tests therefore compare it against a
 * plain line-by-line loop over FindInLine. Offsets in match vectors are byte columns within a
 * line.
 */
#include "DocumentTestSupport.h"

#include "document/Document.h"
#include "document/RegexPattern.h"

#include <gtest/gtest.h>

#include <random>

using doctest::LoadText;

namespace {

// Uses the overload without an encoding. A failed compile records a test failure with the
// compiler's message, and null is returned.
std::unique_ptr<RegexPattern> Compile(const char* pattern, bool caseless = false) {
    std::string error;
    auto compiled = RegexPattern::Compile(pattern, caseless, &error);
    EXPECT_NE(compiled, nullptr) << pattern << ": " << error;
    return compiled;
}

TEST(FindRegexMatch, WholeWordsAndPlainMatches) {
    struct Case {
        const char* pattern;
        const char* text;
        bool wholeWord;
        int start; // where the match must begin, -1 for no match
        int end;
    };
    // wholeWord rejects a match whose neighbours continue a word: "concat", "cats" and "_cat" all
    // fail, so '_' counts as a word character. A rejected match does not end the search: "a+" in
    // "baaa aa" skips the "aaa" after 'b' and returns 5..7. A match whose edge byte is
    // punctuation, such as "\.x" after 'a', still counts as a whole word.
    const Case cases[] = {
        {"cat", "a cat.", true, 2, 5},     {"cat", "concat", true, -1, 0},
        {"cat", "cats", true, -1, 0},      {"cat", "cats", false, 0, 3},
        {"cat", "cats cat", true, 5, 8},   {"cat", "cat", true, 0, 3},
        {"cat", "_cat", true, -1, 0},      {"\\.x", "a.x", true, 1, 3},
        {"x\\.", "x.a", true, 0, 2},       {"a+", "baaa aa", true, 5, 7},
        {"", "abc", false, 0, 0},          {"z", "abc", false, -1, 0},
        {"[0-9]+", "ab12cd", false, 2, 4}, {"ab", "xAB", false, -1, 0},
    };
    for (const Case& c : cases) {
        auto pattern = Compile(c.pattern);
        MatchVector vector{};
        // Arguments are the pattern, text, start offset, vector and its length in ints, then the
        // whole-word flag. The result is the number of pairs filled, 0 for no match.
        const int result = FindRegexMatch(*pattern, c.text, 0, vector.data(),
                                          static_cast<int>(vector.size()), c.wholeWord);
        if (c.start < 0) {
            EXPECT_EQ(result, 0) << c.pattern << " in " << c.text;
            continue;
        }
        EXPECT_GT(result, 0) << c.pattern << " in " << c.text;
        EXPECT_EQ(vector[0], c.start) << c.pattern << " in " << c.text;
        EXPECT_EQ(vector[1], c.end) << c.pattern << " in " << c.text;
    }
}

TEST(FindRegexMatch, CaselessPatternsIgnoreCase) {
    // Case-blindness is fixed when compiling, not passed to the search.
    auto pattern = Compile("ab", true);
    MatchVector vector{};
    EXPECT_EQ(FindRegexMatch(*pattern, "xAB", 0, vector.data(), 30, false), 1);
    EXPECT_EQ(vector[0], 1);
}

TEST(FindRegexMatch, GroupsThatTookNoPartAreMinusOne) {
    auto pattern = Compile("(a)|(b)");
    MatchVector vector{};
    // The fill with 77 shows which entries the search writes: group 1, and every pair beyond the
    // pattern's two groups, become -1 rather than being left alone.
    vector.fill(77);
    // 3 pairs: the whole match at 1..2, group 1 unused, and group 2 at 1..2.
    EXPECT_EQ(FindRegexMatch(*pattern, "xb", 0, vector.data(), 30, false), 3);
    EXPECT_EQ(vector[0], 1);
    EXPECT_EQ(vector[2], -1);
    EXPECT_EQ(vector[3], -1);
    EXPECT_EQ(vector[4], 1);
    EXPECT_EQ(vector[5], 2);
    EXPECT_EQ(vector[6], -1); // beyond the groups of the pattern
}

TEST(FindRegexMatch, MoreGroupsThanTheVectorHoldsCountsAsAMatchOfTheVectorsPairs) {
    auto pattern = Compile("(a)(b)(c)(d)");
    // Six ints leave room for only two pairs here: the whole match 0..4 and group 1 at 0..1. The
    // result is 2, the pairs filled, not 0 for the groups that did not fit.
    int vector[6] = {};
    EXPECT_EQ(FindRegexMatch(*pattern, "abcd", 0, vector, 6, false), 2);
    EXPECT_EQ(vector[0], 0);
    EXPECT_EQ(vector[1], 4);
    EXPECT_EQ(vector[2], 0);
    EXPECT_EQ(vector[3], 1);
}

TEST(FindRegexMatch, BadPatternDoesNotCompile) {
    std::string error;
    // An unclosed group returns null and leaves a message in error.
    EXPECT_EQ(RegexPattern::Compile("(a", false, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(FindInLine, ForwardAndBackward) {
    struct Case {
        const char* pattern;
        const char* text;
        int start;
        bool backwards;
        int found; // match start, -1 for none
    };
    // Going back finds the last match that starts strictly before start: from 4 in "aXaXa" it is
    // 2, from 5 it is 4, and from 0 there is none. The match may run past start, as with "aa" from
    // 3 in "aaaa", found at 2. Going forward from 1 finds 2; from 5, the line's end, it finds
    // nothing.
    const Case cases[] = {
        {"a", "aXaXa", 4, true, 2},  {"a", "aXaXa", 5, true, 4},   {"a", "aXaXa", 0, true, -1},
        {"a", "aXaXa", 1, false, 2}, {"a", "aXaXa", 5, false, -1}, {"aa", "aaaa", 3, true, 2},
        {"X.", "aXaXa", 5, true, 3}, {"b", "aXaXa", 5, true, -1},
    };
    for (const Case& c : cases) {
        auto pattern = Compile(c.pattern);
        MatchVector vector{};
        // FindInLine is static: it takes the pattern, line text, start column, direction,
        // whole-word flag and the vector to fill.
        const int result =
            Document::FindInLine(*pattern, c.text, c.start, c.backwards, false, vector);
        if (c.found < 0) {
            EXPECT_EQ(result, 0) << c.pattern << " " << c.text << " " << c.start;
        } else {
            EXPECT_GT(result, 0) << c.pattern << " " << c.text << " " << c.start;
            EXPECT_EQ(vector[0], c.found) << c.pattern << " " << c.text << " " << c.start;
        }
    }
}

// The search over a document must give what a plain line-by-line search gives, also for plain
// text patterns, which pass over stored runs of lines that cannot match.
TEST(FindInDocument, AgreesWithALineByLineSearch) {
    // A fixed seed gives the same 20000-line text and the same trial positions on every run.
    std::mt19937 random(42);
    std::string text;
    const char* words[] = {"alpha", "beta", "Gamma", "needle", "delta", "x", "NeeDLE"};
    const int lineCount = 20000;
    for (int y = 0; y < lineCount; ++y) {
        if (y > 0)
            text += '\n';
        // Each line gets zero to five words, each followed by a space, so some lines are empty and
        // the rest end in ' '.
        const int count = static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i) {
            // "needle" is rare, so that most runs of lines do not hold it.
            const size_t word = random() % 1000 == 0   ? 3
                                : random() % 1000 == 0 ? 6
                                : random() % 6 == 3    ? 4
                                                       : random() % 6;
            // Each condition in the choice above draws a fresh number from the generator.
            text += words[word];
            text += ' ';
        }
    }
    Document document;
    LoadText(document, text);
    // LoadText gives one line per '\n' plus one, and the text has no final break, so the count is
    // exactly lineCount.
    ASSERT_EQ(document.LineCount(), lineCount);

    // Plain texts (passed over by their literal), patterns that look only at their match (by a
    // search of many lines at once) and patterns with anchors and word boundaries (line by line),
    // each with match case and case-blind.
    struct Source {
        const char* pattern;
        bool caseless;
    };
    const Source sources[] = {
        {"needle", false},       {"NEEDLE", true},        {"needle ", false},
        {"ne+dle", false},       {"NE+dle", true},        {"missing", false},
        {"Gamma x", false},      {"gamma X", true},       {"(?:needle|Gamma) x", true},
        {"\\bneedle\\b", false}, {"a*", false},           {"^x", false},
        {"x $", true},           {"needle (?=x)", false},
    };
    for (const Source& source : sources) {
        auto pattern = Compile(source.pattern, source.caseless);
        for (const bool backwards : {false, true}) {
            for (int trial = 0; trial < 24; ++trial) {
                // Trials 0, 3, 6 and so on search whole words only.
                const bool wholeWords = trial % 3 == 0;
                const int y = static_cast<int>(random() % lineCount);
                // x may equal the line length, the position just after the last byte.
                const int x = static_cast<int>(random() % (document.LineLength(y) + 1));
                // Reference: the first line (in the search direction) whose search finds it.
                int expectedLine = -1;
                MatchVector expected{};
                // The reference walks one line at a time. On line y it starts at x; on other lines
                // it starts at the end when going up and at column 0 going down. It stops at the
                // first line with a match.
                for (int line = y; line >= 0 && line < lineCount; line += backwards ? -1 : 1) {
                    const int start = line == y ? x : backwards ? document.LineLength(line) : 0;
                    if (Document::FindInLine(*pattern, document.GetLine(line), start, backwards,
                                             wholeWords, expected) > 0) {
                        expectedLine = line;
                        break;
                    }
                }
                MatchVector vector{};
                int foundLine = -1;
                // Arguments are the start column and line, direction, whole-word flag, vector, and
                // an out parameter for the line of the match.
                const int result = document.FindInDocument(*pattern, x, y, backwards, wholeWords,
                                                           vector, &foundLine);
                const std::string context =
                    std::string(source.pattern) + (source.caseless ? " case-blind" : "") +
                    (wholeWords ? " whole words" : "") + (backwards ? " up" : " down") + " from " +
                    std::to_string(x) + "," + std::to_string(y);
                if (expectedLine < 0) {
                    EXPECT_EQ(result, 0) << context;
                    continue;
                }
                ASSERT_GT(result, 0) << context;
                EXPECT_EQ(foundLine, expectedLine) << context;
                EXPECT_EQ(vector[0], expected[0]) << context;
                EXPECT_EQ(vector[1], expected[1]) << context;
            }
        }
    }
}

// A plain text found in a run of lines stored together may run from one line into the next
// (the run holds the lines without their breaks): the search must go on past it to a real match.
TEST(FindInDocument, PlainTextRunningAcrossALineBreakIsNoMatch) {
    struct Case {
        const char* text;
        const char* find;
        int line; // -1: not found
        int column;
    };
    const Case cases[] = {
        {"xab\ncz\nabc", "abc", 2, 0},  {"ab\ncd", "bc", -1, 0},
        {"ab\n\ncab\nc", "abc", -1, 0}, {"q\nab\nc\n\nzabcz", "abc", 4, 1},
        {"q\nabc\nabc", "abc", 1, 0},
    };
    for (const Case& c : cases) {
        Document document;
        LoadText(document, c.text);
        auto pattern = Compile(c.find);
        MatchVector vector{};
        int foundLine = -1;
        const int result =
            document.FindInDocument(*pattern, 1, 0, false, false, vector, &foundLine);
        if (c.line < 0) {
            EXPECT_EQ(result, 0) << c.text;
            continue;
        }
        ASSERT_GT(result, 0) << c.text;
        EXPECT_EQ(foundLine, c.line) << c.text;
        EXPECT_EQ(vector[0], c.column) << c.text;
    }
}

TEST(FindInDocument, StopsAtTheEndsWithoutWrapping) {
    Document document;
    LoadText(document, "cat\ndog\ncat");
    auto pattern = Compile("cat");
    MatchVector vector{};
    int line = -1;
    EXPECT_EQ(document.FindInDocument(*pattern, 1, 2, false, false, vector, &line), 0);
    // Going back from the very start also finds nothing and does not wrap to the last line.
    EXPECT_EQ(document.FindInDocument(*pattern, 0, 0, true, false, vector, &line), 0);
    EXPECT_EQ(document.FindInDocument(*pattern, 1, 0, false, false, vector, &line), 1);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(document.FindInDocument(*pattern, 0, 2, true, false, vector, &line), 1);
    EXPECT_EQ(line, 0);
}

} // namespace

namespace {

// Searches a UTF-8 document with patterns compiled for UTF-8, and the same bytes as 8-bit.
TEST(FindInDocument, UTF8PatternsMatchWholeCharactersOfEveryScript) {
    Document document;
    LoadText(document, "na\xC3\xAFve caf\xC3\xA9\n"                   // naïve café
                       "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 x\n" // Ωμέγα x
                       "\xFF\xFE \xC3\xBC"
                       "ber\n"                                        // two bad bytes, über
                       "\xE4\xB8\xAD\xE6\x96\x87 \xC3\x89T\xC3\x89"); // 中文 ÉTÉ
    struct Case {
        const char* what;
        TextEncoding encoding;
        const char* pattern;
        bool caseless;
        bool wholeWords;
        int line, start, end; // line -1: no match
    };
    const Case cases[] = {
        {"a dot is one character", TextEncoding::Utf8, "caf.", false, false, 0, 7, 12},
        {"a dot is one byte in 8-bit", TextEncoding::EightBit, "caf.", false, false, 0, 7, 11},
        {"\\w knows Greek", TextEncoding::Utf8, "\\w+ x", false, false, 1, 0, 12},
        {"\\w in 8-bit does not", TextEncoding::EightBit, "\\w+ x", false, false, -1, 0, 0},
        {"case-blind accented letters", TextEncoding::Utf8, "\xC3\xA9t\xC3\xA9", true, false, 3, 7,
         12},
        {"case-blind Greek", TextEncoding::Utf8, "\xCF\x89\xCE\x9C", true, false, 1, 0, 4},
        {"invalid bytes do not stop the search", TextEncoding::Utf8,
         "\xC3\xBC"
         "b",
         false, false, 2, 3, 6},
        {"a class holds a wide character", TextEncoding::Utf8, "[\xE6\x96\x87]", false, false, 3, 3,
         6},
        {"whole words end at letters beyond ASCII", TextEncoding::Utf8, "caf", false, true, -1, 0,
         0},
        {"a whole word of letters beyond ASCII", TextEncoding::Utf8, "na\xC3\xAFve", false, true, 0,
         0, 6},
    };
    for (const Case& c : cases) {
        // The document and the pattern must use the same encoding, so both are set for each case.
        document.SetEncoding(c.encoding);
        std::string error;
        const auto pattern = RegexPattern::Compile(c.encoding, c.pattern, c.caseless, &error);
        ASSERT_NE(pattern, nullptr) << c.what << ": " << error;
        MatchVector vector{};
        int line = -1;
        const int found =
            document.FindInDocument(*pattern, 0, 0, false, c.wholeWords, vector, &line);
        if (c.line < 0) {
            EXPECT_EQ(found, 0) << c.what;
            continue;
        }
        ASSERT_GT(found, 0) << c.what;
        EXPECT_EQ(line, c.line) << c.what;
        EXPECT_EQ(vector[0], c.start) << c.what;
        EXPECT_EQ(vector[1], c.end) << c.what;
    }
}

TEST(FindInDocument, BackwardsInUTF8StepsFromMatchToMatch) {
    Document document;
    // Three two-byte characters, each followed by a letter, with spaces at bytes 3 and 7, so the
    // characters begin at 0, 4 and 8.
    LoadText(document, "\xC3\xA9x \xC3\xA9y \xC3\xA9z");
    const auto pattern = RegexPattern::Compile(TextEncoding::Utf8, "\xC3\xA9.", false);
    ASSERT_NE(pattern, nullptr);
    MatchVector vector{};
    int line = -1;
    ASSERT_GT(document.FindInDocument(*pattern, 12, 0, true, false, vector, &line), 0);
    EXPECT_EQ(vector[0], 8);
    // Stepping back from the match at 8 finds the one at 4, never a position inside a two-byte
    // character.
    ASSERT_GT(document.FindInDocument(*pattern, 8, 0, true, false, vector, &line), 0);
    EXPECT_EQ(vector[0], 4);
}

TEST(RegexPattern, AUTF8PatternMustBeValidUTF8) {
    std::string error;
    // A lone byte above 127 that does not form a whole UTF-8 character is refused for UTF-8 but
    // accepted as 8-bit.
    EXPECT_EQ(RegexPattern::Compile(TextEncoding::Utf8, "caf\xE9", false, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_NE(RegexPattern::Compile(TextEncoding::EightBit, "caf\xE9", false), nullptr);
}

} // namespace

namespace {

// The text a few lines stand in, among thousands of lines around them that hold no match, so
// that the search passes over whole stored runs of lines before and after.
std::string AmidFiller(std::string_view lines, int fillerLines) {
    // Each leading filler line ends in '\n' and each trailing one starts with it. So the given
    // lines start at line fillerLines and the text has no final break.
    std::string text;
    for (int i = 0; i < fillerLines; ++i)
        text += "filler line of source text (" + std::to_string(i) + ");\n";
    text += lines;
    for (int i = 0; i < fillerLines; ++i)
        text += "\nfiller line of source text (" + std::to_string(i) + ");";
    return text;
}

// The scans that pass over lines at once must find what a search of every line finds, at the
// edges of lines and with every kind of case.
TEST(FindInDocument, PassingOverLinesFindsWhatEachLineHolds) {
    struct Case {
        const char* what;
        TextEncoding encoding;
        const char* pattern;
        bool caseless;
        bool wholeWords;
        bool backwards;
        const char* lines;
        int line, start, end; // line among `lines`, -1: no match
    };
    // Each case names its match's line among `lines`, counted from 0. It is searched from the
    // document's start going down, or from the end of its last line going up. '@' and '`' differ
    // only in the bit that separates ASCII capitals from small letters, so a case fold must not
    // treat them as a pair. The Kelvin sign is three bytes, so "kelvin" spans 3 + 5 = 8 bytes; the
    // long s is two bytes, giving 0..5.
    const Case cases[] = {
        {"at the start of a line", TextEncoding::EightBit, "needle", true, false, false,
         "NEEDLE here", 0, 0, 6},
        {"at the end of a line", TextEncoding::EightBit, "needle", true, false, false,
         "it ends in NeeDle", 0, 11, 17},
        {"mixed case both sides", TextEncoding::EightBit, "NeEdLe", true, false, false, "xx nEeDlE",
         0, 3, 9},
        {"match case keeps case", TextEncoding::EightBit, "Needle", false, false, false,
         "needle\nNeedle", 1, 0, 6},
        {"backwards at a line start", TextEncoding::EightBit, "needle", true, false, true,
         "needle one\nNEEDLE two", 1, 0, 6},
        {"backwards at a line end", TextEncoding::EightBit, "needle", true, false, true,
         "one needle\ntwo NEEDLE\nthree", 1, 4, 10},
        {"escaped punctuation", TextEncoding::EightBit, "a\\+b\\[1\\]", true, false, false,
         "a+b(1)\nA+B[1]", 1, 0, 6},
        {"'@' is not the upper case of '`'", TextEncoding::EightBit, "x@y", true, false, false,
         "x`y\nX@Y", 1, 0, 3},
        {"bytes 128..255 have no case in 8-bit", TextEncoding::EightBit, "\xE9t\xE9", true, false,
         false, "\xC9T\xC9\n\xE9T\xE9", 1, 0, 3},
        {"accented letters have cases in UTF-8", TextEncoding::Utf8, "\xC3\xA9t\xC3\xA9", true,
         false, false, "\xC3\x89T\xC3\x89", 0, 0, 5},
        {"the Kelvin sign is a capital k in UTF-8", TextEncoding::Utf8, "kelvin", true, false,
         false,
         "\xE2\x84\xAA"
         "elvin",
         0, 0, 8},
        {"the long s is an s in UTF-8", TextEncoding::Utf8, "stop", true, false, false,
         "\xC5\xBFtop", 0, 0, 5},
        {"backwards over UTF-8 letters", TextEncoding::Utf8, "\xC3\xA9t\xC3\xA9", true, false, true,
         "\xC3\x89T\xC3\x89\nxx", 0, 0, 5},
        {"a literal cut by a line break is no match", TextEncoding::EightBit, "needle", true, false,
         false, "nee\ndle", -1, 0, 0},
        {"whole words pass over a longer word", TextEncoding::EightBit, "needle", true, true, false,
         "needles\nNeedle.", 1, 0, 6},
        {"whole words backwards", TextEncoding::EightBit, "needle", false, true, true,
         "needle\nneedles", 0, 0, 6},
        {"a regex over many lines", TextEncoding::EightBit, "qzx_[0-9]+_x", true, false, false,
         "QZX_12_X", 0, 0, 8},
        {"a regex cut by a line break is no match", TextEncoding::EightBit, "qzx_[0-9]+_x", true,
         false, false, "qzx_1\n2_x", -1, 0, 0},
        {"a regex backwards", TextEncoding::EightBit, "qzx_[0-9]+", true, false, true,
         "qzx_1\nQZX_22\nqz", 1, 0, 6},
        {"a regex with anchors", TextEncoding::EightBit, "^needle$", false, false, false,
         "a needle\nneedle", 1, 0, 6},
        {"word boundaries", TextEncoding::EightBit, "\\bneedle\\b", true, false, false,
         "needles\nNEEDLE.", 1, 0, 6},
        {"an anchor at the end, backwards", TextEncoding::EightBit, "needle$", false, false, true,
         "needle\nneedle x", 0, 0, 6},
        {"an anchor at the start in UTF-8", TextEncoding::Utf8, "^\xC3\xA9t\xC3\xA9", true, false,
         false, "x \xC3\xA9t\xC3\xA9\n\xC3\x89T\xC3\x89", 1, 0, 5},
        {"anchors and a class", TextEncoding::EightBit, "^[a-z]+[0-9]$", false, false, true,
         "abc1\nab2 x\nzz", 0, 0, 4},
    };
    constexpr int kFiller = 6000;
    for (const Case& c : cases) {
        Document document;
        LoadText(document, AmidFiller(c.lines, kFiller));
        document.SetEncoding(c.encoding);
        std::string error;
        const auto pattern = RegexPattern::Compile(c.encoding, c.pattern, c.caseless, &error);
        ASSERT_NE(pattern, nullptr) << c.what << ": " << error;
        const int last = document.LineCount() - 1;
        const int y = c.backwards ? last : 0;
        const int x = c.backwards ? document.LineLength(last) : 0;
        MatchVector vector{};
        int line = -1;
        const int found =
            document.FindInDocument(*pattern, x, y, c.backwards, c.wholeWords, vector, &line);
        // What searching every line on its own gives.
        int expectedLine = -1;
        MatchVector expected{};
        // The same reference as in the random test: line by line in the search direction, with
        // only the first line started from x.
        for (int l = y; l >= 0 && l <= last; l += c.backwards ? -1 : 1) {
            const int start = l == y ? x : c.backwards ? document.LineLength(l) : 0;
            if (Document::FindInLine(*pattern, document.GetLine(l), start, c.backwards,
                                     c.wholeWords, expected) > 0) {
                expectedLine = l;
                break;
            }
        }
        if (c.line < 0) {
            EXPECT_EQ(found, 0) << c.what;
            // A case with no match must also have none in the reference, which catches a wrong
            // entry in the table.
            EXPECT_EQ(expectedLine, -1) << c.what;
            continue;
        }
        ASSERT_GT(found, 0) << c.what;
        // A case's lines come after kFiller filler lines, so its line numbers are offset by
        // kFiller.
        EXPECT_EQ(line, kFiller + c.line) << c.what;
        EXPECT_EQ(vector[0], c.start) << c.what;
        EXPECT_EQ(vector[1], c.end) << c.what;
        EXPECT_EQ(line, expectedLine) << c.what;
        EXPECT_EQ(vector[0], expected[0]) << c.what;
    }
}

TEST(FindInLines, GoesNoFurtherThanTheLastLineGiven) {
    Document document;
    LoadText(document, "a\nb\nneedle\nc\nneedle");
    const auto pattern = RegexPattern::Compile("needle", true);
    struct Case {
        int x, y, lastLine;
        bool backwards;
        int found; // line, -1 for none
    };
    const Case cases[] = {
        {0, 0, 1, false, -1}, {0, 0, 2, false, 2},  {0, 3, 3, false, -1}, {0, 3, 4, false, 4},
        {0, 4, 3, true, -1},  {0, 4, 2, true, 2},   {0, 1, 0, true, -1},  {1, 2, 2, false, -1},
        {6, 2, 2, true, 2},   {0, 0, 99, false, 2}, {0, 3, -5, true, 2},
    };
    for (const Case& c : cases) {
        MatchVector vector{};
        int line = -1;
        const int result =
            document.FindInLines(*pattern, c.x, c.y, c.lastLine, c.backwards, false, vector, &line);
        const std::string context =
            std::to_string(c.x) + "," + std::to_string(c.y) + " to " + std::to_string(c.lastLine);
        if (c.found < 0) {
            EXPECT_EQ(result, 0) << context;
            continue;
        }
        EXPECT_GT(result, 0) << context;
        EXPECT_EQ(line, c.found) << context;
    }
}

TEST(RegexPattern, KnowsWhichPatternsAreLiteralsAndWhichLookOutsideTheirMatch) {
    struct Case {
        TextEncoding encoding;
        const char* pattern;
        bool caseless;
        bool literal;
        bool freeOfContext;
    };
    constexpr TextEncoding k8 = TextEncoding::EightBit;
    constexpr TextEncoding kUtf8 = TextEncoding::Utf8;
    // Finder() is non-null only for patterns that are a plain literal. IsFreeOfContext is false
    // when a match depends on text outside it, through anchors, word boundaries, \A, \K,
    // lookaround, (*COMMIT) or an inline (?m). In caseless UTF-8 a pattern stops being literal
    // when one of its letters has a case partner beyond ASCII: 'k' with the Kelvin sign, 's' with
    // the long s, and accented letters. "need" has none, so it stays literal. ^ and $ inside a
    // class, and \b in a class, are no context.
    const Case cases[] = {
        {k8, "needle", false, true, true},
        {k8, "needle", true, true, true},
        {k8, "a\\.b\\(", true, true, true},
        {k8, "\xE9t\xE9", true, true, true},
        {kUtf8, "\xC3\xA9t\xC3\xA9", false, true, true},
        {kUtf8, "\xC3\xA9t\xC3\xA9", true, false, true},
        {kUtf8, "need", true, true, true},
        {kUtf8, "kelvin", true, false, true},
        {kUtf8, "kelvin", false, true, true},
        {kUtf8, "STOP", true, false, true},
        {k8, "a\\d", false, false, true},
        {k8, "ne+dle", false, false, true},
        {k8, "", false, false, true},
        {k8, "^a", false, false, false},
        {k8, "a$", false, false, false},
        {k8, "\\bcat", false, false, false},
        {k8, "\\Bcat", false, false, false},
        {k8, "\\Acat", false, false, false},
        {k8, "ca\\Kt", false, false, false},
        {k8, "cat(?=s)", false, false, false},
        {k8, "(?<!s)cat", false, false, false},
        {k8, "(*COMMIT)cat", false, false, false},
        {k8, "(?m)cat", false, false, false},
        {k8, "(?:cat|dog)", false, false, true},
        {k8, "(?<pet>cat)", false, false, true},
        {k8, "[^a]cat", false, false, true},
        {k8, "[]^$]cat", false, false, true},
        {k8, "[[:alpha:]]+", false, false, true},
        {k8, "\\\\b", false, true, true},
        {k8, "\\Q^$\\E", false, false, true},
        {k8, "[\\b]", false, false, true},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto pattern = RegexPattern::Compile(c.encoding, c.pattern, c.caseless, &error);
        ASSERT_NE(pattern, nullptr) << c.pattern << ": " << error;
        EXPECT_EQ(pattern->Finder() != nullptr, c.literal) << c.pattern;
        EXPECT_EQ(pattern->IsFreeOfContext(), c.freeOfContext) << c.pattern;
    }
}

TEST(RegexPattern, PatternsWithAnchorsHaveALooserOneToPassOverLines) {
    struct Case {
        const char* pattern;
        bool loosened;
        bool loosenedIsLiteral;
    };
    // Loosened() returns a version of an anchored or word-bounded pattern without those checks,
    // which is free of context and used to pass over runs of lines. It is a literal when plain
    // text remains, as for "^needle", and a regex otherwise, as for "^a+$". Lookaheads, \K, "^"
    // alone and patterns already free of context, such as "needle", "[\\^$]x" or "\\\\b", give
    // none.
    const Case cases[] = {
        {"^needle", true, true},      {"\\bneedle\\b", true, true}, {"needle$", true, true},
        {"\\Aneedle\\z", true, true}, {"^a+$", true, false},        {"^[^x]$", true, false},
        {"cat(?=s)", false, false},   {"ca\\Kt", false, false},     {"needle", false, false},
        {"^", false, false},          {"[\\^$]x", false, false},    {"\\\\b", false, false},
    };
    for (const Case& c : cases) {
        // Compiled case-blind, with the overload that takes no encoding.
        const auto pattern = RegexPattern::Compile(c.pattern, true);
        ASSERT_NE(pattern, nullptr) << c.pattern;
        const RegexPattern* loose = pattern->Loosened();
        EXPECT_EQ(loose != nullptr, c.loosened) << c.pattern;
        if (loose != nullptr) {
            EXPECT_EQ(loose->Finder() != nullptr, c.loosenedIsLiteral) << c.pattern;
            EXPECT_TRUE(loose->IsFreeOfContext()) << c.pattern;
        }
    }
}

} // namespace
