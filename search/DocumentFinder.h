#pragma once

#include "document/RegexPattern.h"
#include "document/UndoHistory.h"
#include "search/SearchPattern.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Document;

// Find next, replace and replace all in one document with the text and ticks of the find bar. A
// match found is selected with the caret at its end. The pattern is compiled afresh for every
// call, so the finder holds no pattern; it remembers only where it last found an empty match, so
// that the next search from there starts one character further on instead of finding the same
// empty match again.
//
// Searches go line by line: a match never spans a line break, while a replacement may hold
// line breaks.
class DocumentFinder {
public:
    // Where the messages go: "Search wrapped", "No match found", "%d replacements made", a pattern
    // that does not compile (as a message), a bad back reference (as an error).
    using Reporter = std::function<void(std::string_view text, bool error)>;

    explicit DocumentFinder(Reporter report);

    // Searches from the selection (its start backwards, its end forwards) or the caret, wrapping
    // once at the end or start of the document. Backwards when options.backwards differs from
    // reverse. The pattern's match count when found; 0 when nothing matches (the caret goes back
    // to where the search started); -1 when the pattern does not compile (nothing moves).
    int FindNext(Document& document, std::string_view findText, const SearchOptions& options,
                 bool reverse);

    // When the selection (or the empty match the caret stands on) is exactly a match, replaces it
    // as one undo step and selects the next match; otherwise only selects the next match. True
    // when something was replaced.
    bool Replace(Document& document, std::string_view findText, std::string_view replacement,
                 const SearchOptions& options);

    // Replaces every match from the start of the document as one undo group and puts the caret
    // back. Replacements are not searched again: the search goes on after each inserted text, and
    // after an empty match one character of the original text further on. The number of
    // replacements, or -1 when the pattern does not compile (nothing is changed).
    int ReplaceAll(Document& document, std::string_view findText, std::string_view replacement,
                   const SearchOptions& options);

private:
    struct Match {
        TextPosition start;
        TextPosition end;
        MatchVector vector{};
        int count = 0;
        bool IsEmpty() const { return start == end; }
    };

    std::unique_ptr<RegexPattern> Compile(const Document& document, std::string_view findText,
                                          const SearchOptions& options) const;
    static std::optional<Match> Search(const Document& document, const RegexPattern& pattern,
                                       TextPosition from, bool backwards, bool wholeWord);
    // The match that covers exactly start to end (on one line), if there is one.
    static std::optional<Match> MatchExactly(const Document& document, const RegexPattern& pattern,
                                             TextPosition start, TextPosition end, bool wholeWord);
    // One character on: the next column, or the start of the next line; none at the very end.
    static std::optional<TextPosition> StepOn(const Document& document, TextPosition position);
    // The replacement, with its back references expanded over the matched line when the find
    // text is a regular expression; *error gets the first bad reference.
    static std::string ReplacementFor(const Document& document, const Match& match,
                                      std::string_view replacement, const SearchOptions& options,
                                      std::string* error);
    // Replace all line by line, when no replacement holds a line break: each line with matches is
    // built once, from the matches one after the other as the document's edits would find them,
    // and all the lines change in one step (one undo record). The number of replacements; none
    // when a replacement would break a line, and the document is then unchanged.
    static std::optional<int> ReplaceAllInLines(Document& document, const RegexPattern& pattern,
                                                std::string_view replacement,
                                                const SearchOptions& options, std::string* error);
    void Select(Document& document, const Match& match);
    bool IsEmptyMatchAt(const Document& document, TextPosition position) const;
    void RememberEmptyMatch(const Document& document, TextPosition position);

    Reporter m_report;
    const Document* m_emptyMatchDocument = nullptr;
    TextPosition m_emptyMatch;
};
