#pragma once

#include "document/DocumentCursor.h"
#include "document/UndoHistory.h"

#include <string>

class Document;

// The caret and selection of a document as positions in its text: placing the caret, display
// columns, and the selected block, in ordinary and in column (rectangular) mode.
//
// A display column counts a tab as the distance to the next multiple of the tab size. This is a
// view onto the document's own cursor; make one wherever it is needed.
class DocumentSelection {
public:
    explicit DocumentSelection(Document& document);

    Document& GetDocument() const { return m_document; }
    DocumentCursor& Cursor() const;

    // Moves the caret to the clamped position. With select, a selection starts at the old caret
    // unless one is active; without, the selection ends. Landing on the anchor ends it too.
    void SetCursor(int x, int y, bool select) const;
    // Keeps a position inside the text. In column mode only kLineEnd is reduced to the line's
    // length, so the caret may stand in virtual space.
    void ClampPosition(int& x, int& y) const;

    // The display column of character index x on line y; beyond the end each column counts one.
    int VisualColumn(int x, int y, int tabSize) const;
    // The character index on line y whose display span holds the column; inside a tab the tab's
    // index, with *intoTab set to the columns between the tab's start and the column. Beyond the
    // end, the length plus the excess columns.
    int ColumnToIndex(int column, int y, int tabSize, int* intoTab = nullptr) const;

    // The selection's start and end in document order; false when there is none. In column mode
    // the start holds the left edge and the end the right edge of the rectangle.
    bool GetSelectionBlock(TextPosition& start, TextPosition& end) const;
    bool HasSelection() const;
    // A zero-width rectangle over several lines: typing edits each of its lines.
    bool IsColumnCaret() const;
    // Whole lines are selected: the block starts at column 0 or spans several lines.
    bool SelectionIsBlockOfLines() const;
    // Characters in the selection; a line break counts one, or two in a DOS document when
    // newlineAsOne is false.
    long long SelectionCharCount(bool newlineAsOne) const;
    // The selected text, lines separated by the document's line ending.
    std::string GetSelectionText() const;

private:
    std::string GetColumnText(TextPosition start, TextPosition end, int tabSize) const;

    Document& m_document;
};
