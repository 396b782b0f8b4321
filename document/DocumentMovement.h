#pragma once

#include "core/TextEncoding.h"
#include "document/DocumentSelection.h"

class Document;

// Caret movement in a document. Each move takes a select flag: with it the selection is extended
// (or started at the old caret), without it the selection ends. Every move but Up and Down forgets
// the desired column; Up and Down keep to it, so that the caret returns to its display column
// after crossing shorter lines.
//
// A column caret (a zero-width rectangle over several lines) moves as a whole when select is not
// given: its anchor moves with the caret, so it keeps its height.
class DocumentMovement {
public:
    explicit DocumentMovement(Document& document);

    const DocumentSelection& Selection() const { return m_selection; }

    // Left and Right report whether the caret moved.
    bool CursorLeft(bool select);
    bool CursorRight(bool select);
    void CursorUp(bool select);
    void CursorDown(bool select);
    void CursorWordLeft(bool select);
    void CursorWordRight(bool select);
    // To the first character that is not a blank; from there (or on a blank line) to column 0.
    void CursorHome(bool select);
    void CursorEnd(bool select);
    void CursorTop(bool select);
    void CursorBottom(bool select);
    // Moves the caret by a number of lines (negative is up), keeping its column index.
    void PageMove(int lines, bool select);
    void SelectAll();

private:
    void CursorVertical(int step, bool select);
    // The place one character left or right of x on line y (right of the end: one column on).
    int StepLeft(int x, int y) const;
    int StepRight(int x, int y) const;
    // Moves a column caret to x on its line, its anchor keeping to the same column.
    void MoveColumnCaret(int x);
    // The kind of the character at x, and of the one before x (Other outside the line).
    CharacterKind KindAt(int x, int y) const;
    CharacterKind KindBefore(int x, int y) const;
    DocumentCursor& Cursor() const { return m_selection.Cursor(); }

    Document& m_document;
    DocumentSelection m_selection;
};
