#include "search/FileSearcher.h"
#include "search/FileReplacer.h"
#include "search/FilesPatterns.h"
#include "search/SearchPattern.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace {

using namespace std::string_literals;

std::unique_ptr<RegexPattern> Compile(const std::string& text, bool regex, bool matchCase = true) {
    SearchOptions options;
    options.regex = regex;
    options.matchCase = matchCase;
    auto pattern = CompilePatternForFiles(text, options);
    EXPECT_TRUE(pattern) << text;
    return pattern;
}

struct SearchCase {
    std::string bytes;
    std::string pattern;
    bool regex;
    std::vector<std::string> expected; // "line: text" for each match
};

class FileSearcherTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(FileSearcherTest, ListsEachMatchWithItsLine) {
    const SearchCase& c = GetParam();
    auto pattern = Compile(c.pattern, c.regex);
    ASSERT_TRUE(pattern);
    FileSearcher searcher(*pattern, false, c.bytes);
    std::vector<std::string> found;
    while (searcher.FindMatch() && found.size() < 100) {
        const int line = searcher.LineNumber();
        found.push_back(std::to_string(line) + ": " + std::string(searcher.LineText()));
    }
    EXPECT_EQ(searcher.Error(), 0);
    EXPECT_EQ(found, c.expected) << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileSearcherTest,
    ::testing::Values(
        // First and last line, the last without a line break.
        SearchCase{"key one\nmiddle\nlast key", "key", false, {"1: key one", "3: last key"}},
        // Several matches on one line give one entry each.
        SearchCase{"a key, key and key\n",
                   "key",
                   false,
                   {"1: a key, key and key", "1: a key, key and key", "1: a key, key and key"}},
        // CR LF lines are shown without the CR.
        SearchCase{"x\r\nkey\r\n", "key", false, {"2: key"}}, SearchCase{"", "key", false, {}},
        SearchCase{"nothing here", "key", false, {}},
        // A match across a line break belongs to the line of its last byte.
        SearchCase{"one\ntwo\n", "e\\nt", true, {"2: two"}},
        SearchCase{"one\ntwo\n", "one\\n", true, {"1: one"}},
        // '^' and '$' stand at every line's start and end, CR LF or LF.
        SearchCase{"xa\nbx\r\nxc", "^x", true, {"1: xa", "3: xc"}},
        SearchCase{"xa\nbx\r\nxc", "x$", true, {"2: bx"}},
        // A pattern that matches the empty string moves on: one match per place, no loop.
        SearchCase{"ab\nc", "x*", true, {"1: ab", "1: ab", "1: ab", "2: c", "2: c"}},
        // A NUL is a byte like any other.
        SearchCase{"a\0key\0b\n"s, "key", false, {"1: a\0key\0b"s}},
        SearchCase{"Key kEY\n", "(?i)key", true, {"1: Key kEY", "1: Key kEY"}}));

TEST(FileSearcher, TheLineShownIsCutTo4096Bytes) {
    const std::string line = std::string(5000, 'a') + "key" + std::string(5000, 'b');
    auto pattern = Compile("key", false);
    const std::string bytes = "first\n" + line + "\nlast";
    FileSearcher searcher(*pattern, false, bytes);
    ASSERT_TRUE(searcher.FindMatch());
    EXPECT_EQ(searcher.LineNumber(), 2);
    EXPECT_EQ(searcher.LineText(), line.substr(0, FileSearcher::kMaxLineText));
}

// "\b" and look-behind see the text before the place a search starts from.
TEST(FileSearcher, WordBoundariesSeeTheTextBeforeTheStart) {
    auto pattern = Compile("\\bab", true);
    FileSearcher searcher(*pattern, false, "abab ab");
    std::vector<int> starts;
    while (searcher.FindMatch())
        starts.push_back(searcher.MatchStart());
    EXPECT_EQ(starts, (std::vector<int>{0, 5}));
    auto whole = Compile("ab", false);
    FileSearcher words(*whole, true, "abab ab");
    starts.clear();
    while (words.FindMatch())
        starts.push_back(words.MatchStart());
    EXPECT_EQ(starts, std::vector<int>{5});
}

