/*
 * Moves the document's caret by character, word, line, line ends, document ends and pages, and
 * selects all, placing it through the selection's SetCursor, which clamps the position and starts,
 * extends or ends the selection. The caret state is the DocumentCursor reached through the
 * selection, and these moves read and write its anchor, desiredColumn, selectionActive and
 * columnMode fields directly. Sideways moves reset desiredColumn to -1. Vertical moves fill it
 * from the caret's display column when unset and map it back to a byte index on the new line. A
 * column caret moved without select carries its anchor along.
 */
#include "document/DocumentMovement.h"

#include "core/StringHelpers.h"
#include "document/Document.h"
#include "document/EditSettings.h"

#include <algorithm>

namespace {

// Only space and tab count; CursorHome uses this to find a line's first text.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

DocumentMovement::DocumentMovement(Document& document)
    : m_document(document), m_selection(document) {}

int DocumentMovement::StepLeft(int x, int y) const {
    return PreviousCharacterStart(m_document.GetLine(y), x, m_document.GetEncoding());
}

// Past the end this returns x + 1 (length 5, x 5 gives 6); SetCursor keeps that only in column
// mode and otherwise clamps it back to the line's length.
int DocumentMovement::StepRight(int x, int y) const {
    const std::string_view line = m_document.GetLine(y);
    // Virtual space (column mode) is stepped a column at a time.
    if (x >= static_cast<int>(line.size()))
        return x + 1;
    return NextCharacterStart(line, x, m_document.GetEncoding());
}

void DocumentMovement::MoveColumnCaret(int x) {
    DocumentCursor& cursor = Cursor();
    if (m_document.GetEncoding() == TextEncoding::EightBit) {
        // In eight-bit text the anchor shifts by the caret's own step: caret 4 to 3 takes the
        // anchor 7 to 6.
        cursor.anchorX += x - cursor.x;
    } else {
        // The anchor's line keeps to the caret's column, whatever its characters' lengths.
        const int tabSize = EditSettings::TabSize(m_document);
        cursor.anchorX = m_selection.ColumnToIndex(m_selection.VisualColumn(x, cursor.y, tabSize),
                                                   cursor.anchorY, tabSize);
    }
    // The selection is already active for a column caret, so select keeps the anchor just set
    // instead of re-anchoring at the old caret.
    m_selection.SetCursor(x, cursor.y, true);
}

bool DocumentMovement::CursorLeft(bool select) {
    DocumentCursor& cursor = Cursor();
    // -1 marks the desired column as unset, so the next Up or Down takes it from the caret's new
    // place.
    cursor.desiredColumn = -1;
    if (cursor.x > 0) {
        const int x = StepLeft(cursor.x, cursor.y);
        if (m_selection.IsColumnCaret() && !select)
            MoveColumnCaret(x);
        else
            m_selection.SetCursor(x, cursor.y, select);
        return true;
    }
    if (cursor.y > 0) {
        // kLineEnd is turned into the previous line's length by ClampPosition; false is returned
        // only at the document's start.
        m_selection.SetCursor(DocumentCursor::kLineEnd, cursor.y - 1, select);
        return true;
    }
    return false;
}

bool DocumentMovement::CursorRight(bool select) {
    DocumentCursor& cursor = Cursor();
    cursor.desiredColumn = -1;
    // In column mode Right never wraps to the next line; it walks on into virtual space.
    if (cursor.columnMode) {
        const int x = StepRight(cursor.x, cursor.y);
        if (m_selection.IsColumnCaret() && !select)
            MoveColumnCaret(x);
        else
            m_selection.SetCursor(x, cursor.y, select);
        return true;
    }
    if (cursor.x < m_document.LineLength(cursor.y)) {
        m_selection.SetCursor(StepRight(cursor.x, cursor.y), cursor.y, select);
        return true;
    }
    if (cursor.y < m_document.LineCount() - 1) {
        m_selection.SetCursor(0, cursor.y + 1, select);
        return true;
    }
    // At the document's end the caret stays, but the call still applies select, so a move without
    // it ends the selection.
    m_selection.SetCursor(cursor.x, cursor.y, select);
    return false;
}

void DocumentMovement::CursorVertical(int step, bool select) {
    DocumentCursor& cursor = Cursor();
    const bool movingCaret = m_selection.IsColumnCaret() && !select;
    const int caretAnchorLine = cursor.anchorY;
    // A column caret moves as a whole or not at all: at the first or last line it would
    // otherwise lose a line of its height with each key press.
    const int lastLine = m_document.LineCount() - 1;
    if (movingCaret && (std::min(cursor.y, caretAnchorLine) + step < 0 ||
                        std::max(cursor.y, caretAnchorLine) + step > lastLine))
        return;
    const int tabSize = EditSettings::TabSize(m_document);
    // Kept across successive Up and Down moves, so after a short line (where the index is clamped
    // to its end) a longer line gives the old column back.
    if (cursor.desiredColumn == -1)
        cursor.desiredColumn = m_selection.VisualColumn(cursor.x, cursor.y, tabSize);
    // The first call clamps the new line into the document; ColumnToIndex then reads the clamped
    // cursor.y, so the order matters.
    m_selection.SetCursor(cursor.x, cursor.y + step, select);
    m_selection.SetCursor(m_selection.ColumnToIndex(cursor.desiredColumn, cursor.y, tabSize),
                          cursor.y, select);
    if (!movingCaret)
        return;
    cursor.anchorY = std::clamp(caretAnchorLine + step, 0, lastLine);
    // In eight-bit text the anchor keeps its index; in UTF-8 it is recomputed so it stays under
    // the caret's display column.
    if (m_document.GetEncoding() == TextEncoding::Utf8)
        cursor.anchorX = m_selection.ColumnToIndex(
            m_selection.VisualColumn(cursor.x, cursor.y, tabSize), cursor.anchorY, tabSize);
    // The SetCursor calls above ran without select and turned the selection off; it is turned back
    // on while the anchor is on another line.
    cursor.selectionActive = cursor.anchorY != cursor.y;
}

void DocumentMovement::CursorUp(bool select) {
    CursorVertical(-1, select);
}

void DocumentMovement::CursorDown(bool select) {
    CursorVertical(1, select);
}

CharacterKind DocumentMovement::KindAt(int x, int y) const {
    const std::string_view line = m_document.GetLine(y);
    // Outside the line there is no character; it counts as neither blank nor word.
    if (x < 0 || x >= static_cast<int>(line.size()))
        return CharacterKind::Other;
    const TextEncoding encoding = m_document.GetEncoding();
    return KindOf(CharacterAt(line, x, encoding), encoding);
}

CharacterKind DocumentMovement::KindBefore(int x, int y) const {
    if (x <= 0)
        return CharacterKind::Other;
    // The kind of the character that starts before x, found by stepping back one whole character.
    return KindAt(StepLeft(x, y), y);
}

void DocumentMovement::CursorWordLeft(bool select) {
    DocumentCursor& cursor = Cursor();
    cursor.desiredColumn = -1;
    bool skippedBlanks = false;
    while (cursor.x > 0 && KindBefore(cursor.x, cursor.y) == CharacterKind::Blank) {
        CursorLeft(select);
        skippedBlanks = true;
    }
    // Blanks running back to the line's start end the move at column 0 rather than wrapping.
    if (cursor.x == 0 && skippedBlanks)
        return;
    if (cursor.x == 0) {
        // At the start of a line a word move goes to the end of the line before.
        CursorLeft(select);
        return;
    }
    // The caret steps left while it stays on the same line, after column 0 and within the line,
    // until IsKindBoundary reports a change from this kind; a caret past the line's end stops
    // after one step.
    const CharacterKind reference = KindBefore(cursor.x, cursor.y);
    const int line = cursor.y;
    do {
        // False only at the document's start.
        if (!CursorLeft(select))
            return;
    } while (cursor.y == line && cursor.x > 0 && cursor.x <= m_document.LineLength(line) &&
             !IsKindBoundary(KindBefore(cursor.x, line), reference));
}

void DocumentMovement::CursorWordRight(bool select) {
    DocumentCursor& cursor = Cursor();
    cursor.desiredColumn = -1;
    const CharacterKind reference = KindAt(cursor.x, cursor.y);
    const int line = cursor.y;
    bool moved = false;
    do {
        moved = CursorRight(select);
    } while (moved && cursor.y == line && cursor.x < m_document.LineLength(line) &&
             !IsKindBoundary(KindAt(cursor.x, line), reference));
    // Starting on a blank, the move ends at the first non-blank; otherwise the blanks after the
    // word are passed over too.
    if (reference == CharacterKind::Blank)
        return;
    // KindAt gives Other at a line's end, so this loop never crosses into the next line.
    while (KindAt(cursor.x, cursor.y) == CharacterKind::Blank) {
        if (!CursorRight(select))
            return;
    }
}

void DocumentMovement::CursorHome(bool select) {
    DocumentCursor& cursor = Cursor();
    cursor.desiredColumn = -1;
    const std::string_view line = m_document.GetLine(cursor.y);
    const auto firstText =
        std::find_if(line.begin(), line.end(), [](char c) { return !IsBlank(c); });
    int target = static_cast<int>(firstText - line.begin());
    // "    x" with the caret at 0 goes to 4; at 4 it goes to 0; an all-blank line goes to 0.
    if (firstText == line.end() || cursor.x == target)
        target = 0;
    if (m_selection.IsColumnCaret() && !select) {
        // The caret keeps its lines and moves as a whole.
        cursor.anchorX = target;
        select = true;
    }
    m_selection.SetCursor(target, cursor.y, select);
}

void DocumentMovement::CursorEnd(bool select) {
    DocumentCursor& cursor = Cursor();
    cursor.desiredColumn = -1;
    // The line's length, so a caret in column-mode virtual space comes back to the real end.
    m_selection.SetCursor(m_document.LineLength(cursor.y), cursor.y, select);
}

void DocumentMovement::CursorTop(bool select) {
    Cursor().desiredColumn = -1;
    m_selection.SetCursor(0, 0, select);
}

void DocumentMovement::CursorBottom(bool select) {
    Cursor().desiredColumn = -1;
    const int last = m_document.LineCount() - 1;
    m_selection.SetCursor(m_document.LineLength(last), last, select);
}

void DocumentMovement::PageMove(int lines, bool select) {
    const DocumentCursor& cursor = Cursor();
    // Does not touch desiredColumn; SetCursor clamps a line past either end of the document.
    m_selection.SetCursor(cursor.x, cursor.y + lines, select);
}

void DocumentMovement::SelectAll() {
    Cursor().desiredColumn = -1;
    // Ending any selection first makes the select call below anchor at the document's start.
    m_selection.SetCursor(0, 0, false);
    const int last = m_document.LineCount() - 1;
    if (!Cursor().columnMode) {
        m_selection.SetCursor(m_document.LineLength(last), last, true);
        return;
    }
    // A rectangle as wide as the longest line.
    int longest = 0;
    for (int y = 0; y <= last; ++y)
        longest = std::max(longest, m_document.LineLength(y));
    // Column mode keeps x past the last line's length: line lengths 3, 10 and 2 put the caret at
    // (10, 2).
    m_selection.SetCursor(longest, last, true);
}
