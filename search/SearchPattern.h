#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/TextEncoding.h"
#include "document/RegexPattern.h"

// The ticks of the find bar that decide what a search text means.
struct SearchOptions {
    bool matchCase = false;
    bool wholeWord = false;
    bool backwards = false;
    bool regex = false;
    bool openFilesOnly = false;
};

// Compiles the text typed into the find box. Without `regex` every character that is special to
// the regular-expression syntax is escaped first, so "a.b" finds only "a.b". Null when the
// pattern does not compile; *message is then the one line to show the user (the library's reason
// and the offset). In a UTF-8 document the pattern matches characters (and letters of any script
// case-blind).
std::unique_ptr<RegexPattern> CompileSearchPattern(std::string_view text,
                                                   const SearchOptions& options,
                                                   std::string* message,
                                                   TextEncoding encoding = TextEncoding::EightBit);

// Builds the text that replaces one match. "\\" gives a backslash, "\N" the text of group N (0 is
// the whole match; a group that took no part gives nothing), a backslash before anything else is
// kept. `vector` holds `pairs` start/end pairs into `subject` as the matcher filled them. A
// reference to a group the pattern does not have inserts nothing and sets *error (the first such
// message) when error is given.
std::string ExpandReplacement(std::string_view replacement, std::string_view subject,
                              const int* vector, int pairs, std::string* error = nullptr);
std::string ExpandReplacement(std::string_view replacement, std::string_view subject,
                              const std::ptrdiff_t* vector, int pairs,
                              std::string* error = nullptr);
