/*
 * Carries out the document's edits on its LineStore. Character inserts and deletes are recorded in
 * UndoHistory. Block edits make the same undo records and line announcements that a run of
 * character edits would. The ForUndo hooks let UndoHistory replay text without recording it again.
 * Queries read text and words, and whole-document commands group their edits into one undo step. A
 * split or join of lines is announced to line listeners with the path and the line where it
 * happened. A bad argument is reported through SeriousErrorCheck, and the call then changes
 * nothing.
 */
#include "document/Document.h"

#include "core/ErrorReport.h"
#include "core/StringHelpers.h"
#include "document/DocumentEnvironment.h"
#include "document/DocumentLoader.h"
#include "document/LineNumberListener.h"

#include <algorithm>
#include <utility>

namespace {

bool IsLineBreak(char c) {
    return c == '\n' || c == '\r';
}

// Where the text goes on after the line break at `at`: CR LF is one break.
size_t AfterLineBreak(std::string_view text, size_t at) {
    // The returned index skips CR LF as a single break: for "a\r\nb" with at 1 it gives 3, and a
    // lone CR or LF gives at + 1.
    return at + (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1);
}

} // namespace

Document::Document() {
    // Starts with one empty line, so the document is never without a line.
    m_lines.AppendEmptyLine();
}

Document::~Document() {
    if (m_watching)
        GetDocumentEnvironment().EndWatching(m_path);
}

bool Document::CheckLine(int y, const char* function) const {
    const bool valid = y >= 0 && y < LineCount();
    // The report is a side effect; callers still get false and back out.
    SeriousErrorCheck(valid, "%s called with invalid 'y' argument", function);
    return valid;
}

void Document::InsertNoUndo(int x, int y, char c) {
    if (!CheckLine(y, "Document::InsertNoUndo"))
        return;
    // x equal to the line's length is allowed and appends at the end.
    const bool inLine = x >= 0 && x <= LineLength(y);
    SeriousErrorCheck(inLine, "Document::InsertNoUndo column %d is outside the line", x);
    if (!inLine)
        return;
    if (!IsLineBreak(c)) {
        m_lines.InsertChar(x, y, c);
        return;
    }
    // A line break moves the text from x on to a new line y + 1; the split is announced at line y.
    m_lines.SplitLine(x, y);
    NotifyLineInserted(m_path, y);
}

Document::Deleted Document::DeleteAt(int x, int y) {
    SeriousErrorCheck(x >= 0, "Document::DeleteNoUndo called with negative idx");
    if (x < 0 || !CheckLine(y, "Document::DeleteNoUndo"))
        return {};
    const int length = LineLength(y);
    // Inside a line, one character is erased. At the end of a line that has a next line, the two
    // are joined. At or past the end of the last line, nothing is deleted.
    if (x != length || y == LineCount() - 1) {
        if (x >= length)
            return {};
        const char c = GetLine(y)[static_cast<size_t>(x)];
        m_lines.EraseChar(x, y);
        return {c, false, true};
    }
    m_lines.JoinWithNext(y);
    NotifyLineDeleted(m_path, y);
    // A join reports '\r' as the character, which is the 13 that DeleteNoUndo returns for it.
    return {'\r', true, true};
}

char Document::DeleteNoUndo(int x, int y) {
    return DeleteAt(x, y).c;
}

void Document::Insert(int x, int y, char c) {
    if (!CheckLine(y, "Document::Insert"))
        return;
    SeriousErrorCheck(x >= 0, "Document::Insert specified column < 0");
    if (x < 0)
        return;
    // Padding spaces go into the same insertion record as c, so one undo removes both. For a line
    // "ab" and x 4, spaces go in at columns 2 and 3, then c at 4.
    UndoRecord& record = m_undo.InsertionRecord(x, y);
    for (int column = LineLength(y); column < x; ++column) {
        UndoHistory::AddInserted(record, column, y, ' ');
        m_lines.InsertChar(column, y, ' ');
    }
    // Whatever line break c is, the record keeps '\n'.
    UndoHistory::AddInserted(record, x, y, IsLineBreak(c) ? '\n' : c);
    InsertNoUndo(x, y, c);
}

void Document::Delete(int x, int y) {
    SeriousErrorCheck(x >= -1, "Document::Delete specified column < -1");
    // A column past the line's end is refused before anything is touched.
    if (x < -1 || !CheckLine(y, "Document::Delete") || x > LineLength(y))
        return;
    const Deleted deleted = DeleteAt(x, y);
    // Only a deletion that happened is recorded, and a join is recorded as '\n'.
    if (deleted.done)
        m_undo.RecordDeletion(x, y, deleted.joined ? '\n' : deleted.c);
}

