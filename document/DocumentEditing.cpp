#include "document/DocumentEditing.h"

#include "core/Charset.h"
#include "document/Document.h"
#include "document/DocumentServices.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kEnter = 13;
constexpr char kDelete = 127;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The display width of the line's leading blanks.
int IndentationWidth(std::string_view line, int tabSize) {
    int width = 0;
    for (const char c : line) {
        if (c == ' ')
            ++width;
        else if (c == '\t')
            width += tabSize - width % tabSize;
        else
            break;
    }
    return width;
}

} // namespace

DocumentEditing::DocumentEditing(Document& document)
    : m_document(document), m_selection(document), m_movement(document) {}

void DocumentEditing::TypeCharacter(char32_t codePoint) {
    if (codePoint < 0x80) {
        TypeChar(static_cast<char>(codePoint));
        return;
    }
    if (m_document.GetEncoding() == TextEncoding::EightBit) {
        const std::optional<unsigned char> byte = CodePointToByte(codePoint);
        if (!byte) {
            // A stand-in byte would put a different character into the file than the one typed.
            char message[96];
            std::snprintf(message, sizeof message,
                          "U+%04X cannot be typed into an 8-bit document (SetEncoding UTF-8)",
                          static_cast<unsigned>(codePoint));
            GetDocumentServices().ShowError(message);
            return;
        }
        TypeChar(static_cast<char>(*byte));
        return;
    }
    std::string bytes;
    AppendUtf8(bytes, codePoint);
    TypeBytes(bytes);
}

void DocumentEditing::TypeChar(char c) {
    TypeBytes(std::string_view(&c, 1));
}

void DocumentEditing::TypeBytes(std::string_view character) {
    // Control characters come alone; a character of several bytes is always text.
    const char c = character.size() == 1 ? character[0] : 'x';
    // Only Tab and Enter depend on the settings; a plain character need not look them up.
    const EditSettings settings =
        c == kTab || c == kEnter ? EditSettings::For(m_document) : EditSettings();
    if (m_selection.HasSelection() && !m_selection.IsColumnCaret()) {
        // A block of whole lines is indented by "IndentBlock", not replaced by a tab.
        if (c == kTab && m_selection.SelectionIsBlockOfLines())
            return;
        DeleteSelection();
        if (c == kBackspace || c == kDelete)
            return;
    }
    const bool columnCaret = m_selection.IsColumnCaret();
    TypingLines lines{Cursor().y, Cursor().y, Cursor().x};
    TextPosition start;
    TextPosition end;
    if (columnCaret && m_selection.GetSelectionBlock(start, end))
        lines = {start.y, end.y, start.x};
    bool groupOpened = false;
    if (columnCaret || Cursor().overwrite) {
        m_document.StartUndoGroup();
        groupOpened = true;
    }
    // From the last line up, so that a line split by Enter does not move the lines still to do.
    // In UTF-8 the caret's column lies at a different byte on each line of a column caret.
    const bool byColumn = columnCaret && m_document.GetEncoding() == TextEncoding::Utf8;
    const int tabSize = EditSettings::TabSize(m_document);
    const int column = byColumn ? m_selection.VisualColumn(lines.column, lines.first, tabSize) : 0;
    for (int line = lines.last; line >= lines.first; --line) {
        if (byColumn)
            lines.column = m_selection.ColumnToIndex(column, line, tabSize);
        TypeOnLine(character, line, lines, settings, columnCaret, groupOpened);
    }
    if (groupOpened)
        m_document.EndUndoGroup();
    if (columnCaret) {
        const int x = Cursor().x;
        if (byColumn) {
            const int newColumn = m_selection.VisualColumn(x, lines.first, tabSize);
            m_selection.SetCursor(m_selection.ColumnToIndex(newColumn, lines.first, tabSize),
                                  lines.first, false);
            m_selection.SetCursor(m_selection.ColumnToIndex(newColumn, lines.last, tabSize),
                                  lines.last, true);
        } else {
            m_selection.SetCursor(x, lines.first, false);
            m_selection.SetCursor(x, lines.last, true);
        }
    }
}

void DocumentEditing::TypeOnLine(std::string_view character, int line, const TypingLines& lines,
                                 const EditSettings& settings, bool columnCaret,
                                 bool& groupOpened) {
    m_selection.SetCursor(lines.column, line, false);
    if (character.size() > 1) {
        InsertChar(character, settings);
        return;
    }
    const char c = character[0];
    switch (c) {
    case kBackspace:
        Backspace(columnCaret);
        break;
    case kDelete:
        DeleteForward(columnCaret);
        break;
    case kEnter:
        Enter(settings, groupOpened);
        break;
    default:
        InsertChar(character, settings);
        break;
    }
}

