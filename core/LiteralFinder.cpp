/*
 * Searches a text for a fixed byte string, optionally caseless for ASCII letters. The constructor
 * ranks the needle's bytes by the frequency table and keeps the two rarest, with their case forms.
 * Find and FindLast check their guards and hand a range of start positions to FindFrom or
 * FindBackFrom. Those test many positions at once for both rare bytes at their offsets: 64 and
 * then 32 with AVX2, chosen at run time, or 16 with SSE2. They then finish one position at a time
 * with the rarest byte alone, calling MatchesAt only where the filter passes.
 */
#include "core/LiteralFinder.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Set only for 64-bit x86 with a GCC-style compiler, where the AVX2 path can be built for one
// function and chosen by a processor check at run time.
#define SCRIVLET_WIDE_SCAN 1
#endif

namespace {

unsigned char LowerAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

unsigned char UpperAscii(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

bool IsAsciiLetter(unsigned char c) {
    // Only A-Z and a-z change under the case maps, so digits, punctuation and bytes 128 to 255
    // count as having no case.
    return LowerAscii(c) != UpperAscii(c);
}

// Occurrences per ten thousand bytes of C, C++ and Perl source with its comments, roughly; bytes
// not named are rarer than all of these.
struct ByteCount {
    char byte;
    int count;
};
// Bytes missing here keep a count of 0 in the table, so a needle that holds one of them picks it
// as its rarest byte.
constexpr ByteCount kCounts[] = {
    {' ', 1500}, {'e', 600}, {'t', 500}, {'\t', 300}, {'r', 350}, {'i', 350}, {'n', 350},
    {'s', 330},  {'a', 330}, {'o', 330}, {'c', 200},  {'l', 200}, {'d', 180}, {'u', 160},
    {'p', 150},  {'m', 140}, {'f', 120}, {'h', 120},  {'_', 120}, {'(', 90},  {')', 90},
    {',', 80},   {';', 70},  {'g', 70},  {'b', 70},   {'.', 60},  {'*', 60},  {'=', 60},
    {'/', 60},   {'0', 60},  {'1', 50},  {'y', 50},   {'v', 50},  {'x', 40},  {'2', 40},
    {'w', 40},   {'-', 30},  {'>', 30},  {':', 30},   {'k', 30},  {'E', 30},  {'T', 30},
    {'S', 30},   {'A', 30},  {'C', 30},  {'<', 20},   {'{', 20},  {'}', 20},  {'"', 20},
    {'R', 20},   {'N', 20},  {'I', 20},  {'L', 20},   {'O', 20},  {'D', 20},  {'P', 20},
    {'M', 20},   {'3', 20},  {'4', 20},  {'8', 20},   {'6', 20},  {'5', 15},  {'7', 15},
    {'9', 15},   {'F', 15},  {'U', 10},  {'H', 10},   {'G', 10},  {'B', 10},  {'[', 10},
    {']', 10},   {'\'', 10}, {'&', 10},  {'!', 10},   {'#', 10},  {'+', 10},  {'q', 8},
    {'X', 8},    {'z', 7},   {'V', 6},   {'j', 5},    {'K', 5},   {'W', 5},   {'|', 5},
    {'$', 4},    {'\\', 3},  {'?', 3},   {'%', 3},    {'J', 3},   {'Y', 3},   {'Q', 2},
    {'Z', 2},    {'@', 1},   {'~', 1},   {'^', 1},    {'`', 1},
};

struct FrequencyTable {
    int counts[256] = {};
    FrequencyTable() {
        for (const ByteCount& entry : kCounts)
            counts[static_cast<unsigned char>(entry.byte)] = entry.count;
    }
};

// How often a needle byte is met in the text: both cases for a caseless letter.
int Weight(unsigned char c, bool caseless) {
    // For example 'e' searched caseless weighs 600 + 30 = 630, since the scan must accept both 'e'
    // and 'E'.
    if (caseless && IsAsciiLetter(c))
        return LiteralFinder::Frequency(LowerAscii(c)) + LiteralFinder::Frequency(UpperAscii(c));
    return LiteralFinder::Frequency(c);
}

} // namespace

int LiteralFinder::Frequency(unsigned char c) {
    // Built on first use; a function-local static is initialised only once, even when threads
    // reach it together.
    static const FrequencyTable table;
    return table.counts[c];
}

LiteralFinder::LiteralFinder(std::string_view needle, bool asciiCaseless)
    : m_needle(needle), m_caseless(asciiCaseless) {
    // Lowering the needle once here lets MatchesAt compare each lowered text byte directly against
    // it.
    if (m_caseless) {
        for (char& c : m_needle)
            c = static_cast<char>(LowerAscii(static_cast<unsigned char>(c)));
    }
    const auto byteAt = [this](size_t i) { return static_cast<unsigned char>(m_needle[i]); };
    const auto weightAt = [&](size_t i) { return Weight(byteAt(i), m_caseless); };
    // Only a strictly smaller weight moves the choice, so among equally rare bytes the earliest
    // wins; in "#define" matched with case, '#' at position 0 (weight 10) wins.
    for (size_t i = 1; i < m_needle.size(); ++i) {
        if (weightAt(i) < weightAt(m_rare1))
            m_rare1 = i;
    }
    // The second byte is best another value than the first: two equal bytes say less together.
    m_rare2 = m_rare1;
    // A byte of another value than the first wins over one that repeats it, and only then does
    // weight decide. Tracing "#define": 'd' at 1 is taken first, then 'f' at 3 replaces it (120 <
    // 180), and the rest weigh more, so m_rare2 ends at 3. In a one-byte needle the loop skips the
    // only position and both stay 0.
    for (size_t i = 0; i < m_needle.size(); ++i) {
        if (i == m_rare1)
            continue;
        const bool otherValue = byteAt(i) != byteAt(m_rare1);
        const bool secondIsOther = m_rare2 != m_rare1 && byteAt(m_rare2) != byteAt(m_rare1);
        if (m_rare2 == m_rare1 || (otherValue && !secondIsOther) ||
            (otherValue == secondIsOther && weightAt(i) < weightAt(m_rare2)))
            m_rare2 = i;
    }
    // A caseless letter gets its lower and upper case; any other byte gets itself twice, so
    // testing against both forms is the same as testing once.
    const auto forms = [this](unsigned char c, unsigned char* out) {
        out[0] = c;
        out[1] = m_caseless ? UpperAscii(c) : c;
    };
    forms(byteAt(m_rare1), m_rare1Forms);
    forms(byteAt(m_rare2), m_rare2Forms);
}

// The caller ensures Size() bytes can be read at text; the caseless branch lowers each text byte,
// so "DeFiNe" matches the needle "define".
bool LiteralFinder::MatchesAt(const char* text) const {
    if (!m_caseless)
        return std::memcmp(text, m_needle.data(), m_needle.size()) == 0;
    for (size_t i = 0; i < m_needle.size(); ++i) {
        if (LowerAscii(static_cast<unsigned char>(text[i])) !=
            static_cast<unsigned char>(m_needle[i]))
            return false;
    }
    return true;
}

#if defined(SCRIVLET_WIDE_SCAN)
namespace {

// The candidates among 32 whose two rare bytes match (one form of each, or either of two).
template <bool kTwoForms>
__attribute__((target("avx2"), always_inline)) inline uint32_t
WideCandidates(const char* block, size_t rare1, size_t rare2, __m256i forms1a, __m256i forms1b,
               __m256i forms2a, __m256i forms2b) {
    // Unaligned loads of the 32 bytes that sit at a rare position for the candidates block ..
    // block + 31.
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + rare1));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + rare2));
    __m256i hitA = _mm256_cmpeq_epi8(a, forms1a);
    __m256i hitB = _mm256_cmpeq_epi8(b, forms2a);
    if constexpr (kTwoForms) {
        hitA = _mm256_or_si256(hitA, _mm256_cmpeq_epi8(a, forms1b));
        hitB = _mm256_or_si256(hitB, _mm256_cmpeq_epi8(b, forms2b));
    }
    // A byte of the AND is all ones only where both rare bytes agree; movemask packs the top bits,
    // so bit k marks block + k as a candidate.
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(hitA, hitB)));
}

} // namespace

