#include "document/DocumentMovement.h"

#include "core/StringHelpers.h"
#include "document/Document.h"
#include "document/EditSettings.h"

#include <algorithm>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

DocumentMovement::DocumentMovement(Document& document)
    : m_document(document), m_selection(document) {}

bool DocumentMovement::CursorLeft(bool select) {
    DocumentCursor& cursor = Cursor();
    cursor.desiredColumn = -1;
    if (cursor.x > 0) {
        if (m_selection.IsColumnCaret() && !select) {
            --cursor.anchorX;
            select = true;
        }
        m_selection.SetCursor(cursor.x - 1, cursor.y, select);
        return true;
    }
    if (cursor.y > 0) {
        m_selection.SetCursor(DocumentCursor::kLineEnd, cursor.y - 1, select);
        return true;
    }
    return false;
}

bool DocumentMovement::CursorRight(bool select) {
    DocumentCursor& cursor = Cursor();
    cursor.desiredColumn = -1;
    if (cursor.columnMode) {
        if (m_selection.IsColumnCaret() && !select) {
            ++cursor.anchorX;
            select = true;
        }
        m_selection.SetCursor(cursor.x + 1, cursor.y, select);
        return true;
    }
    if (cursor.x < m_document.LineLength(cursor.y)) {
        m_selection.SetCursor(cursor.x + 1, cursor.y, select);
        return true;
    }
    if (cursor.y < m_document.LineCount() - 1) {
        m_selection.SetCursor(0, cursor.y + 1, select);
        return true;
    }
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
    if (cursor.desiredColumn == -1)
        cursor.desiredColumn = m_selection.VisualColumn(cursor.x, cursor.y, tabSize);
    m_selection.SetCursor(cursor.x, cursor.y + step, select);
    m_selection.SetCursor(m_selection.ColumnToIndex(cursor.desiredColumn, cursor.y, tabSize),
                          cursor.y, select);
    if (!movingCaret)
        return;
    cursor.anchorY = std::clamp(caretAnchorLine + step, 0, lastLine);
    cursor.selectionActive = cursor.anchorY != cursor.y;
}

void DocumentMovement::CursorUp(bool select) {
    CursorVertical(-1, select);
}

void DocumentMovement::CursorDown(bool select) {
    CursorVertical(1, select);
}

void DocumentMovement::CursorWordLeft(bool select) {
    DocumentCursor& cursor = Cursor();
    cursor.desiredColumn = -1;
    bool skippedBlanks = false;
    while (cursor.x > 0 && IsWhiteSpace(m_document.CharAt(cursor.x - 1, cursor.y))) {
        CursorLeft(select);
        skippedBlanks = true;
    }
    if (cursor.x == 0 && skippedBlanks)
        return;
    if (cursor.x == 0) {
        // At the start of a line a word move goes to the end of the line before.
        CursorLeft(select);
        return;
    }
    const char reference = m_document.CharAt(cursor.x - 1, cursor.y);
    const int line = cursor.y;
    do {
        if (!CursorLeft(select))
            return;
    } while (cursor.y == line &&
             !IsWordBoundary(m_document.GetLine(line), cursor.x - 1, reference));
}

void DocumentMovement::CursorWordRight(bool select) {
    DocumentCursor& cursor = Cursor();
    cursor.desiredColumn = -1;
    const char reference = m_document.CharAt(cursor.x, cursor.y);
    const int line = cursor.y;
    bool moved = false;
    do {
        moved = CursorRight(select);
    } while (moved && cursor.y == line &&
             !IsWordBoundary(m_document.GetLine(line), cursor.x, reference));
    if (IsWhiteSpace(reference))
        return;
    while (IsWhiteSpace(m_document.CharAt(cursor.x, cursor.y))) {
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
    m_selection.SetCursor(cursor.x, cursor.y + lines, select);
}

void DocumentMovement::SelectAll() {
    Cursor().desiredColumn = -1;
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
    m_selection.SetCursor(longest, last, true);
}
