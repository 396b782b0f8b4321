/*
 * Compiles the find text once for each kind of file it may meet, and picks the pattern and
 * replacement by a file's encoding. For ASCII texts only the 8-bit pattern exists and serves every
 * file.
 */
#include "search/FilesPatterns.h"

#include "core/Charset.h"
#include "search/FileSearcher.h"

FilesPatterns::FilesPatterns(std::string_view findText, std::string_view replacement,
                             const SearchOptions& options)
    : m_main(MainEncoding(findText, replacement)), m_utf8Replacement(std::string(replacement)),
      m_eightBitReplacement(Utf8ToBytesExactly(replacement)) {
    if (!DependOnEncoding()) {
        m_eightBit = CompilePatternForFiles(findText, options, TextEncoding::EightBit);
        return;
    }
    m_utf8 = CompilePatternForFiles(findText, options, TextEncoding::Utf8);
    // When the text has no exact 8-bit form, the 8-bit pattern stays null, so 8-bit files get no
    // pattern and are passed over.
    if (const std::optional<std::string> bytes = Utf8ToBytesExactly(findText))
        m_eightBit = CompilePatternForFiles(*bytes, options, TextEncoding::EightBit);
}

const RegexPattern* FilesPatterns::Pattern(TextEncoding encoding) const {
    // Either the texts are ASCII, with only the 8-bit pattern built, or the file is 8-bit.
    if (!DependOnEncoding() || encoding == TextEncoding::EightBit)
        return m_eightBit.get();
    return m_utf8.get();
}

const std::optional<std::string>& FilesPatterns::Replacement(TextEncoding encoding) const {
    // ASCII texts are the same in both encodings, so the UTF-8 text serves both kinds of file.
    if (!DependOnEncoding() || encoding == TextEncoding::Utf8)
        return m_utf8Replacement;
    return m_eightBitReplacement;
}

TextEncoding FilesPatterns::MainEncoding(std::string_view findText, std::string_view replacement) {
    // For example, "cafe" and "x" give 8-bit, while "café" gives UTF-8.
    return IsAscii(findText) && IsAscii(replacement) ? TextEncoding::EightBit : TextEncoding::Utf8;
}

TextEncoding FilesPatterns::EncodingOf(std::string_view bytes) {
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::EightBit;
}
