/*
 * Turns the filter box's text into one anchored, case-blind regular expression per glob, and
 * accepts a name when any of them matches it.
 */
#include "search/FileNameFilters.h"

namespace {

constexpr std::string_view kSeparators = ":;, ";

} // namespace

std::string FileNameFilters::Translate(std::string_view glob) {
    std::string expression;
    // Each glob character becomes at most two characters.
    expression.reserve(glob.size() * 2);
    // For example, "*.c" becomes ".*\.c", while '?' and brackets pass through unchanged.
    for (const char c : glob) {
        if (c == '*')
            expression += ".*";
        else if (c == '.')
            expression += "\\.";
        else
            expression += c;
    }
    return expression;
}

bool FileNameFilters::Build(std::string_view text, std::string* warning, std::string* error) {
    m_filters.clear();
    if (text.empty())
        text = "*";
    size_t position = 0;
    while (position < text.size()) {
        // Runs of separators are skipped, so "*.c, *.h" gives the two globs "*.c" and "*.h", and
        // text made only of separators gives no filters at all.
        const size_t start = text.find_first_not_of(kSeparators, position);
        if (start == std::string_view::npos)
            break;
        size_t end = text.find_first_of(kSeparators, start);
        if (end == std::string_view::npos)
            end = text.size();
        position = end;
        const std::string_view glob = text.substr(start, end - start);
        if (glob.size() > kMaxGlob) {
            if (warning)
                *warning = "File name filter too long (1000 char limit)";
            // Stops reading the text but keeps the filters already built, so the search still runs
            // with them.
            break;
        }
        // Anchored at both ends: the whole name must be one of the glob's matches.
        auto filter = RegexPattern::Compile("\\A(?:" + Translate(glob) + ")\\z", true);
        if (!filter) {
            // Clears the globs that did compile, so a failed Build leaves no filter that Matches
            // could use.
            m_filters.clear();
            if (error)
                *error = "File name filter doesn't compile (glob was " + std::string(glob) + ")";
            return false;
        }
        m_filters.push_back(std::move(filter));
    }
    return true;
}

bool FileNameFilters::Matches(std::string_view name) const {
    for (const auto& filter : m_filters) {
        MatchVector vector{};
        // Any positive result means the filter matched, and the first filter to match settles the
        // answer.
        if (filter->Exec(name, 0, vector.data(), 3) > 0)
            return true;
    }
    return false;
}
