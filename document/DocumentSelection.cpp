/*
 * Keeps the document's caret and selection: the anchor and caret held in the Document's
 * DocumentCursor, positions clamped into the text, and conversions between byte indices and
 * display columns with tab stops and character cell widths. SetCursor is the single place where
 * caret and anchor are set together. GetSelectionBlock orders anchor and caret into start and end,
 * and in column mode swaps their columns so start holds the left edge. The counting, text and
 * line-block queries build on that block, and GetColumnText cuts the same display columns out of
 * every line, filling gaps with spaces.
 */
#include "document/DocumentSelection.h"

#include "document/Document.h"
#include "document/EditSettings.h"

#include <algorithm>

namespace {

// Reading order: an earlier line, or the same line at a smaller index.
bool Before(const TextPosition& a, const TextPosition& b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

// Columns to the next tab stop: column 5 with tab size 4 gives 3, reaching 8.
int TabWidth(int column, int tabSize) {
    return tabSize - column % tabSize;
}

} // namespace

DocumentSelection::DocumentSelection(Document& document) : m_document(document) {}

DocumentCursor& DocumentSelection::Cursor() const {
    return m_document.Cursor();
}

void DocumentSelection::ClampPosition(int& x, int& y) const {
    // y is clamped first so the length below belongs to an existing line.
    y = std::clamp(y, 0, m_document.LineCount() - 1);
    if (x < 0)
        x = 0;
    const int length = m_document.LineLength(y);
    // Past the end x is kept only in column mode, and kLineEnd is always turned into the length.
    if (x > length && (!Cursor().columnMode || x == DocumentCursor::kLineEnd))
        x = length;
}

void DocumentSelection::SetCursor(int x, int y, bool select) const {
    ClampPosition(x, y);
    DocumentCursor& cursor = Cursor();
    // A new selection anchors at the caret's old place; an active one keeps its anchor.
    if (select && !cursor.selectionActive) {
        cursor.anchorX = cursor.x;
        cursor.anchorY = cursor.y;
    }
    cursor.selectionActive = select;
    cursor.x = x;
    cursor.y = y;
    // A selection shrunk to a single point is turned off.
    if (cursor.x == cursor.anchorX && cursor.y == cursor.anchorY)
        cursor.selectionActive = false;
}

int DocumentSelection::VisualColumn(int x, int y, int tabSize) const {
    const std::string_view line = m_document.GetLine(y);
    const int length = static_cast<int>(line.size());
    const int end = std::clamp(x, 0, length);
    int column = 0;
    if (m_document.GetEncoding() == TextEncoding::EightBit) {
        for (int i = 0; i < end; ++i)
            column += line[static_cast<size_t>(i)] == '\t' ? TabWidth(column, tabSize) : 1;
    } else {
        // A place inside a character counts as its start.
        for (int i = 0; i < end;) {
            const TextCharacter c = CharacterAt(line, i, TextEncoding::Utf8);
            if (i + c.length > end)
                break;
            column += c.codePoint == '\t' ? TabWidth(column, tabSize) : c.cells;
            i += c.length;
        }
    }
    // Virtual space adds one column per byte past the end: length 3 and x 5 add 2.
    if (x > length)
        column += x - length;
    return column;
}

// Walks the characters adding up their display widths and returns the index of the one covering
// the column; for a tab, intoTab gets the column's offset into it ("\tx", tab size 4, column 2
// gives index 0 and intoTab 2).
int DocumentSelection::ColumnToIndex(int column, int y, int tabSize, int* intoTab) const {
    if (intoTab != nullptr)
        *intoTab = 0;
    y = std::clamp(y, 0, m_document.LineCount() - 1);
    column = std::max(column, 0);
    const std::string_view line = m_document.GetLine(y);
    const TextEncoding encoding = m_document.GetEncoding();
    int start = 0;
    for (size_t i = 0; i < line.size();) {
        const TextCharacter c = CharacterAt(line, static_cast<int>(i), encoding);
        const bool tab = line[i] == '\t';
        const int width = tab ? TabWidth(start, tabSize) : c.cells;
        if (column < start + width) {
            if (tab && intoTab != nullptr)
                *intoTab = column - start;
            return static_cast<int>(i);
        }
        start += width;
        i += static_cast<size_t>(c.length);
    }
    // Past the end the remaining columns become virtual space: "ab" and column 5 give 2 + 3 = 5.
    return static_cast<int>(line.size()) + (column - start);
}

bool DocumentSelection::HasSelection() const {
    const DocumentCursor& cursor = Cursor();
    // Both the flag and distinct positions are needed; SetCursor can leave the flag set while the
    // fields are changed directly elsewhere.
    return cursor.selectionActive && (cursor.x != cursor.anchorX || cursor.y != cursor.anchorY);
}

bool DocumentSelection::GetSelectionBlock(TextPosition& start, TextPosition& end) const {
    if (!HasSelection())
        return false;
    const DocumentCursor& cursor = Cursor();
    // An edit made elsewhere (a script, a replace in files) may have removed the anchor's line;
    // the selection then ends at the last line.
    const int lastLine = m_document.LineCount() - 1;
    start = {std::max(cursor.anchorX, 0), std::clamp(cursor.anchorY, 0, lastLine)};
    end = {cursor.x, std::clamp(cursor.y, 0, lastLine)};
    if (Before(end, start))
        std::swap(start, end);
    if (!cursor.columnMode)
        return true;
    const int tabSize = EditSettings::TabSize(m_document);
    const int startColumn = VisualColumn(start.x, start.y, tabSize);
    const int endColumn = VisualColumn(end.x, end.y, tabSize);
    if (endColumn < startColumn) {
        start.x = ColumnToIndex(endColumn, start.y, tabSize);
        end.x = ColumnToIndex(startColumn, end.y, tabSize);
    }
    return true;
}

bool DocumentSelection::IsColumnCaret() const {
    const DocumentCursor& cursor = Cursor();
    if (!cursor.selectionActive || !cursor.columnMode)
        return false;
    // A zero-width rectangle: same index in any encoding, or in UTF-8 the same display column on
    // different lines.
    if (cursor.x == cursor.anchorX)
        return true;
    // In UTF-8 the same column lies at different bytes on lines of different characters.
    if (m_document.GetEncoding() == TextEncoding::EightBit || cursor.y == cursor.anchorY)
        return false;
    const int tabSize = EditSettings::TabSize(m_document);
    return VisualColumn(cursor.x, cursor.y, tabSize) ==
           VisualColumn(cursor.anchorX, cursor.anchorY, tabSize);
}

bool DocumentSelection::SelectionIsBlockOfLines() const {
    TextPosition start;
    TextPosition end;
    if (IsColumnCaret() || !GetSelectionBlock(start, end))
        return false;
    // A selection starting at column 0 or spanning lines counts; a column caret does not.
    return start.x == 0 || start.y != end.y;
}

long long DocumentSelection::SelectionCharCount(bool newlineAsOne) const {
    TextPosition start;
    TextPosition end;
    if (!GetSelectionBlock(start, end))
        return 0;
    if (Cursor().columnMode)
        return static_cast<long long>(end.y - start.y + 1) * (end.x - start.x);
    if (start.y == end.y)
        return std::max(end.x - start.x, 0);
    // DOS line endings count as two characters unless newlineAsOne asks for one.
    const int lineBreak = !newlineAsOne && m_document.GetLineEnding() == LineEnding::Dos ? 2 : 1;
    // A caret left in virtual space by column mode counts only the characters that are there.
    long long count = std::max(m_document.LineLength(start.y) - start.x, 0) + lineBreak;
    for (int y = start.y + 1; y < end.y; ++y)
        count += m_document.LineLength(y) + lineBreak;
    return count + std::min(end.x, m_document.LineLength(end.y));
}

std::string DocumentSelection::GetSelectionText() const {
    TextPosition start;
    TextPosition end;
    if (!GetSelectionBlock(start, end))
        return {};
    if (Cursor().columnMode)
        return GetColumnText(start, end, EditSettings::TabSize(m_document));
    const std::string_view lineBreak =
        m_document.GetLineEnding() == LineEnding::Dos ? "\r\n" : "\n";
    // Both ends are clamped into the line, and an empty or reversed range gives an empty view.
    const auto part = [](std::string_view line, int from, int to) {
        const size_t a = std::min(static_cast<size_t>(std::max(from, 0)), line.size());
        const size_t b = std::min(static_cast<size_t>(std::max(to, 0)), line.size());
        return a < b ? line.substr(a, b - a) : std::string_view();
    };
    if (start.y == end.y)
        return std::string(part(m_document.GetLine(start.y), start.x, end.x));
    // kLineEnd is clamped to the line's size, so the first line is taken to its end.
    std::string text(part(m_document.GetLine(start.y), start.x, DocumentCursor::kLineEnd));
    for (int y = start.y + 1; y < end.y; ++y) {
        text += lineBreak;
        text += m_document.GetLine(y);
    }
    text += lineBreak;
    text += part(m_document.GetLine(end.y), 0, end.x);
    return text;
}

// Lines past a short line's end or under a tab are filled with spaces, so each line of the result
// covers right - left columns.
std::string DocumentSelection::GetColumnText(TextPosition start, TextPosition end,
                                             int tabSize) const {
    // A tab across an edge can put the recomputed edges the other way round.
    const int startColumn = VisualColumn(start.x, start.y, tabSize);
    const int endColumn = VisualColumn(end.x, end.y, tabSize);
    const int left = std::min(startColumn, endColumn);
    const int right = std::max(startColumn, endColumn);
    const std::string_view lineBreak =
        m_document.GetLineEnding() == LineEnding::Dos ? "\r\n" : "\n";
    std::string text;
    for (int y = start.y; y <= end.y; ++y) {
        if (y > start.y)
            text += lineBreak;
        // One pass over the line: each character covers one display column, a tab several.
        // Beyond the line's end, and wherever a tab stands, the rectangle holds spaces.
        const std::string_view line = m_document.GetLine(y);
        const TextEncoding encoding = m_document.GetEncoding();
        int column = 0;
        for (size_t i = 0; i < line.size() && column < right;) {
            const TextCharacter c = CharacterAt(line, static_cast<int>(i), encoding);
            const bool tab = line[i] == '\t';
            const int next = column + (tab ? TabWidth(column, tabSize) : c.cells);
            // The overlap of this character's columns [column, next) with [left, right); the
            // character is copied only when it lies wholly inside.
            const int covered = std::min(next, right) - std::max(column, left);
            // A wide character cut by an edge leaves a space for its cell inside the block.
            if (covered > 0 && !tab && covered == next - column)
                text.append(line.substr(i, static_cast<size_t>(c.length)));
            else if (covered > 0)
                text.append(static_cast<size_t>(covered), ' ');
            column = next;
            i += static_cast<size_t>(c.length);
        }
        // Fills out to the right edge a line that ends early; a line ending before the left edge
        // gets right - left spaces.
        const int pad = right - std::max(column, left);
        if (pad > 0)
            text.append(static_cast<size_t>(pad), ' ');
    }
    return text;
}
