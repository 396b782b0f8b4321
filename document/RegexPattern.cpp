#include "document/RegexPattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <optional>

#include <type_traits>

namespace {

constexpr int kNoMatch = -1;
constexpr size_t npos = std::string_view::npos;

// The text a pattern stands for when it is plain characters and escaped punctuation ("a\.b" is
// "a.b"); none when it holds anything else.
std::optional<std::string> LiteralText(std::string_view pattern) {
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\\') {
            if (i + 1 == pattern.size())
                return std::nullopt;
            c = pattern[++i];
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x80 || IsWordChar(c) || byte < 0x20)
                return std::nullopt;
        } else if (std::string_view("^$.[]|()?*+{}").find(c) != std::string_view::npos) {
            return std::nullopt;
        }
        text += c;
    }
    return text;
}

// Whether case-blind matching of the pattern's text is plain ASCII folding: in 8-bit text only
// ASCII letters have cases; in UTF-8 every other letter keeps the library's Unicode folding, and
// 'k' and 's' also match the Kelvin sign and the long s.
bool FoldsAsAscii(std::string_view pattern, TextEncoding encoding) {
    if (encoding == TextEncoding::EightBit)
        return true;
    for (const char c : pattern) {
        const char lower = static_cast<char>(c | 0x20);
        if (!IsAscii(std::string_view(&c, 1)) || lower == 'k' || lower == 's')
            return false;
    }
    return true;
}

// The pattern with its anchors and word boundaries (^ $ \A \z \Z \G \b \B) left out: it matches
// wherever the pattern does, and more. None when a match may depend on text outside it in another
// way: lookaround, \K, verbs, option settings. Errs on the side of none.
std::optional<std::string> WithoutAnchors(std::string_view pattern) {
    std::string loose;
    bool inClass = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (c == '\\') {
            if (!inClass && next != '\0' && std::string_view("bBAzZG").find(next) != npos) {
                ++i;
                continue;
            }
            if (!inClass && next == 'K')
                return std::nullopt;
            if (next == 'Q') {
                // Quoted text up to \E matches itself.
                const size_t end = pattern.find("\\E", i + 2);
                const size_t stop = end == npos ? pattern.size() : end + 2;
                loose += pattern.substr(i, stop - i);
                i = stop - 1;
                continue;
            }
            loose += pattern.substr(i, next != '\0' ? 2 : 1);
            ++i;
            continue;
        }
        if (inClass) {
            if (c == '[' && next == ':') {
                const size_t end = pattern.find(":]", i + 2);
                if (end == npos)
                    return std::nullopt;
                loose += pattern.substr(i, end + 2 - i);
                i = end + 1;
                continue;
            }
            inClass = c != ']';
            loose += c;
            continue;
        }
        if (c == '[') {
            inClass = true;
            loose += c;
            // A ']' first (after an optional '^') is a member, not the end of the class.
            if (i + 1 < pattern.size() && pattern[i + 1] == '^')
                loose += pattern[++i];
            if (i + 1 < pattern.size() && pattern[i + 1] == ']')
                loose += pattern[++i];
            continue;
        }
        if (c == '^' || c == '$')
            continue;
        if (c == '(' && (next == '?' || next == '*')) {
            // Plain groups "(?:" and "(?|" and named groups "(?<name>" are fine.
            const char kind = i + 2 < pattern.size() ? pattern[i + 2] : '\0';
            const char after = i + 3 < pattern.size() ? pattern[i + 3] : '\0';
            const bool plainGroup = next == '?' && (kind == ':' || kind == '|' ||
                                                    (kind == '<' && after != '=' && after != '!'));
            if (!plainGroup)
                return std::nullopt;
        }
        loose += c;
    }
    return loose;
}

} // namespace

std::unique_ptr<RegexPattern> RegexPattern::Compile(std::string_view pattern, bool caseless,
                                                    std::string* error, int* errorOffset) {
    return Compile(TextEncoding::EightBit, pattern, caseless, error, errorOffset);
}

std::unique_ptr<RegexPattern> RegexPattern::Compile(TextEncoding encoding, std::string_view pattern,
                                                    bool caseless, std::string* error,
                                                    int* errorOffset) {
    int errorCode = 0;
    PCRE2_SIZE offset = 0;
    uint32_t options = caseless ? PCRE2_CASELESS : 0;
    if (encoding == TextEncoding::Utf8)
        options |= PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     options, &errorCode, &offset, nullptr);
    if (code == nullptr) {
        if (error != nullptr) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(errorCode, message, sizeof message);
            *error = reinterpret_cast<const char*>(message);
        }
        if (errorOffset != nullptr)
            *errorOffset = static_cast<int>(offset);
        return nullptr;
    }
    // The compiled machine code makes every match attempt cheaper; without it the interpreter
    // gives the same results.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    std::unique_ptr<RegexPattern> compiled(new RegexPattern);
    compiled->m_code = code;
    compiled->m_encoding = encoding;
    const std::optional<std::string> literal = LiteralText(pattern);
    if (literal && !literal->empty() && (!caseless || FoldsAsAscii(*literal, encoding)))
        compiled->m_finder = std::make_unique<LiteralFinder>(*literal, caseless);
    const std::optional<std::string> loose = WithoutAnchors(pattern);
    compiled->m_freeOfContext = loose && *loose == pattern;
    if (loose && !loose->empty() && *loose != pattern)
        compiled->m_loosened = Compile(encoding, *loose, caseless);
    return compiled;
}

