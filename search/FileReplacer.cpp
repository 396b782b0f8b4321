/*
 * Writes a file's bytes to the output as unchanged stretches alternating with expanded
 * replacements. It takes matches from a FileSearcher over the same bytes; copied marks how far the
 * original bytes have been written.
 */
#include "search/FileReplacer.h"

#include "search/FileSearcher.h"
#include "search/SearchPattern.h"

int FileReplacer::ReplaceAll(std::string_view bytes, const Output& output,
                             const std::atomic<bool>* stop) {
    m_error.clear();
    FileSearcher searcher(m_pattern, m_wholeWord, bytes);
    size_t copied = 0;
    int replacements = 0;
    while (searcher.FindMatch()) {
        // Checked once per match, so a file with no matches runs to the end.
        if (stop && stop->load(std::memory_order_relaxed)) {
            m_error = "stopped";
            return -1;
        }
        const auto start = static_cast<size_t>(searcher.MatchStart());
        const std::string expanded =
            ExpandReplacement(m_replacement, bytes, searcher.Vector().data(), searcher.Pairs());
        // For bytes "a1b" and a match at 1 to 2, "a" is written and then the replacement.
        if (!output(bytes.substr(copied, start - copied)) || !output(expanded)) {
            m_error = "write failed";
            return -1;
        }
        // After an empty match, copied stays at its start, so no original byte is dropped.
        copied = static_cast<size_t>(searcher.MatchEnd());
        ++replacements;
    }
    // FindMatch returns false both at the end and on an error, and only Error() tells the two
    // apart.
    if (searcher.Error() != 0) {
        m_error = "regular expression matching error " + std::to_string(searcher.Error());
        return -1;
    }
    // The bytes after the last match, or the whole file when nothing matched.
    if (!output(bytes.substr(copied))) {
        m_error = "write failed";
        return -1;
    }
    return replacements;
}
