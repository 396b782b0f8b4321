/*
 * Holds one language of the highlighter: keywords grouped by first byte, the comment and string
 * markers, preferences and filename patterns. It answers the tokenizer's questions about a line.
 * m_startFlags tells, for each byte, whether a word token or a marker may start there; AddKeyword
 * adds to it, and SetMarker rebuilds it from the keyword buckets and the markers. The scanning
 * methods look at one line: the token at a position, the block comment state a line leaves behind,
 * and whether a line toggles a multiline string.
 */
#include "syntax/HighlighterLanguage.h"

#include "core/ErrorReport.h"
#include "core/StringHelpers.h"

#include <algorithm>

namespace {

// These are the bytes that end a keyword: blanks, brackets and operator characters, plus NUL. '.',
// '_' and quotes are not among them, so a dot does not end "if" in "if.x".
constexpr std::array<bool, 256> MakeSeparators() {
    std::array<bool, 256> table{};
    for (const char c : std::string_view(" \t<>()[]{}-=+*&%!|,;:"))
        table[static_cast<unsigned char>(c)] = true;
    table[0] = true;
    return table;
}

// Hex digits, x and '.' all continue a number, so "0x1F" and "3.14" are each one token, and so is
// "12abc", since a to c are hex letters.
bool IsNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'x' ||
           c == 'X' || c == '.';
}

// GetMarkerAt tries the markers in this order, so of two markers that start at one position the
// earlier kind wins.
constexpr TokenKind kMarkerKinds[] = {TokenKind::LineComment, TokenKind::BlockCommentStart,
                                      TokenKind::BlockCommentEnd, TokenKind::MultilineString};

bool IsMarkerKind(TokenKind kind) {
    for (const TokenKind marker : kMarkerKinds) {
        if (marker == kind)
            return true;
    }
    return false;
}

} // namespace

const std::array<bool, 256> HighlighterLanguage::kSeparators = MakeSeparators();

void HighlighterLanguage::AddKeyword(std::string_view keyword) {
    if (keyword.empty())
        return;
    // Buckets by the first byte read as unsigned, so bytes above 127 use slots 128..255. The flag
    // is only added here, because a keyword never leaves its bucket.
    m_keywords[static_cast<unsigned char>(keyword[0])].push_back(
        HighlighterToken{std::string(keyword), TokenKind::Keyword});
    m_startFlags[static_cast<unsigned char>(keyword[0])] |= kMayStartWord;
}

void HighlighterLanguage::SetMarker(TokenKind kind, std::string_view text) {
    if (!IsMarkerKind(kind))
        return;
    auto& marker = m_markers[static_cast<int>(kind)];
    // An empty text removes the marker, so every stored marker has a first character for
    // RebuildStartFlags to flag.
    if (text.empty())
        marker.reset();
    else
        marker = HighlighterToken{std::string(text), kind};
    RebuildStartFlags();
}

const std::optional<HighlighterToken>& HighlighterLanguage::GetMarker(TokenKind kind) const {
    return m_markers[static_cast<int>(kind)];
}

void HighlighterLanguage::RebuildStartFlags() {
    for (int c = 0; c < 256; ++c) {
        // Digits and quotes can always start a word token (a number or a string); other bytes only
        // when some keyword begins with them. The flags are set from scratch, so a byte whose
        // marker was removed loses kMayStartMarker.
        const bool word = (c >= '0' && c <= '9') || c == '"' || c == '\'' || !m_keywords[c].empty();
        m_startFlags[c] = word ? kMayStartWord : 0;
    }
    for (const TokenKind kind : kMarkerKinds) {
        if (const auto& marker = m_markers[static_cast<int>(kind)])
            m_startFlags[static_cast<unsigned char>(marker->text[0])] |= kMayStartMarker;
    }
}

void HighlighterLanguage::SetPreference(std::string_view joinedKey, std::string_view value) {
    // Keys are compared without regard to case. Setting an existing key replaces its value in
    // place and keeps its position.
    for (auto& [key, text] : m_preferences) {
        if (EqualsNoCase(key, joinedKey)) {
            text = value;
            return;
        }
    }
    m_preferences.emplace_back(std::string(joinedKey), std::string(value));
}

// The returned pointer points into m_preferences and stays valid only until a later SetPreference
// appends to it.
const std::string* HighlighterLanguage::FindPreference(std::string_view joinedKey) const {
    for (const auto& [key, text] : m_preferences) {
        if (EqualsNoCase(key, joinedKey))
            return &text;
    }
    return nullptr;
}

