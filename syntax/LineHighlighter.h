#pragma once

#include "syntax/HighlighterLanguage.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// The colour classes of highlighted text; the view maps them to its colour settings.
enum class TextColour : uint8_t { Normal, Comment, Keyword, Number, String };

// A stretch of a line drawn in one colour, in byte columns of the line given.
struct ColourRun {
    int start = 0;
    int length = 0;
    TextColour colour = TextColour::Normal;

    bool operator==(const ColourRun&) const = default;
};

// What one line leaves open for the next. The two states never hold at once: inside a block
// comment only its end marker counts, inside a multi-line string only its delimiter.
struct HighlightState {
    bool inBlockComment = false;
    bool inMultilineString = false;

    // The colour that text at the start of the next line is drawn in.
    TextColour GetColour() const {
        if (inBlockComment)
            return TextColour::Comment;
        return inMultilineString ? TextColour::String : TextColour::Normal;
    }

    bool operator==(const HighlightState&) const = default;
};

// Fetches line i of whatever holds the text; the view must stay valid until the next call.
using LineFetcher = std::function<std::string_view(int lineIndex)>;

// Colours lines of text with a language's tokens. Nothing is cached between frames: the state at
// the first visible line is worked out from the lines above it each time, then carried down the
// visible lines. The state of a line is found by the very scan that colours it, so a line's
// colours do not depend on whether the lines above it are on screen or not.
class LineHighlighter {
public:
    // How far above the first visible line a comment or string may open and still be seen.
    static constexpr int kLookBackLines = 2000;

    // A null language colours everything as normal text.
    explicit LineHighlighter(const HighlighterLanguage* language) : m_language(language) {}

    // The state at the start of firstVisibleLine, from up to kLookBackLines lines above it; only
    // lines above firstVisibleLine are fetched.
    HighlightState GetStartState(int firstVisibleLine, const LineFetcher& getLine) const;

    // Replaces runs with the colours of one line (tabs already expanded) and moves the state on
    // to the end of the line. The runs cover the line without gaps and never touch each other
    // with the same colour.
    void ColourLine(std::string_view line, HighlightState& state,
                    std::vector<ColourRun>& runs) const;

    // Moves the state over one line without colouring it.
    void AdvanceState(std::string_view line, HighlightState& state) const;

private:
    const HighlighterLanguage* m_language;
};