void DocumentEditing::DeleteCharacter(int x, int y) {
    const std::string_view line = m_document.GetLine(y);
    if (m_document.GetEncoding() == TextEncoding::EightBit || x >= static_cast<int>(line.size())) {
        m_document.Delete(x, y);
        return;
    }
    const int length = CharacterAt(line, x, TextEncoding::Utf8).length;
    if (length == 1)
        m_document.Delete(x, y);
    else
        m_document.DeleteRange(x, y, x + length, y);
}

void DocumentEditing::Backspace(bool columnCaret) {
    const DocumentCursor& cursor = Cursor();
    // A column caret edits each of its lines alone: at column 0 there is nothing to its left
    // on that line, and joining the lines would merge the very lines it spans.
    if (columnCaret && cursor.x == 0)
        return;
    // In virtual space there is no character to the left; the caret only moves.
    const bool inVirtualSpace = cursor.x > m_document.LineLength(cursor.y);
    if (m_movement.CursorLeft(false) && !inVirtualSpace)
        DeleteCharacter(cursor.x, cursor.y);
}

void DocumentEditing::DeleteForward(bool columnCaret) {
    const DocumentCursor& cursor = Cursor();
    const int length = m_document.LineLength(cursor.y);
    // Past the end of the line there is nothing to delete; a column caret does not join lines.
    if (cursor.x > length || (columnCaret && cursor.x == length))
        return;
    DeleteCharacter(cursor.x, cursor.y);
}

void DocumentEditing::Enter(const EditSettings& settings, bool& groupOpened) {
    const int y = Cursor().y;
    const int indentation = IndentationWidth(m_document.GetLine(y), settings.tabSize);
    if (!m_document.InUndoGroup()) {
        m_document.StartUndoGroup();
        groupOpened = true;
    }
    m_document.Insert(Cursor().x, y, '\r');
    if (settings.trimTrailingSpace) {
        m_document.RemoveTrailingSpaceOfLine(y);
        m_selection.SetCursor(m_document.LineLength(y), y, false);
    }
    m_selection.SetCursor(0, y + 1, false);
    while (IsBlank(m_document.CharAt(0, y + 1)))
        m_document.Delete(0, y + 1);
    const int tabs = settings.tabsAsSpaces ? 0 : indentation / settings.tabSize;
    const int spaces = indentation - tabs * settings.tabSize;
    int x = 0;
    for (int i = 0; i < tabs; ++i)
        m_document.Insert(x++, y + 1, '\t');
    for (int i = 0; i < spaces; ++i)
        m_document.Insert(x++, y + 1, ' ');
    m_selection.SetCursor(x, y + 1, false);
}

void DocumentEditing::InsertChar(std::string_view character, const EditSettings& settings) {
    const DocumentCursor& cursor = Cursor();
    if (cursor.overwrite && cursor.x < m_document.LineLength(cursor.y))
        DeleteCharacter(cursor.x, cursor.y);
    if (character.size() > 1) {
        // Past the end of the line the first byte's insertion pads the line with spaces.
        const int x = cursor.x;
        for (size_t i = 0; i < character.size(); ++i)
            m_document.Insert(x + static_cast<int>(i), cursor.y, character[i]);
        Cursor().desiredColumn = -1;
        m_selection.SetCursor(x + static_cast<int>(character.size()), cursor.y, false);
        return;
    }
    const char c = character[0];
    if (c == '\n') {
        // A typed line feed splits the line like Enter, without indentation; the caret goes to
        // the start of the new line also in column mode, where a move right would stay on this
        // line and the next character would be recorded as following the line break.
        m_document.Insert(cursor.x, cursor.y, c);
        m_selection.SetCursor(0, cursor.y + 1, false);
        return;
    }
    if (c != kTab || !settings.tabsAsSpaces) {
        m_document.Insert(cursor.x, cursor.y, c);
        m_movement.CursorRight(false);
        return;
    }
    // Spaces up to the next tab stop, counted in display columns: a tab earlier on the line
    // makes the character index differ from the column the stop is at.
    do {
        m_document.Insert(cursor.x, cursor.y, ' ');
        m_movement.CursorRight(false);
    } while (m_selection.VisualColumn(cursor.x, cursor.y, settings.tabSize) % settings.tabSize !=
             0);
}

void DocumentEditing::InsertText(std::string_view text) {
    InsertStreamText(text, false);
}

void DocumentEditing::InsertTextByCharacter(std::string_view text) {
    InsertStreamText(text, true);
}

void DocumentEditing::InsertStreamText(std::string_view text, bool byCharacter) {
    const bool groupOpened = !m_document.InUndoGroup();
    if (groupOpened)
        m_document.StartUndoGroup();
    DocumentCursor& cursor = Cursor();
    if (cursor.columnMode) {
        InsertColumnText(text);
    } else if (!byCharacter && !text.empty() && cursor.x >= 0 && cursor.y >= 0 &&
               cursor.y < m_document.LineCount()) {
        // Where the caret would end after a move right past each inserted character.
        const TextPosition end = m_document.InsertBlock(cursor.x, cursor.y, text);
        cursor.desiredColumn = -1;
        m_selection.SetCursor(end.x, end.y, false);
    } else {
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                continue;
            m_document.Insert(cursor.x, cursor.y, text[i]);
            m_movement.CursorRight(false);
        }
    }
    if (groupOpened)
        m_document.EndUndoGroup();
}