// Offsets past 2 GiB: a subject of 2 GiB and a megabyte of which only the last megabyte can be
// read (the search starts there, as it would deep in a large file). The byte search and the
// matcher find each match where it is, with its line, and a replacement takes its groups from
// there.
TEST(FileSearcher, FindsMatchesPast2GiB) {
    const size_t tail = size_t{1} << 20;
    const size_t size = (size_t{1} << 31) + tail;
    void* const area =
        mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    char* const bytes = static_cast<char*>(area);
    const size_t from = size - tail;
    ASSERT_EQ(mprotect(bytes + from, tail, PROT_READ | PROT_WRITE), 0);
    const std::string text = "\nfirst\nkey one key\n";
    std::memcpy(bytes + from, text.data(), text.size());
    const std::string_view subject(bytes, size);
    const size_t line = from + 7;
    for (const char* pattern : {"key", "(k)[e]y"}) {
        auto compiled = Compile(pattern, pattern[0] == '(');
        ASSERT_TRUE(compiled);
        FileSearcher searcher(*compiled, false, subject, from);
        std::vector<size_t> starts;
        while (searcher.FindMatch()) {
            starts.push_back(searcher.MatchStart());
            EXPECT_EQ(searcher.MatchEnd(), searcher.MatchStart() + 3);
            EXPECT_EQ(searcher.LineText(), "key one key") << pattern;
            EXPECT_EQ(searcher.LineNumber(), 3) << pattern;
            EXPECT_EQ(
                ExpandReplacement("<\\0\\1>", subject, searcher.Vector().data(), searcher.Pairs()),
                searcher.Pairs() == 2 ? "<keyk>" : "<key>");
        }
        EXPECT_EQ(starts, (std::vector<size_t>{line, line + 8})) << pattern;
    }
    munmap(area, size);
}

struct NulCase {
    std::string text;
    bool regex;
    bool mayMatchNul;
};

class PatternMayMatchNulTest : public ::testing::TestWithParam<NulCase> {};

TEST_P(PatternMayMatchNulTest, SeesANulInTheText) {
    const NulCase& c = GetParam();
    EXPECT_EQ(PatternMayMatchNul(c.text, c.regex), c.mayMatchNul) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PatternMayMatchNulTest,
    ::testing::Values(NulCase{"a\0b"s, false, true}, NulCase{"a\0b"s, true, true},
                      NulCase{"\\0", false, false}, NulCase{"\\0", true, true},
                      NulCase{"\\x00", true, true}, NulCase{"\\x{0}", true, true},
                      NulCase{"\\c@", true, true}, NulCase{"\\x01", true, false},
                      NulCase{"\\01", true, false}, NulCase{"\\\\0", true, false},
                      NulCase{"\\\\\\0", true, true}, NulCase{"plain", true, false}));

struct ReplaceCase {
    std::string bytes;
    std::string pattern;
    bool regex;
    std::string replacement;
    std::string expected;
    int count;
};

class FileReplacerTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(FileReplacerTest, WritesEveryUnmatchedByteUnchanged) {
    const ReplaceCase& c = GetParam();
    auto pattern = Compile(c.pattern, c.regex);
    ASSERT_TRUE(pattern);
    FileReplacer replacer(*pattern, false, c.replacement);
    std::string out;
    const int count = replacer.ReplaceAll(c.bytes, [&out](std::string_view piece) {
        out.append(piece);
        return true;
    });
    EXPECT_EQ(count, c.count) << c.pattern;
    EXPECT_EQ(out, c.expected) << c.pattern;
}

const std::string kLongLine = [] {
    std::string line;
    for (int i = 0; i < 50000; ++i)
        line += "ab";
    return line;
}();

INSTANTIATE_TEST_SUITE_P(
    Table, FileReplacerTest,
    ::testing::Values(
        // Line endings of every kind stay as they were.
        ReplaceCase{"one\r\ntwo\r\none", "one", false, "1", "1\r\ntwo\r\n1", 2},
        ReplaceCase{"a\rb\na\r", "a", false, "A", "A\rb\nA\r", 2},
        // NULs, a Ctrl-Z and bytes that are no character survive.
        ReplaceCase{"x\0y\x1ax\xff\n"s, "x", false, "z", "z\0y\x1az\xff\n"s, 2},
        // A line of 100,000 characters is replaced all along.
        ReplaceCase{kLongLine + "\n", "b", false, "c",
                    [] {
                        std::string line;
                        for (int i = 0; i < 50000; ++i)
                            line += "ac";
                        return line + "\n";
                    }(),
                    50000},
        // "^x" only at line starts, not again after each replacement.
        ReplaceCase{"xxx\nxa\r\nbx\n", "^x", true, "-", "-xx\n-a\r\nbx\n", 2},
        // A pattern that matches the empty string replaces between the bytes, once each.
        ReplaceCase{"ab", "x*", true, "-", "-a-b-", 3},
        ReplaceCase{"xxa", "x*", true, "-", "--a-", 3},
        // References to groups; a regular expression across a line break.
        ReplaceCase{"key=value\n", "(\\w+)=(\\w+)", true, "\\2=\\1", "value=key\n", 1},
        ReplaceCase{"a\nb\n", "a\\nb", true, "ab", "ab\n", 1},
        // A literal replacement keeps its backslashes unless they are references.
        ReplaceCase{"path", "path", false, "C:\\dir\\0", "C:\\dirpath", 1},
        ReplaceCase{"none", "key", false, "x", "none", 0}));

