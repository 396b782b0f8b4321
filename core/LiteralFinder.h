#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Finds a fixed run of bytes in a text, optionally with ASCII letters matching either case (every
// other byte, 128 to 255 included, matches only itself). Built for texts that mostly do not hold
// it: the two bytes of the needle least likely to occur in source text and prose are looked for
// sixteen positions at a time, at their distance apart, and only where both agree is the whole
// needle compared.
class LiteralFinder {
public:
    static constexpr size_t npos = std::string_view::npos;

    // The needle must not be empty.
    LiteralFinder(std::string_view needle, bool asciiCaseless);

    // The first occurrence that starts at or after `from` and lies wholly in text; npos if none.
    size_t Find(std::string_view text, size_t from = 0) const;
    // The last occurrence that lies wholly in text; npos if none.
    size_t FindLast(std::string_view text) const;

    size_t Size() const { return m_needle.size(); }
    bool IsCaseless() const { return m_caseless; }

    // How often a byte turns up in source text and prose, on a scale where rarer is smaller;
    // chooses the bytes the search looks for first.
    static int Frequency(unsigned char c);

private:
    bool MatchesAt(const char* text) const;
    size_t FindFrom(const char* text, size_t first, size_t end) const;
    size_t FindFromWide(const char* text, size_t& at, size_t end) const;
    size_t FindBackFrom(const char* text, size_t end) const;

    // Caseless needles are kept in lower case.
    std::string m_needle;
    bool m_caseless;
    // The positions in the needle of the rarest byte and of the next rarest, and the two forms
    // (lower and upper case; the same byte twice when it has no case) each may take.
    size_t m_rare1 = 0;
    size_t m_rare2 = 0;
    unsigned char m_rare1Forms[2] = {};
    unsigned char m_rare2Forms[2] = {};
};