bool HighlighterLanguage::DoesPatternMatchFilename(std::string_view fileName) const {
    for (const FilenamePattern& pattern : m_patterns) {
        // One matching pattern is enough. A result other than "no match" is warned about, and the
        // next pattern is still tried.
        const int result = pattern.Match(fileName);
        if (result >= 0)
            return true;
        WarningCheck(result == -1,
                     "HighlighterLanguage::DoesPatternMatchFilename regular expression matching "
                     "error %d\n",
                     result);
    }
    return false;
}

bool HighlighterLanguage::MarkerStartsAt(TokenKind kind, std::string_view line, size_t pos) const {
    const auto& marker = m_markers[static_cast<int>(kind)];
    return marker && line.substr(pos).starts_with(marker->text);
}

std::optional<TokenMatch> HighlighterLanguage::GetMarkerAt(std::string_view line,
                                                           size_t pos) const {
    for (const TokenKind kind : kMarkerKinds) {
        if (MarkerStartsAt(kind, line, pos))
            return TokenMatch{kind, m_markers[static_cast<int>(kind)]->Length()};
    }
    return std::nullopt;
}

std::optional<TokenMatch> HighlighterLanguage::GetWordTokenAt(std::string_view line,
                                                              size_t pos) const {
    // pos must lie inside line. Example: "0x1Fz" at 0 gives a number of length 4.
    const char first = line[pos];
    if (first >= '0' && first <= '9') {
        size_t end = pos + 1;
        while (end < line.size() && IsNumberCharacter(line[end]))
            ++end;
        return TokenMatch{TokenKind::Number, static_cast<int>(end - pos)};
    }
    if (first == '"' || first == '\'') {
        // No escapes: the string ends at the next quote of its kind, or with the line.
        const size_t close = line.find(first, pos + 1);
        const size_t end = close == std::string_view::npos ? line.size() : close + 1;
        return TokenMatch{TokenKind::String, static_cast<int>(end - pos)};
    }
    const std::string_view rest = line.substr(pos);
    for (const HighlighterToken& keyword : m_keywords[static_cast<unsigned char>(first)]) {
        if (!rest.starts_with(keyword.text))
            continue;
        const size_t after = keyword.text.size();
        // A keyword counts only when a separator or the end of the line follows it: "if(" gives
        // "if", while "ifx" gives nothing. The first such keyword in the bucket wins.
        if (after == rest.size() || IsSeparator(static_cast<unsigned char>(rest[after])))
            return TokenMatch{TokenKind::Keyword, keyword.Length()};
    }
    return std::nullopt;
}

int HighlighterLanguage::GetBlockCommentChange(std::string_view text) const {
    const auto& start = GetMarker(TokenKind::BlockCommentStart);
    const auto& end = GetMarker(TokenKind::BlockCommentEnd);
    if (!start || !end)
        return 0;
    // A start at or after the first line-comment marker is ignored; an end there still counts.
    size_t lineComment = std::string_view::npos;
    if (const auto& marker = GetMarker(TokenKind::LineComment))
        lineComment = text.find(marker->text);
    int result = 0;
    size_t position = 0;
    for (;;) {
        size_t nextStart = text.find(start->text, position);
        if (nextStart != std::string_view::npos && nextStart >= lineComment)
            nextStart = std::string_view::npos;
        const size_t nextEnd = text.find(end->text, position);
        if (nextStart == nextEnd)
            return result; // neither found, or both at one place
        // The later of the two decides; a missing one (npos) is never the later.
        const bool startIsLater = nextEnd == std::string_view::npos ||
                                  (nextStart != std::string_view::npos && nextStart > nextEnd);
        if (startIsLater) {
            result = 1;
            position = nextStart + start->text.size();
        } else {
            result = -1;
            position = nextEnd + end->text.size();
        }
    }
}

bool HighlighterLanguage::TogglesMultilineString(std::string_view text) const {
    const auto& delimiter = GetMarker(TokenKind::MultilineString);
    if (!delimiter)
        return false;
    size_t limit = text.size();
    if (const auto& marker = GetMarker(TokenKind::LineComment))
        limit = std::min(limit, text.find(marker->text));
    // Delimiters at or after the first line-comment marker are not counted, and an odd count flips
    // the string state. With delimiter """, the line """a""" """ counts 3 and gives true. The
    // search resumes after each delimiter, so matches never overlap: """" counts 1.
    int count = 0;
    for (size_t at = text.find(delimiter->text); at != std::string_view::npos && at < limit;
         at = text.find(delimiter->text, at + delimiter->text.size()))
        ++count;
    return count % 2 == 1;
}