void DocumentEditing::InsertColumnText(std::string_view text) {
    const int column = Cursor().x;
    int line = Cursor().y;
    int x = column;
    for (const char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            ++line;
            x = column;
            m_selection.SetCursor(column, line, false);
            continue;
        }
        // A block taller than the rest of the document gets new lines below it, rather than
        // running its lines together on the last one.
        while (line >= m_document.LineCount()) {
            const int last = m_document.LineCount() - 1;
            m_document.Insert(m_document.LineLength(last), last, '\n');
            m_selection.SetCursor(column, line, false);
        }
        m_document.Insert(x++, line, c);
    }
}

void DocumentEditing::DeleteSelection() {
    DeleteSelection(false);
}

void DocumentEditing::DeleteSelectionByCharacter() {
    DeleteSelection(true);
}

void DocumentEditing::DeleteSelection(bool byCharacter) {
    TextPosition start;
    TextPosition end;
    if (!m_selection.GetSelectionBlock(start, end))
        return;
    const bool groupOpened = !m_document.InUndoGroup();
    if (groupOpened)
        m_document.StartUndoGroup();
    if (Cursor().columnMode) {
        DeleteColumnBlock(start, end, EditSettings::TabSize(m_document));
    } else {
        const long long count = m_selection.SelectionCharCount(true);
        const int x = std::min(start.x, m_document.LineLength(start.y));
        if (byCharacter) {
            for (long long i = 0; i < count; ++i)
                m_document.Delete(x, start.y);
        } else {
            // The count (a line break counting one) can run past the selection's end when the
            // caret was left in virtual space; the range reaches as far as the deletes would.
            const TextPosition to = m_document.PositionAfter(x, start.y, count);
            m_document.DeleteRange(x, start.y, to.x, to.y);
        }
    }
    Cursor().selectionActive = false;
    m_selection.SetCursor(start.x, start.y, false);
    if (groupOpened)
        m_document.EndUndoGroup();
}

void DocumentEditing::DeleteColumnBlock(TextPosition start, TextPosition end, int tabSize) {
    const int startColumn = m_selection.VisualColumn(start.x, start.y, tabSize);
    const int endColumn = m_selection.VisualColumn(end.x, end.y, tabSize);
    const int left = std::min(startColumn, endColumn);
    const int right = std::max(startColumn, endColumn);
    for (int y = start.y; y <= end.y; ++y) {
        int intoTab = 0;
        const int from = m_selection.ColumnToIndex(left, y, tabSize, &intoTab);
        const int length = m_document.LineLength(y);
        if (from >= length)
            continue;
        const int to = std::min(m_selection.ColumnToIndex(right, y, tabSize), length);
        for (int i = from; i < to; ++i)
            m_document.Delete(from, y);
        // A tab cut by the left edge leaves the columns of it that lay left of the block.
        if (to > from) {
            for (int i = 0; i < intoTab; ++i)
                m_document.Insert(from + i, y, ' ');
        }
    }
}

void DocumentEditing::ReplaceSelectionWith(const std::optional<std::string>& text,
                                           bool deleteSelection) {
    m_document.StartUndoGroup();
    const TextPosition noted{Cursor().x, Cursor().y};
    if (deleteSelection)
        DeleteSelection();
    if (text)
        InsertText(*text);
    if (Cursor().columnMode)
        m_selection.SetCursor(noted.x, noted.y, false);
    m_document.EndUndoGroup();
}

void DocumentEditing::Paste() {
    DocumentServices& services = GetDocumentServices();
    ReplaceSelectionWith(m_document.GetEncoding() == TextEncoding::Utf8
                             ? services.GetClipboardUtf8()
                             : services.GetClipboardText(),
                         m_selection.HasSelection());
}

void DocumentEditing::Replace(std::optional<std::string_view> text) {
    const DocumentCursor& cursor = Cursor();
    const bool anchorApart = cursor.x != cursor.anchorX || cursor.y != cursor.anchorY;
    std::optional<std::string> copy;
    if (text)
        copy.emplace(*text);
    ReplaceSelectionWith(copy, anchorApart);
}

bool DocumentEditing::Copy() {
    if (!m_selection.HasSelection())
        return false;
    DocumentServices& services = GetDocumentServices();
    const std::string text = m_selection.GetSelectionText();
    return m_document.GetEncoding() == TextEncoding::Utf8 ? services.PutClipboardUtf8(text)
                                                          : services.PutClipboardText(text);
}

void DocumentEditing::Cut() {
    // When the clipboard is busy the text stays where it is rather than being lost.
    if (Copy())
        DeleteSelection();
}
