#pragma once

#include "document/RegexPattern.h"
#include "search/SearchPattern.h"

#include <cstdint>
#include <memory>

#include <string>
#include <string_view>

// The matches of a pattern in one file's bytes, one after another. The whole file is one
// subject and every search starts at an offset into it, so "^", "\b" and look-behind see the real
// text before the position. A match that is empty moves the next search one byte on, so a
// pattern that matches nothing never stops the scan. The pattern is the caller's and must not be
// shared with another thread while this runs.
class FileSearcher {
public:
    // The text shown for a match holds at most this many bytes of its line.
    static constexpr size_t kMaxLineText = 4096;

    // The search starts at `from`; the bytes before it are seen by look-behind and "\b" but are
    // not read otherwise, and lines are counted from there.
    FileSearcher(const RegexPattern& pattern, bool wholeWord, std::string_view bytes,
                 size_t from = 0);

    // Finds the next match: true with Vector() and Pairs() describing it, false at the end or on
    // a matching error (then Error() is the library's negative code).
    bool FindMatch();

    // Offsets into the bytes, which may pass 2 GiB.
    const WideMatchVector& Vector() const { return m_vector; }
    int Pairs() const { return m_pairs; }
    size_t MatchStart() const { return static_cast<size_t>(m_vector[0]); }
    size_t MatchEnd() const { return static_cast<size_t>(m_vector[1]); }
    int Error() const { return m_error; }
    int MatchCount() const { return m_matchCount; }

    // The 1-based line of the last match (the line of its last byte) and that line's text,
    // without its line break (and the CR before it), cut to 4096 bytes.
    int LineNumber();
    std::string_view LineText() const;

private:
    size_t LastBytePosition() const;

    const RegexPattern& m_pattern;
    bool m_wholeWord;
    std::string_view m_bytes;
    size_t m_offset = 0;
    int m_matchCount = 0;
    int m_error = 0;
    int m_pairs = 0;
    WideMatchVector m_vector{};
    // Newlines are counted only as far as the matches go, and only once.
    size_t m_countedTo = 0;
    int64_t m_newlines = 0;
};

// True when a search text can find a NUL byte, so binary files must be searched too: the text
// holds one, or (as a regular expression) names one ("\0", "\x00", "\x{0}", "\c@", "\o{0}").
bool PatternMayMatchNul(std::string_view text, bool regex);

// The search text compiled for searching files: as CompileSearchPattern does, except that "^" and
// "$" of a regular expression stand at every line's start and end (a CR before the LF ends the
// line too), as they do in a document. Null when the text does not compile.
std::unique_ptr<RegexPattern>
CompilePatternForFiles(std::string_view text, const SearchOptions& options,
                       TextEncoding encoding = TextEncoding::EightBit);