TextPosition Document::PositionAfter(int x, int y, long long count) const {
    const int last = LineCount() - 1;
    y = std::clamp(y, 0, last);
    x = std::clamp(x, 0, LineLength(y));
    while (count > 0) {
        const int left = LineLength(y) - x;
        if (count <= left)
            return {x + static_cast<int>(count), y};
        // When the last line runs out before count does, the end of the document is returned.
        if (y == last)
            return {LineLength(y), y};
        count -= left + 1;
        x = 0;
        ++y;
    }
    return {x, y};
}

void Document::EraseRange(int x1, int y1, int x2, int y2, std::string* deleted, LineStore* inner) {
    if (y1 == y2) {
        if (deleted != nullptr)
            *deleted = GetLine(y1).substr(static_cast<size_t>(x1), static_cast<size_t>(x2 - x1));
        m_lines.EraseText(x1, y1, x2 - x1);
        return;
    }
    if (deleted != nullptr) {
        *deleted = GetLine(y1).substr(static_cast<size_t>(x1));
        for (int y = y1 + 1; y <= y2; ++y) {
            *deleted += '\n';
            *deleted += y < y2 ? GetLine(y) : GetLine(y).substr(0, static_cast<size_t>(x2));
        }
    }
    // The tail is copied first because line y2 is erased below; it is re-attached to y1 at the
    // end.
    const std::string tail(GetLine(y2).substr(static_cast<size_t>(x2)));
    m_lines.EraseText(x1, y1, LineLength(y1) - x1);
    // Only when at least one whole line lies between y1 and y2 do those lines go to *inner.
    // EraseLines then removes a single line.
    if (inner != nullptr && y2 - y1 > 1) {
        *inner = m_lines.TakeLines(y1 + 1, y2 - y1 - 1);
        m_lines.EraseLines(y1 + 1, 1);
    } else {
        m_lines.EraseLines(y1 + 1, y2 - y1);
    }
    m_lines.InsertText(x1, y1, tail);
    // Each join of the next line onto y1, announced as Delete announces it.
    NotifyLinesDeleted(m_path, y1, y2 - y1);
}

void Document::DeleteRange(int x1, int y1, int x2, int y2) {
    if (!CheckLine(y1, "Document::DeleteRange") || !CheckLine(y2, "Document::DeleteRange"))
        return;
    x1 = std::clamp(x1, 0, LineLength(y1));
    x2 = std::clamp(x2, 0, LineLength(y2));
    // Columns are clamped before this test, so a reversed or empty range, for example after
    // clamping x2 from 10 to 4 on a 4-character line, does nothing.
    if (y2 < y1 || (y1 == y2 && x2 <= x1))
        return;
    // What Delete would record, character by character: '\n' for each joined line.
    std::string deleted;
    EraseRange(x1, y1, x2, y2, &deleted);
    // The whole run goes into one record instead of one per character.
    m_undo.RecordDeletionRun(x1, y1, deleted);
}

void Document::DeleteTextForUndo(int x1, int y1, int x2, int y2) {
    if (!CheckLine(y1, "Document::DeleteTextForUndo") ||
        !CheckLine(y2, "Document::DeleteTextForUndo"))
        return;
    x1 = std::clamp(x1, 0, LineLength(y1));
    x2 = std::clamp(x2, 0, LineLength(y2));
    // Like DeleteRange, but nothing is recorded, because UndoHistory is replaying its own records.
    if (y2 > y1 || (y1 == y2 && x2 > x1))
        EraseRange(x1, y1, x2, y2, nullptr);
}

LineStore Document::DeleteBlockForUndo(int x1, int y1, int x2, int y2) {
    LineStore inner;
    if (!CheckLine(y1, "Document::DeleteBlockForUndo") ||
        !CheckLine(y2, "Document::DeleteBlockForUndo"))
        return inner;
    x1 = std::clamp(x1, 0, LineLength(y1));
    x2 = std::clamp(x2, 0, LineLength(y2));
    if (y2 > y1 || (y1 == y2 && x2 > x1))
        EraseRange(x1, y1, x2, y2, nullptr, &inner);
    return inner;
}

TextPosition Document::InsertBlockForUndo(int x, int y, std::string_view text, LineStore inner) {
    if (!CheckLine(y, "Document::InsertBlockForUndo"))
        return {x, y};
    // Line feeds only, so carriage returns come back as line characters, and the lines taken by
    // DeleteBlockForUndo go back in between.
    return PutText(std::clamp(x, 0, LineLength(y)), y, text, true, &inner);
}

