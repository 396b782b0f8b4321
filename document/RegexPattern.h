#pragma once

#include "core/LiteralFinder.h"
#include "core/TextEncoding.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

// Start and end offsets of a match and its groups, as the searches fill them: pair 0 is the whole
// match, pair n group n, -1 where a group took no part.
using MatchVector = std::array<int, 30>;
// The same for subjects that may pass 2 GiB (files searched where they are mapped).
using WideMatchVector = std::array<std::ptrdiff_t, 30>;

// A compiled regular expression, case-sensitive or not, over 8-bit text (each byte a character)
// or over the characters of UTF-8 text.
class RegexPattern {
public:
    // Null when the pattern does not compile; *error then says why and *errorOffset where.
    static std::unique_ptr<RegexPattern> Compile(std::string_view pattern, bool caseless,
                                                 std::string* error = nullptr,
                                                 int* errorOffset = nullptr);
    // For the text of a document in that encoding. In UTF-8 the pattern is UTF-8 too, '.' and
    // classes match whole characters, \w, \d and case-blind matching know letters of every
    // script, and bytes that are not valid UTF-8 in the text never match (but do not stop the
    // search).
    static std::unique_ptr<RegexPattern> Compile(TextEncoding encoding, std::string_view pattern,
                                                 bool caseless, std::string* error = nullptr,
                                                 int* errorOffset = nullptr);
    ~RegexPattern();
    RegexPattern(const RegexPattern&) = delete;
    RegexPattern& operator=(const RegexPattern&) = delete;

    // One match attempt from `start`, in the classic convention: the number of pairs filled,
    // 0 when the pattern has more groups than vectorSize / 3 pairs hold (those pairs are filled),
    // -1 when nothing matches, another negative number for a matching error.
    int Exec(std::string_view text, int start, int* vector, int vectorSize) const;
    int Exec(std::string_view text, size_t start, std::ptrdiff_t* vector, int vectorSize) const;

    // When every match is one fixed text (the pattern has no special characters), up to the case
    // of ASCII letters when case-blind: finds where a match may be, so that a scan can pass over
    // text that does not hold it. Null for other patterns, and for case-blind ones whose letters
    // have cases beyond ASCII (in UTF-8, 'k' and 's' have a third form as well).
    const LiteralFinder* Finder() const { return m_finder.get(); }
    // Whether a match depends on nothing but the text it covers: no anchors, word boundaries,
    // lookaround, \K or verbs. A search of lines put back to back then finds a match at or before
    // the first place where any of the lines alone has one.
    bool IsFreeOfContext() const { return m_freeOfContext; }
    // For a pattern with anchors or word boundaries (^ $ \A \z \Z \G \b \B) but nothing else
    // that looks outside its match: the pattern without them, which matches wherever this one does
    // (and more), so that text where it finds nothing can be passed over. Null otherwise.
    const RegexPattern* Loosened() const { return m_loosened.get(); }
    TextEncoding Encoding() const { return m_encoding; }

private:
    RegexPattern() = default;
    template <class Offset>
    int ExecAt(std::string_view text, size_t start, Offset* vector, int vectorSize) const;

    pcre2_real_code_8* m_code = nullptr;
    mutable pcre2_real_match_data_8* m_matchData = nullptr;
    mutable int m_matchPairs = 0;
    std::unique_ptr<LiteralFinder> m_finder;
    bool m_freeOfContext = false;
    std::unique_ptr<RegexPattern> m_loosened;
    TextEncoding m_encoding = TextEncoding::EightBit;
};

// The one regular-expression matcher of the editor. Returns the number of pairs filled (the
// vector's pair count when there are more groups than it holds), 0 when nothing matches, or a
// negative matching error. With wholeWord a match is skipped when it runs on into a word on
// either side: 'cat' is found in "a cat." but not in "concat" or "cats".
int FindRegexMatch(const RegexPattern& pattern, std::string_view text, int start, int* vector,
                   int vectorSize, bool wholeWord);
int FindRegexMatch(const RegexPattern& pattern, std::string_view text, size_t start,
                   std::ptrdiff_t* vector, int vectorSize, bool wholeWord);

// IsWordChar (letters, digits and '_') comes from core.
#include "core/StringHelpers.h"
