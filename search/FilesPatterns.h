#pragma once

#include "core/TextEncoding.h"
#include "document/RegexPattern.h"
#include "search/SearchPattern.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The find text and the replacement of a search in files, ready for either kind of file. A file
// whose bytes are valid UTF-8 is searched as UTF-8 (characters; letters of any script match
// case-blind), any other as 8-bit, as the find bar searches a document of that encoding. The typed
// texts are UTF-8; for an 8-bit file they are converted exactly to the 8-bit set. When the set
// lacks a character of the find text, such files cannot hold it and are passed over; when it lacks
// one of the replacement, such files are left alone (the replacement for them is none).
//
// Texts of ASCII alone mean the same in both kinds of file: they are compiled once, as 8-bit, and
// no file needs to be looked at for its encoding. Each thread needs patterns of its own (a
// compiled pattern keeps its match data).
class FilesPatterns {
public:
    FilesPatterns(std::string_view findText, std::string_view replacement,
                  const SearchOptions& options);

    // The encoding the find text is compiled for first, whose compile errors the user sees: UTF-8
    // when either text goes beyond ASCII.
    static TextEncoding MainEncoding(std::string_view findText, std::string_view replacement);

    // False when the find text does not compile for the main encoding.
    bool Compiled() const { return Pattern(m_main) != nullptr; }
    // Whether the patterns or replacements differ by encoding, so that each file's must be known.
    bool DependOnEncoding() const { return m_main == TextEncoding::Utf8; }

    // The pattern for a file of that encoding; null when such a file cannot match.
    const RegexPattern* Pattern(TextEncoding encoding) const;
    // The replacement for a file of that encoding; none when that encoding cannot hold it.
    const std::optional<std::string>& Replacement(TextEncoding encoding) const;

    // How a file's bytes are read: UTF-8 when they are valid UTF-8, else 8-bit.
    static TextEncoding EncodingOf(std::string_view bytes);

private:
    TextEncoding m_main;
    std::unique_ptr<RegexPattern> m_utf8;
    std::unique_ptr<RegexPattern> m_eightBit;
    std::optional<std::string> m_utf8Replacement;
    std::optional<std::string> m_eightBitReplacement;
};