TextPosition Document::PutText(int x, int y, std::string_view text, bool lineFeedOnly,
                               LineStore* inner) {
    const size_t end = lineFeedOnly ? text.find('\n') : LineStore::FindLineBreak(text, 0);
    if (end == std::string_view::npos) {
        m_lines.InsertText(x, y, text);
        return {x + static_cast<int>(text.size()), y};
    }
    // The part of line y after x goes to the end of the last new line.
    const std::string tail(GetLine(y).substr(static_cast<size_t>(x)));
    m_lines.EraseText(x, y, static_cast<int>(tail.size()));
    m_lines.InsertText(x, y, text.substr(0, end));
    const int before = LineCount();
    const int innerLines = inner != nullptr ? inner->LineCount() : 0;
    // The inner lines go directly after line y, and the text's remaining lines follow them.
    if (innerLines > 0)
        m_lines.PutLinesAfter(y, std::exchange(*inner, LineStore()));
    m_lines.InsertLinesAfter(y + innerLines,
                             text.substr(lineFeedOnly ? end + 1 : AfterLineBreak(text, end)),
                             lineFeedOnly);
    const int lastLine = y + LineCount() - before;
    const int endColumn = LineLength(lastLine);
    m_lines.InsertText(endColumn, lastLine, tail);
    // Each split, announced as Insert announces it.
    NotifyLinesInserted(m_path, y, lastLine - y);
    return {endColumn, lastLine};
}

TextPosition Document::InsertTextForUndo(int x, int y, std::string_view text) {
    if (!CheckLine(y, "Document::InsertTextForUndo"))
        return {x, y};
    // Undo records keep '\n' for line breaks only, so a carriage return that was a character of
    // the line goes back in as one instead of splitting the line.
    return PutText(std::clamp(x, 0, LineLength(y)), y, text, true);
}

TextPosition Document::InsertBlock(int x, int y, std::string_view text) {
    if (!CheckLine(y, "Document::InsertBlock"))
        return {x, y};
    SeriousErrorCheck(x >= 0, "Document::InsertBlock specified column < 0");
    if (x < 0 || text.empty())
        return {x, y};
    // Padding is recorded as Insert records it, so it is undone together with the text.
    if (x > LineLength(y)) {
        // Padding, recorded as Insert records it.
        UndoRecord& record = m_undo.InsertionRecord(x, y);
        for (int column = LineLength(y); column < x; ++column) {
            UndoHistory::AddInserted(record, column, y, ' ');
            m_lines.InsertChar(column, y, ' ');
        }
    }
    const size_t firstBreak = LineStore::FindLineBreak(text, 0);
    if (firstBreak == std::string_view::npos) {
        UndoHistory::AddInsertedRun(m_undo.InsertionRecord(x, y), x, y, text);
        m_lines.InsertText(x, y, text);
        return {x + static_cast<int>(text.size()), y};
    }
    // One record for the whole text, its line breaks written as '\n' (CR LF is one break).
    std::string recorded;
    // A CR can only be at or after firstBreak, since firstBreak is the first CR or LF. "a\r\nb\rc"
    // is recorded as "a\nb\nc".
    if (text.find('\r', firstBreak) == std::string_view::npos) {
        recorded.assign(text);
    } else {
        recorded.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r') {
                recorded += text[i];
                continue;
            }
            recorded += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
    }
    // The normalised text is inserted with line feeds only, so what is inserted and what is
    // recorded split at the same places.
    const TextPosition end = PutText(x, y, recorded, true);
    m_undo.RecordBlock(x, y, std::move(recorded));
    return end;
}

void Document::ReplaceLines(LineTexts texts, TextPosition undoShow, TextPosition redoShow) {
    if (texts.Empty())
        return;
    auto lines = std::make_unique<ReplacedLines>();
    lines->before.Reserve(texts.Count(), texts.Bytes());
    for (size_t i = 0; i < texts.Count(); ++i) {
        const int y = texts.Line(i);
        // Lines must exist and rise strictly. The old texts are only collected in this loop, so a
        // duplicate or out-of-order line stops the call before any line has changed.
        const bool valid = y >= 0 && y < LineCount() && (i == 0 || y > texts.Line(i - 1));
        SeriousErrorCheck(valid, "Document::ReplaceLines called with line %d out of order", y);
        if (!valid)
            return;
        lines->before.Add(y, GetLine(y));
    }
    m_lines.ReplaceLines(texts);
    lines->after = std::move(texts);
    lines->undoShow = undoShow;
    lines->redoShow = redoShow;
    m_undo.RecordReplacedLines(std::move(lines));
}

char Document::CharAt(int x, int y) const {
    const std::string_view line = GetLine(y);
    if (x < 0 || static_cast<size_t>(x) >= line.size())
        return 0;
    return line[static_cast<size_t>(x)];
}

