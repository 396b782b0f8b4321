/*
 * Compiles the filename patterns of syntax files with PCRE2 and matches whole names against them.
 * Translate rewrites a pattern into an anchored expression, and Compile keeps that text together
 * with the compiled code, which it then owns. Match runs the code with one shared match context,
 * whose match limit bounds backtracking.
 */
#include "syntax/FilenamePattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

// A pattern that backtracks without end over a long name gives up with an error instead of
// stalling the editor each time a file is opened.
constexpr uint32_t kMatchLimit = 100000;

struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

struct MatchContextDeleter {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

// Created on the first call and kept for the rest of the program; if creation fails, the null
// context makes pcre2_match use its default limits.
pcre2_match_context* LimitedMatchContext() {
    static const std::unique_ptr<pcre2_match_context, MatchContextDeleter> context = [] {
        std::unique_ptr<pcre2_match_context, MatchContextDeleter> created(
            pcre2_match_context_create(nullptr));
        if (created)
            pcre2_set_match_limit(created.get(), kMatchLimit);
        return created;
    }();
    return context.get();
}

} // namespace

void FilenamePattern::CodeDeleter::operator()(pcre2_real_code_8* code) const {
    pcre2_code_free(code);
}

FilenamePattern::FilenamePattern(std::string translated, pcre2_real_code_8* code)
    : m_translated(std::move(translated)), m_code(code) {}

// Only '.' and '*' are rewritten, so "?" or "[ch]" keep their expression meaning: "file?.txt"
// gives "^file?\.txt$".
std::string FilenamePattern::Translate(std::string_view pattern) {
    std::string result = "^";
    for (const char c : pattern) {
        if (c == '.')
            result += "\\.";
        else if (c == '*')
            result += ".*";
        else
            result += c;
    }
    result += '$';
    return result;
}

std::optional<FilenamePattern> FilenamePattern::Compile(std::string_view pattern) {
    std::string translated = Translate(pattern);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // PCRE2_CASELESS makes matching ignore letter case. The error code and offset are not passed
    // on; a failed compile just gives nothing.
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(),
                      PCRE2_CASELESS, &errorCode, &errorOffset, nullptr);
    if (code == nullptr)
        return std::nullopt;
    return FilenamePattern(std::move(translated), code);
}

int FilenamePattern::Match(std::string_view fileName) const {
    // One offset pair is enough, since only whether the name matches is used. A match gives a
    // non-negative result, and errors such as reaching the match limit come back as negative
    // codes.
    const std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create(1, nullptr));
    if (!data)
        return PCRE2_ERROR_NOMEMORY;
    const int result = pcre2_match(m_code.get(), reinterpret_cast<PCRE2_SPTR>(fileName.data()),
                                   fileName.size(), 0, 0, data.get(), LimitedMatchContext());
    return result == PCRE2_ERROR_NOMATCH ? -1 : result;
}
