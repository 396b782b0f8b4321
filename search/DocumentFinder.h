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
    ~DocumentFinder();

    // Searches from the selection (its start backwards, its end forwards) or the caret, wrapping
    // once at the end or start of the document. Backwards when options.backwards differs from
    // reverse. The pattern's match count when found; 0 when nothing matches (the caret goes back
    // to where the search started); -1 when the pattern does not compile (nothing moves).
    int FindNext(Document& document, std::string_view findText, const SearchOptions& options,
                 bool reverse);

    // The same search in pieces, so that a long one leaves the frame loop running: StartFind
    // compiles the pattern and notes where the search starts (false, with the message, when it
    // does not compile); each ContinueFind searches on for about `seconds` and says how it stands.
    // Nothing moves until the search ends. An edit to the document or a move of its caret
    // cancels the search ("Search cancelled: ..."), as does a search in another document.
    enum class FindState { Running, Found, NotFound, Cancelled };
    bool StartFind(Document& document, std::string_view findText, const SearchOptions& options,
                   bool reverse);
    FindState ContinueFind(Document& document, double seconds);
    // Gives up the running search, leaving the caret and selection as they are.
    void StopFind();
    bool IsFinding() const { return m_pending != nullptr; }
    // The match count of the last search that found something.
    int FoundCount() const { return m_foundCount; }
    // The document the running search is in; null when none runs.
    const Document* FindingIn() const;
    // How much of the document the running search has looked at, 0 to 1.
    double FindProgress() const;
    // The most lines one piece of a search covers; 0 (the default) fits the pieces to the time
    // given. Tests cut a search into many small pieces with it.
    void SetPieceLines(int lines) { m_pieceLines = lines; }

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

    // The search StartFind began: the pattern, where it started, the stretch of lines it is
    // going through (to the end or start of the document, then once more from the other edge
    // back to where it began) and where it goes on.
    struct PendingFind;
    FindState SearchPiece(Document& document, PendingFind& find, int pieceLines);
    FindState FinishFind(Document& document, std::optional<Match> match);
    void WrapFind(const Document& document, PendingFind& find);

    Reporter m_report;
    std::unique_ptr<PendingFind> m_pending;
    int m_pieceLines = 0;
    int m_foundCount = 0;
    const Document* m_emptyMatchDocument = nullptr;
    TextPosition m_emptyMatch;
};