std::string Document::GetTextRange(int x1, int y1, int x2, int y2) const {
    if (x1 < 0 || y1 < 0 || x2 < 0 || y2 < 0 || y1 >= LineCount() || y2 >= LineCount() || y2 < y1)
        return {};
    // Clamps both ends to the line, so columns past its end give an empty piece, not an error.
    const auto part = [](std::string_view line, size_t from, size_t to) {
        from = std::min(from, line.size());
        to = std::min(to, line.size());
        return from < to ? line.substr(from, to - from) : std::string_view();
    };
    const size_t from = static_cast<size_t>(x1);
    const size_t to = static_cast<size_t>(x2);
    if (y1 == y2)
        return std::string(part(GetLine(y1), from, to));
    // Lines are joined with no separator between them.
    std::string text(part(GetLine(y1), from, std::string_view::npos));
    for (int y = y1 + 1; y < y2; ++y)
        text += GetLine(y);
    text += part(GetLine(y2), 0, to);
    return text;
}

bool Document::IsWordCharacterAt(std::string_view line, int x) const {
    return KindOf(CharacterAt(line, x, m_encoding), m_encoding) == CharacterKind::Word;
}

int Document::WordStart(int x, int y) const {
    const std::string_view line = GetLine(y);
    if (x < 0 || static_cast<size_t>(x) >= line.size())
        return -1;
    // A column in the middle of a multi-byte character is moved back to that character's start
    // before the test.
    x = CharacterStart(line, x, m_encoding);
    if (!IsWordCharacterAt(line, x))
        return x;
    while (x > 0) {
        const int before = PreviousCharacterStart(line, x, m_encoding);
        if (!IsWordCharacterAt(line, before))
            break;
        x = before;
    }
    return x;
}

int Document::WordEnd(int x, int y) const {
    const std::string_view line = GetLine(y);
    if (x < 0 || static_cast<size_t>(x) >= line.size())
        return -1;
    x = CharacterStart(line, x, m_encoding);
    // The end is exclusive: it is the first byte after the word, or the line's length.
    while (static_cast<size_t>(x) < line.size() && IsWordCharacterAt(line, x))
        x = NextCharacterStart(line, x, m_encoding);
    return x;
}

std::string Document::GetWordAt(int x, int y) const {
    const int start = WordStart(x, y);
    const int end = WordEnd(x, y);
    if (start < 0 || end < 0)
        return {};
    return std::string(
        GetLine(y).substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

void Document::RemoveTrailingSpaceOfLine(int y) {
    // Trailing spaces are taken from the end one at a time, each through Delete, so each is
    // recorded.
    for (int length = LineLength(y); length > 0 && IsWhiteSpace(CharAt(length - 1, y)); --length)
        Delete(length - 1, y);
}

void Document::RemoveTrailingSpace() {
    // All line trims form one undo group.
    StartUndoGroup();
    for (int y = 0; y < LineCount(); ++y)
        RemoveTrailingSpaceOfLine(y);
    EndUndoGroup();
}

void Document::ConvertTabsToSpaces(int tabSize) {
    if (tabSize < 1)
        return;
    StartUndoGroup();
    for (int y = 0; y < LineCount(); ++y) {
        // Earlier tabs of the line have become spaces already, so the index is the column.
        for (int n = 0; n < LineLength(y); ++n) {
            if (CharAt(n, y) != '\t')
                continue;
            Delete(n, y);
            // For tab size 4 and a tab at column 5, spaces is 4 - 1 = 3, filling columns 5 to 7. n
            // then moves to 7, and the loop's ++n goes on at 8.
            const int spaces = tabSize - n % tabSize;
            for (int i = 0; i < spaces; ++i)
                Insert(n + i, y, ' ');
            n += spaces - 1;
        }
    }
    EndUndoGroup();
}

void Document::SetLineEnding(LineEnding ending) {
    // Setting the same ending records nothing; a change records the old and new values as ints.
    if (ending == m_lineEnding)
        return;
    m_undo.RecordLineEnding(static_cast<int>(m_lineEnding), static_cast<int>(ending));
    m_lineEnding = ending;
}

bool Document::SetLanguage(std::string_view name) {
    static constexpr std::string_view kNone = "none";
    // "none" in any case clears the language, and the size check comes first.
    if (name.size() == kNone.size() && EqualsNoCase(name, kNone)) {
        m_language.clear();
        return true;
    }
    // An unknown name leaves the current language unchanged.
    if (!GetDocumentEnvironment().LanguageExists(name))
        return false;
    m_language = std::string(name);
    return true;
}
