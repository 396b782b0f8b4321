#pragma once

#include "syntax/FilenamePattern.h"
#include "syntax/HighlighterToken.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One language as its syntax file describes it: its name, the file names it claims, its
// comment and string markers, its keywords and its own values of some settings. Filled by
// SyntaxFileLoader; read by the highlighter, the settings store and the settings view.
class HighlighterLanguage {
public:
    HighlighterLanguage() { RebuildStartFlags(); }

    const std::string& GetName() const { return m_name; }
    void SetName(std::string_view name) { m_name = name; }

    void AddFilenamePattern(FilenamePattern pattern) { m_patterns.push_back(std::move(pattern)); }
    const std::vector<FilenamePattern>& GetFilenamePatterns() const { return m_patterns; }

    // Keywords are kept per first byte in the order they were added; the first that fits wins.
    void AddKeyword(std::string_view keyword);

    // Markers: an empty text removes the marker. Kinds other than the four markers are ignored.
    void SetMarker(TokenKind kind, std::string_view text);
    const std::optional<HighlighterToken>& GetMarker(TokenKind kind) const;

    // A setting's value for this language, stored under the setting name, ".", the language
    // name (as the name was when the line was read). Values stay text; the settings store reads
    // them with the item type of the global setting.
    void SetPreference(std::string_view joinedKey, std::string_view value);
    const std::string* FindPreference(std::string_view joinedKey) const;
    const std::vector<std::pair<std::string, std::string>>& GetPreferences() const {
        return m_preferences;
    }

    // True when one of the file-name patterns matches the whole name (no folder part). A
    // failure inside the matcher is reported and counts as no match.
    bool DoesPatternMatchFilename(std::string_view fileName) const;

    // The token that starts at pos of a tab-expanded line, if any. Markers are found anywhere;
    // numbers, strings and keywords only at the start of the line or after a separator.
    std::optional<TokenMatch> GetTokenAt(std::string_view line, size_t pos) const {
        if (pos >= line.size())
            return std::nullopt;
        if (CanStartMarker(static_cast<unsigned char>(line[pos]))) {
            if (const std::optional<TokenMatch> marker = GetMarkerAt(line, pos))
                return marker;
        }
        if (pos > 0 && !IsSeparator(static_cast<unsigned char>(line[pos - 1])))
            return std::nullopt;
        return GetWordTokenAt(line, pos);
    }

    // The block-comment effect of a line found by plain substring searches: +1 when it leaves a
    // comment open, -1 when it closes one, 0 when it has none or no markers are defined.
    int GetBlockCommentChange(std::string_view text) const;

    // True when the line holds an odd number of multi-line string delimiters before its first
    // line-comment marker.
    bool TogglesMultilineString(std::string_view text) const;

    // Space, tab, the punctuation "<>()[]{}-=+*&%!|,;:" and NUL end a word. Tab counts so that a
    // stored line (tabs not yet expanded) scans the same as the drawn one.
    static bool IsSeparator(unsigned char c) { return kSeparators[c]; }

    // Cheap first tests of the highlighter's inner loop, one table lookup per byte: whether a
    // marker can start with c, and whether a number, string or keyword can.
    static constexpr uint8_t kMayStartMarker = 1;
    static constexpr uint8_t kMayStartWord = 2;
    uint8_t GetStartFlags(unsigned char c) const { return m_startFlags[c]; }
    bool CanStartMarker(unsigned char c) const { return (m_startFlags[c] & kMayStartMarker) != 0; }

    // The first marker, in the order line comment, block start, block end, multi-line string,
    // whose text starts at pos.
    std::optional<TokenMatch> GetMarkerAt(std::string_view line, size_t pos) const;

    // Numbers, strings and keywords at pos, which must be at a word start.
    std::optional<TokenMatch> GetWordTokenAt(std::string_view line, size_t pos) const;

    // Does this marker (if the language has it) start at pos?
    bool MarkerStartsAt(TokenKind kind, std::string_view line, size_t pos) const;

private:
    static const std::array<bool, 256> kSeparators;

    void RebuildStartFlags();

    std::string m_name = "Unknown";
    std::vector<FilenamePattern> m_patterns;
    std::array<std::vector<HighlighterToken>, 256> m_keywords;
    // Indexed by TokenKind 0..2 and 6 (3..5 stay empty).
    std::array<std::optional<HighlighterToken>, 7> m_markers;
    std::array<uint8_t, 256> m_startFlags{};
    std::vector<std::pair<std::string, std::string>> m_preferences;
};
