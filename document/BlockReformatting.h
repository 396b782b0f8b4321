#pragma once

#include "document/DocumentSelection.h"

#include <optional>
#include <string>
#include <string_view>

class Document;

// The commands that rework whole lines: indenting and unindenting the selected lines, commenting
// them out and back in with the line-comment marker of the document's language, and re-flowing a
// paragraph (or a run of comment lines) to lines of at most kLineWidth characters.
//
// Each command is one undo group (joining a group that is already open). The lines a selection
// affects are those from its first to its last line, except that a selection ending at column 0
// does not touch the line it ends on; outside column mode a caret or anchor standing beyond the
// end of its line counts as standing at the end.
class BlockReformatting {
public:
    explicit BlockReformatting(Document& document);

    // The widest line ReformatParagraph writes, in display cells (a character each, two for a wide
    // character of UTF-8), counting each tab of the indentation as one.
    static constexpr int kLineWidth = 79;

    // Shifts the selected lines right by one step: one tab, or tab-size spaces when "TabsAsSpaces"
    // is set. Empty lines stay empty. Only for a selection of lines (SelectionIsBlockOfLines);
    // the selection then covers the lines whole.
    void IndentBlock();
    // Takes one tab, or up to tab-size spaces, from the start of each selected line.
    void UnindentBlock();
    // Comments the selected lines (marker and a space at column 0, empty lines included), or,
    // when the first of them starts with the marker, uncomments those that do. Needs a selection
    // and a language with a line-comment marker.
    void ToggleComment();
    // Re-flows the selected lines, or without a selection the paragraph around the caret: the run
    // of comment lines, or of other non-blank lines, that holds the caret's line. Every line gets
    // the indentation of the paragraph's second line (its first when it has one line), and the
    // marker when that line is a comment. Words are kept; a word wider than a line is cut.
    void ReformatParagraph();

private:
    struct LineRange {
        int first = 0;
        int last = 0;
    };
    std::optional<LineRange> AffectedLines() const;
    std::optional<LineRange> ParagraphAroundCaret(std::string_view marker) const;
    // The marker of the document's language; empty when it has none.
    std::string CommentMarker() const;
    // Moves the caret and anchor with the text after a change of `delta` characters at the start
    // of line y (negative for characters removed).
    void ShiftPositionsOnLine(int y, int delta) const;
    bool OpenUndoGroup() const;
    void CloseUndoGroup(bool opened) const;

    Document& m_document;
    DocumentSelection m_selection;
};
