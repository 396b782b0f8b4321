/*
 * Turns the find bar's text and ticks into a compiled pattern, and builds replacement text from a
 * match. CompileSearchPattern escapes a literal text, asks RegexPattern to compile it and turns
 * any failure into one message line. ExpandReplacement reads the match's offset pairs, given as
 * int or ptrdiff_t, through one template.
 */
#include "search/SearchPattern.h"

#include <cstdio>

namespace {

// The characters that have a meaning of their own in a pattern outside brackets.
constexpr std::string_view kSpecialCharacters = "^[]()?{$.*+|\\";

// Example: "a.b*" gives "a\.b\*"; reserving twice the length covers a text in which every
// character is escaped.
std::string EscapeLiteral(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() * 2);
    for (char c : text) {
        if (kSpecialCharacters.find(c) != std::string_view::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

std::unique_ptr<RegexPattern> CompileSearchPattern(std::string_view text,
                                                   const SearchOptions& options,
                                                   std::string* message, TextEncoding encoding) {
    const std::string source = options.regex ? std::string(text) : EscapeLiteral(text);
    std::string reason;
    int offset = 0;
    // Case blindness is the opposite of the match-case tick.
    auto pattern = RegexPattern::Compile(encoding, source, !options.matchCase, &reason, &offset);
    if (!pattern && message) {
        // A reason too long for the 512-byte buffer is cut short by snprintf.
        char line[512];
        std::snprintf(line, sizeof line, "Regular expression compilation failed at offset %d: %s",
                      offset, reason.c_str());
        *message = line;
    }
    return pattern;
}

namespace {

template <class Offset>
std::string Expand(std::string_view replacement, std::string_view subject, const Offset* vector,
                   int pairs, std::string* error) {
    std::string result;
    result.reserve(replacement.size());
    for (size_t i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        // A backslash that ends the replacement is kept as it is.
        if (c != '\\' || i + 1 == replacement.size()) {
            result += c;
            continue;
        }
        const char next = replacement[i + 1];
        if (next == '\\') {
            result += '\\';
            ++i;
            continue;
        }
        // The backslash is written alone and the next character is copied on the following pass,
        // so "\n" stays "\n".
        if (!IsDigit(next)) {
            result += '\\';
            continue;
        }
        // All the digits belong to the number; one that cannot be a group of this pattern (however
        // many digits it has) is reported and left out, never used as an index.
        size_t end = i + 1;
        while (end < replacement.size() && IsDigit(replacement[end]))
            ++end;
        const std::string_view digits = replacement.substr(i + 1, end - i - 1);
        // At most nine digits always fit a long, so stol cannot overflow; a longer number is out
        // of range at once, as is any group not below pairs.
        bool inRange = digits.size() <= 9;
        long group = inRange ? std::stol(std::string(digits)) : 0;
        inRange = inRange && group < pairs;
        if (!inRange) {
            if (error && error->empty()) {
                *error = "Regular expression didn't capture enough substrings for \\" +
                         std::string(digits) + " to be valid";
            }
        } else {
            // Group N's pair sits at 2N and 2N+1. Example: replacement "\1-\0", subject "ab",
            // vector {0,2,1,2} and pairs 2 give "b-ab". A pair with a negative start, an empty
            // span or an end past the subject adds nothing.
            const Offset start = vector[2 * group];
            const Offset stop = vector[2 * group + 1];
            if (start >= 0 && stop > start && static_cast<size_t>(stop) <= subject.size()) {
                result.append(
                    subject.substr(static_cast<size_t>(start), static_cast<size_t>(stop - start)));
            }
        }
        // Moves i to the last digit, so the loop's ++i carries on after the number.
        i = end - 1;
    }
    return result;
}

} // namespace

std::string ExpandReplacement(std::string_view replacement, std::string_view subject,
                              const int* vector, int pairs, std::string* error) {
    return Expand(replacement, subject, vector, pairs, error);
}

std::string ExpandReplacement(std::string_view replacement, std::string_view subject,
                              const std::ptrdiff_t* vector, int pairs, std::string* error) {
    return Expand(replacement, subject, vector, pairs, error);
}
