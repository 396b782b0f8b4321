#include "search/FileSearcher.h"

#include <algorithm>
#include <climits>
#include <cstring>

FileSearcher::FileSearcher(const RegexPattern& pattern, bool wholeWord, std::string_view bytes,
                           size_t from)
    : m_pattern(pattern), m_wholeWord(wholeWord), m_bytes(bytes), m_offset(from),
      m_countedTo(from) {}

bool FileSearcher::FindMatch() {
    const size_t size = m_bytes.size();
    if (m_error != 0 || m_offset > size || size == 0)
        return false;
    size_t start = m_offset;
    // A plain text is looked for with the library's byte search first: most files do not hold
    // it, and those are passed over without running the matcher at all.
    if (const LiteralFinder* finder = m_pattern.Finder()) {
        const size_t found = finder->Find(m_bytes, static_cast<size_t>(start));
        if (found == LiteralFinder::npos) {
            m_offset = size + 1;
            return false;
        }
        start = found;
    }
    const int result =
        FindRegexMatch(m_pattern, m_bytes, start, m_vector.data(), m_vector.size(), m_wholeWord);
    if (result <= 0) {
        m_error = result;
        m_offset = size + 1;
        return false;
    }
    m_pairs = result;
    m_offset = MatchEnd() > MatchStart() ? MatchEnd() : MatchEnd() + 1;
    ++m_matchCount;
    return true;
}

size_t FileSearcher::LastBytePosition() const {
    return MatchEnd() > MatchStart() ? MatchEnd() - 1 : MatchStart();
}

int FileSearcher::LineNumber() {
    const size_t position = LastBytePosition();
    if (position > m_countedTo) {
        m_newlines += std::count(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_countedTo),
                                 m_bytes.begin() + static_cast<std::ptrdiff_t>(position), '\n');
        m_countedTo = position;
    }
    return static_cast<int>(std::min<int64_t>(m_newlines + 1, INT_MAX));
}

std::string_view FileSearcher::LineText() const {
    const size_t position = LastBytePosition();
    const size_t before =
        position == 0 ? std::string_view::npos : m_bytes.rfind('\n', position - 1);
    const size_t start = before == std::string_view::npos ? 0 : before + 1;
    size_t end = m_bytes.find('\n', std::min(position, m_bytes.size()));
    if (end == std::string_view::npos)
        end = m_bytes.size();
    if (end > start && m_bytes[end - 1] == '\r')
        --end;
    return m_bytes.substr(start, std::min(end - start, kMaxLineText));
}

bool PatternMayMatchNul(std::string_view text, bool regex) {
    if (text.find('\0') != std::string_view::npos)
        return true;
    if (!regex)
        return false;
    // Each escape naming the NUL byte, as PCRE2 spells them.
    static const auto nulEscape = RegexPattern::Compile(
        R"(\\(?:0(?![0-7]*[1-7])|x0*(?![0-9a-fA-F])|x\{0+\}|o\{0+\}|c@))", false);
    MatchVector vector{};
    for (int start = 0; start < static_cast<int>(text.size());) {
        if (nulEscape->Exec(text, start, vector.data(), 3) <= 0)
            return false;
        // An escape preceded by an odd number of backslashes is itself escaped.
        int backslashes = 0;
        for (int i = vector[0] - 1; i >= 0 && text[i] == '\\'; --i)
            ++backslashes;
        if (backslashes % 2 == 0)
            return true;
        start = vector[0] + 1;
    }
    return false;
}

std::unique_ptr<RegexPattern>
CompilePatternForFiles(std::string_view text, const SearchOptions& options, TextEncoding encoding) {
    // A text that cannot take the prefix (one that starts with its own settings) is used as it is.
    if (options.regex && text.find_first_of("^$") != std::string_view::npos) {
        if (auto pattern = CompileSearchPattern("(*ANYCRLF)(?m)" + std::string(text), options,
                                                nullptr, encoding))
            return pattern;
    }
    return CompileSearchPattern(text, options, nullptr, encoding);
}