// Sixty-four, then thirty-two candidates at once, on processors that can; `at` is left where the
// narrower scan goes on when nothing was found. A needle whose rare bytes have one form each
// (matched with case, or not letters) is compared once per byte.
__attribute__((target("avx2"))) size_t LiteralFinder::FindFromWide(const char* text, size_t& at,
                                                                   size_t end) const {
    const __m256i rare1Lower = _mm256_set1_epi8(static_cast<char>(m_rare1Forms[0]));
    const __m256i rare1Upper = _mm256_set1_epi8(static_cast<char>(m_rare1Forms[1]));
    const __m256i rare2Lower = _mm256_set1_epi8(static_cast<char>(m_rare2Forms[0]));
    const __m256i rare2Upper = _mm256_set1_epi8(static_cast<char>(m_rare2Forms[1]));
    // When neither rare byte has a second form, the extra compares would only repeat the first
    // ones, so a separate instantiation leaves them out.
    const bool twoForms = m_rare1Forms[0] != m_rare1Forms[1] || m_rare2Forms[0] != m_rare2Forms[1];
    const auto candidates = [&](size_t from) __attribute__((target("avx2"))) {
        return twoForms ? WideCandidates<true>(text + from, m_rare1, m_rare2, rare1Lower,
                                               rare1Upper, rare2Lower, rare2Upper)
                        : WideCandidates<false>(text + from, m_rare1, m_rare2, rare1Lower,
                                                rare1Upper, rare2Lower, rare2Upper);
    };
    const auto check = [&](size_t from, uint64_t mask) {
        while (mask != 0) {
            // Counting trailing zeros takes the lowest set bit, which is the earliest candidate,
            // so the first full match found is the first in the text.
            const size_t candidate = from + static_cast<size_t>(__builtin_ctzll(mask));
            if (MatchesAt(text + candidate))
                return candidate;
            // Clears that lowest bit: 0b1010 becomes 0b1000, which moves on to the next candidate.
            mask &= mask - 1;
        }
        return npos;
    };
    for (; at + 64 <= end; at += 64) {
        // The second block's bits are shifted into the top 32, so bit order still follows text
        // order across all 64 positions.
        const uint64_t mask = candidates(at) | (static_cast<uint64_t>(candidates(at + 32)) << 32);
        if (mask == 0)
            continue;
        const size_t found = check(at, mask);
        if (found != npos)
            return found;
    }
    for (; at + 32 <= end; at += 32) {
        const size_t found = check(at, candidates(at));
        if (found != npos)
            return found;
    }
    return npos;
}
#endif

