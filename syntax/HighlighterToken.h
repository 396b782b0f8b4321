#pragma once

#include <string>

// The kinds of text a language recognises. The numbers are stable: they name the colouring
// cases and must not be reordered.
enum class TokenKind : int {
    LineComment = 0,
    BlockCommentStart = 1,
    BlockCommentEnd = 2,
    Keyword = 3,
    Number = 4,
    String = 5,
    MultilineString = 6,
};

// One marker or keyword of a language, exactly as its syntax file spells it.
struct HighlighterToken {
    std::string text;
    TokenKind kind = TokenKind::Keyword;

    int Length() const { return static_cast<int>(text.size()); }
};

// What was found at a position of a line: markers and keywords report their own length, numbers
// and strings the length they run to in that line.
struct TokenMatch {
    TokenKind kind = TokenKind::Keyword;
    int length = 0;
};