RegexPattern::~RegexPattern() {
    pcre2_match_data_free(m_matchData);
    pcre2_code_free(m_code);
}

int RegexPattern::Exec(std::string_view text, int start, int* vector, int vectorSize) const {
    if (start < 0)
        return kNoMatch;
    return ExecAt(text, static_cast<size_t>(start), vector, vectorSize);
}

int RegexPattern::Exec(std::string_view text, size_t start, std::ptrdiff_t* vector,
                       int vectorSize) const {
    return ExecAt(text, start, vector, vectorSize);
}

template <class Offset>
int RegexPattern::ExecAt(std::string_view text, size_t start, Offset* vector,
                         int vectorSize) const {
    if (start > text.size())
        return kNoMatch;
    const int pairs = vectorSize / 3;
    if (pairs < 1)
        return 0;
    if (m_matchData == nullptr || m_matchPairs != pairs) {
        pcre2_match_data_free(m_matchData);
        m_matchData = pcre2_match_data_create(static_cast<uint32_t>(pairs), nullptr);
        m_matchPairs = pairs;
    }
    // An empty view may have no storage; the library wants an address all the same.
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text.data() != nullptr ? text.data() : "");
    int result = pcre2_match(m_code, subject, text.size(), start, 0, m_matchData, nullptr);
    if (result == PCRE2_ERROR_JIT_STACKLIMIT)
        result =
            pcre2_match(m_code, subject, text.size(), start, PCRE2_NO_JIT, m_matchData, nullptr);
    if (result == PCRE2_ERROR_NOMATCH)
        return kNoMatch;
    if (result < 0)
        return result;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_matchData);
    const int filled = std::min<int>(pairs, static_cast<int>(pcre2_get_ovector_count(m_matchData)));
    for (int i = 0; i < 2 * filled; ++i)
        vector[i] = ovector[i] == PCRE2_UNSET ? Offset{-1} : static_cast<Offset>(ovector[i]);
    // Pairs beyond those the pattern set stay unset rather than keep an older match's offsets.
    const int used = result == 0 ? filled : std::min(result, filled);
    for (int i = 2 * used; i < 2 * pairs; ++i)
        vector[i] = -1;
    return result;
}

namespace {

template <class Offset>
int FindMatchFrom(const RegexPattern& pattern, std::string_view text, size_t start, Offset* vector,
                  int vectorSize, bool wholeWord) {
    const size_t length = text.size();
    const TextEncoding encoding = pattern.Encoding();
    // A byte inside a UTF-8 character is as much a word character as the character is.
    const auto isWordAt = [&](size_t i) {
        if (i >= length)
            return false;
        if (encoding == TextEncoding::EightBit)
            return IsWordChar(text[i]);
        // The character holding byte i starts at most three bytes before it and is at most four
        // long; the bytes around it are enough, wherever in a long subject they are.
        const size_t base = i >= 3 ? i - 3 : 0;
        const std::string_view near = text.substr(base, 8);
        const int x = static_cast<int>(i - base);
        const TextCharacter c = CharacterAt(near, CharacterStart(near, x, encoding), encoding);
        return KindOf(c, encoding) == CharacterKind::Word;
    };
    for (;;) {
        int result = 0;
        if constexpr (std::is_same_v<Offset, int>)
            result = pattern.Exec(text, static_cast<int>(start), vector, vectorSize);
        else
            result = pattern.Exec(text, start, vector, vectorSize);
        if (result == kNoMatch)
            return 0;
        if (result < 0)
            return result;
        if (result == 0)
            result = vectorSize / 3;
        if (!wholeWord)
            return result;
        const auto matchStart = static_cast<size_t>(vector[0]);
        const auto matchEnd = static_cast<size_t>(vector[1]);
        const bool startClear =
            matchStart == 0 || !(isWordAt(matchStart - 1) && isWordAt(matchStart));
        const bool endClear =
            matchEnd >= length || matchEnd == 0 || !(isWordAt(matchEnd - 1) && isWordAt(matchEnd));
        if (startClear && endClear)
            return result;
        start = matchStart + 1;
        if (start >= length)
            return 0;
    }
}

} // namespace

int FindRegexMatch(const RegexPattern& pattern, std::string_view text, int start, int* vector,
                   int vectorSize, bool wholeWord) {
    if (start < 0)
        return 0;
    return FindMatchFrom(pattern, text, static_cast<size_t>(start), vector, vectorSize, wholeWord);
}

int FindRegexMatch(const RegexPattern& pattern, std::string_view text, size_t start,
                   std::ptrdiff_t* vector, int vectorSize, bool wholeWord) {
    return FindMatchFrom(pattern, text, start, vector, vectorSize, wholeWord);
}