TEST(FileReplacer, AWriteThatFailsStopsTheReplacement) {
    auto pattern = Compile("a", false);
    FileReplacer replacer(*pattern, false, "b");
    int writes = 0;
    EXPECT_EQ(replacer.ReplaceAll("aaa", [&writes](std::string_view) { return ++writes < 2; }), -1);
    EXPECT_EQ(replacer.Error(), "write failed");
    std::atomic<bool> stop{true};
    EXPECT_EQ(replacer.ReplaceAll(
                  "aaa", [](std::string_view) { return true; }, &stop),
              -1);
    EXPECT_EQ(replacer.Error(), "stopped");
}

// The typed texts of a search in files for each kind of file: the matches a file's bytes give
// with the pattern for the file's encoding, and the replacement written there.
TEST(FilesPatternsTest, EachEncodingGetsItsOwnPatternAndReplacement) {
    using Bytes = std::optional<std::string>;
    const struct {
        const char* name;
        std::string find;
        std::string replacement;
        bool dependOnEncoding;
        std::string bytes;     // a file's bytes
        TextEncoding encoding; // the file's encoding
        int matches;           // -1: no pattern for such a file
        Bytes written;         // the replacement in that file
    } cases[] = {
        {"ASCII alone", "caf", "x", false, "caf\xE9", TextEncoding::EightBit, 1, "x"},
        {"ASCII in a UTF-8 file", "caf", "x", false, "caf\xC3\xA9", TextEncoding::Utf8, 1, "x"},
        {"e acute, 8-bit", "\xC3\xA9", "", true, "\xE9\xC9\xC3\xA9", TextEncoding::EightBit, 1, ""},
        {"e acute, UTF-8, case-blind", "\xC3\xA9", "", true, "\xC3\xA9\xC3\x89", TextEncoding::Utf8,
         2, ""},
        {"zhe, 8-bit", "\xD0\xB6", "x", true, "\xD0\xB6\xE9", TextEncoding::EightBit, -1, "x"},
        {"zhe, UTF-8", "\xD0\xB6", "x", true, "\xD0\x96\xD0\xB6", TextEncoding::Utf8, 2, "x"},
        {"euro replacement, 8-bit", "a", "\xE2\x82\xAC", true, "a\xE9", TextEncoding::EightBit, 1,
         "\x80"},
        {"euro replacement, UTF-8", "a", "\xE2\x82\xAC", true, "a", TextEncoding::Utf8, 1,
         "\xE2\x82\xAC"},
        {"zhe replacement, 8-bit", "a", "\xD0\xB6", true, "a\xE9", TextEncoding::EightBit, 1,
         std::nullopt},
    };
    SearchOptions options;
    options.matchCase = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FilesPatterns patterns(c.find, c.replacement, options);
        ASSERT_TRUE(patterns.Compiled());
        EXPECT_EQ(patterns.DependOnEncoding(), c.dependOnEncoding);
        EXPECT_EQ(FilesPatterns::EncodingOf(c.bytes), c.encoding);
        const RegexPattern* pattern = patterns.Pattern(c.encoding);
        if (c.matches < 0) {
            EXPECT_EQ(pattern, nullptr);
        } else {
            ASSERT_NE(pattern, nullptr);
            FileSearcher searcher(*pattern, false, c.bytes);
            int matches = 0;
            while (searcher.FindMatch())
                ++matches;
            EXPECT_EQ(matches, c.matches);
        }
        EXPECT_EQ(patterns.Replacement(c.encoding), c.written);
    }
}

} // namespace
