#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct pcre2_real_code_8;

// One "FilenamePattern" of a syntax file, compiled: "*" stands for any run of characters, "."
// is literal, every other character keeps its regular-expression meaning, the whole name must
// match, and letter case is ignored.
class FilenamePattern {
public:
    // The regular expression a pattern stands for: "*.c" gives "^.*\.c$".
    static std::string Translate(std::string_view pattern);

    // Compiles a pattern; nothing when its translation is not a valid regular expression.
    static std::optional<FilenamePattern> Compile(std::string_view pattern);

    // Matches a whole file name (no folder part): 0 or more for a match, -1 (no match), or the
    // regular-expression library's negative error code.
    int Match(std::string_view fileName) const;

    const std::string& GetTranslated() const { return m_translated; }

private:
    struct CodeDeleter {
        void operator()(pcre2_real_code_8* code) const;
    };

    FilenamePattern(std::string translated, pcre2_real_code_8* code);

    std::string m_translated;
    std::unique_ptr<pcre2_real_code_8, CodeDeleter> m_code;
};
