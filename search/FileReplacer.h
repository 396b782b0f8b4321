#pragma once

#include "document/RegexPattern.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

// Replaces every match of a pattern in one file's bytes. Bytes outside the matches are passed on
// unchanged, whatever they are (line breaks of any kind, NULs, bytes that are no character), and
// matches are found as a search in the file finds them (see FileSearcher). Backslash references
// in the replacement ("\1") are always expanded.
class FileReplacer {
public:
    using Output = std::function<bool(std::string_view)>;

    FileReplacer(const RegexPattern& pattern, bool wholeWord, std::string replacement)
        : m_pattern(pattern), m_wholeWord(wholeWord), m_replacement(std::move(replacement)) {}

    // Writes the new bytes to `output` and returns the number of replacements. -1 when the
    // output refused a write, when `stop` was set, or on a matching error (Error() says which);
    // the output is then incomplete.
    int ReplaceAll(std::string_view bytes, const Output& output,
                   const std::atomic<bool>* stop = nullptr);

    // Why the last ReplaceAll failed; empty when it did not.
    const std::string& Error() const { return m_error; }

private:
    const RegexPattern& m_pattern;
    bool m_wholeWord;
    std::string m_replacement;
    std::string m_error;
};