// Candidates start at first .. end - 1; the needle fits after every one of them.
size_t LiteralFinder::FindFrom(const char* text, size_t first, size_t end) const {
    size_t at = first;
#if defined(SCRIVLET_WIDE_SCAN)
    // The processor check runs once per process, and its answer is kept in this static.
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        // FindFromWide moves `at` past every block it cleared, so the SSE2 and byte loops below
        // resume there rather than scan those positions again.
        const size_t found = FindFromWide(text, at, end);
        if (found != npos)
            return found;
    }
#endif
#if defined(__SSE2__)
    const __m128i rare1Lower = _mm_set1_epi8(static_cast<char>(m_rare1Forms[0]));
    const __m128i rare1Upper = _mm_set1_epi8(static_cast<char>(m_rare1Forms[1]));
    const __m128i rare2Lower = _mm_set1_epi8(static_cast<char>(m_rare2Forms[0]));
    const __m128i rare2Upper = _mm_set1_epi8(static_cast<char>(m_rare2Forms[1]));
    // Sixteen candidates at once; every byte loaded lies inside the text because the needle fits
    // after the last candidate.
    for (; at + 16 <= end; at += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m_rare1));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m_rare2));
        // Both forms are always compared here; when a byte has a single form, the second compare
        // simply repeats the first.
        const __m128i hitA =
            _mm_or_si128(_mm_cmpeq_epi8(a, rare1Lower), _mm_cmpeq_epi8(a, rare1Upper));
        const __m128i hitB =
            _mm_or_si128(_mm_cmpeq_epi8(b, rare2Lower), _mm_cmpeq_epi8(b, rare2Upper));
        auto mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(hitA, hitB)));
        while (mask != 0) {
            const size_t candidate = at + static_cast<size_t>(__builtin_ctz(mask));
            if (MatchesAt(text + candidate))
                return candidate;
            mask &= mask - 1;
        }
    }
