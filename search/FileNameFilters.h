#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/RegexPattern.h"

// The file-name filters of a search in a folder, built from the text of the filter box: globs
// separated by runs of ':', ';', ',' and spaces. In a glob '*' stands for any run of characters,
// '.' for itself, and everything else keeps its regular-expression meaning, so "[ch]" and "?"
// work as they do in a pattern. A name passes when one glob matches all of it, ignoring case.
class FileNameFilters {
public:
    static constexpr size_t kMaxGlob = 999;

    // Rebuilds the list. Empty text means "*". A glob longer than 999 characters ends the list
    // (the globs before it stay) and leaves *warning set. False with *error set when a glob does
    // not compile: the list is then empty and the search must not start.
    bool Build(std::string_view text, std::string* warning, std::string* error);
    bool Matches(std::string_view name) const;
    size_t Count() const { return m_filters.size(); }

    // The regular expression a glob stands for.
    static std::string Translate(std::string_view glob);

private:
    std::vector<std::unique_ptr<RegexPattern>> m_filters;
};