#endif
    // Whatever positions remain, fewer than 16 after SSE2 or all of them without it, are filtered
    // by the rarest byte alone before MatchesAt.
    for (; at < end; ++at) {
        const auto a = static_cast<unsigned char>(text[at + m_rare1]);
        if ((a == m_rare1Forms[0] || a == m_rare1Forms[1]) && MatchesAt(text + at))
            return at;
    }
    return npos;
}

// Candidates start at 0 .. end - 1, the last one first.
size_t LiteralFinder::FindBackFrom(const char* text, size_t end) const {
#if defined(__SSE2__)
    const __m128i rare1Lower = _mm_set1_epi8(static_cast<char>(m_rare1Forms[0]));
    const __m128i rare1Upper = _mm_set1_epi8(static_cast<char>(m_rare1Forms[1]));
    const __m128i rare2Lower = _mm_set1_epi8(static_cast<char>(m_rare2Forms[0]));
    const __m128i rare2Upper = _mm_set1_epi8(static_cast<char>(m_rare2Forms[1]));
    // Blocks are taken from the end downwards: with end 40 they start at 24 and then 8, and
    // positions 0 to 7 are left to the loop below.
    for (; end >= 16; end -= 16) {
        const size_t at = end - 16;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m_rare1));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m_rare2));
        const __m128i hitA =
            _mm_or_si128(_mm_cmpeq_epi8(a, rare1Lower), _mm_cmpeq_epi8(a, rare1Upper));
        const __m128i hitB =
            _mm_or_si128(_mm_cmpeq_epi8(b, rare2Lower), _mm_cmpeq_epi8(b, rare2Upper));
        auto mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(hitA, hitB)));
        while (mask != 0) {
            // The highest set bit is the latest candidate in the block, so matches are tried from
            // the end of the text backwards.
            const int bit = 31 - __builtin_clz(mask);
            const size_t candidate = at + static_cast<size_t>(bit);
            if (MatchesAt(text + candidate))
                return candidate;
            // Clears only that highest bit; mask &= mask - 1 would clear the lowest one instead.
            mask &= ~(1u << bit);
        }
    }
#endif
    // The decrement comes before the read, so position 0 is the last candidate examined.
    while (end > 0) {
        --end;
        const auto a = static_cast<unsigned char>(text[end + m_rare1]);
        if ((a == m_rare1Forms[0] || a == m_rare1Forms[1]) && MatchesAt(text + end))
            return end;
    }
    return npos;
}

size_t LiteralFinder::Find(std::string_view text, size_t from) const {
    // An empty needle, a text shorter than the needle, or a start past the last place the needle
    // fits gives npos before any scan.
    if (m_needle.empty() || text.size() < m_needle.size() || from > text.size() - m_needle.size())
        return npos;
    // end is one past the last start: a 10-byte text and a 3-byte needle give end 8, so starts 0
    // to 7, the last covering bytes 7 to 9.
    return FindFrom(text.data(), from, text.size() - m_needle.size() + 1);
}

size_t LiteralFinder::FindLast(std::string_view text) const {
    if (m_needle.empty() || text.size() < m_needle.size())
        return npos;
    // The same end as in Find, scanned from its last start down to 0.
    return FindBackFrom(text.data(), text.size() - m_needle.size() + 1);
}
