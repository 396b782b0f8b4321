#include "document/BlockReformatting.h"

#include "core/StringHelpers.h"
#include "core/TextEncoding.h"
#include "document/Document.h"
#include "document/DocumentEnvironment.h"
#include "document/DocumentServices.h"
#include "document/EditSettings.h"

#include <algorithm>
#include <vector>

namespace {

// Empty, or only spaces and tabs.
bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

size_t LeadingWhiteSpace(std::string_view text) {
    size_t count = 0;
    while (count < text.size() && IsWhiteSpace(text[count]))
        ++count;
    return count;
}

std::string_view TrimEnd(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A comment line is one whose text, after its indentation, starts with the marker. A marker
// further on ("x = 1; // one") leaves the line an ordinary line.
bool IsCommentLine(std::string_view line, std::string_view marker) {
    return !marker.empty() && line.substr(LeadingWhiteSpace(line)).starts_with(marker);
}

// A comment line holding nothing but its marker separates two paragraphs of a comment.
bool IsEmptyComment(std::string_view line, std::string_view marker) {
    return IsBlankLine(line.substr(LeadingWhiteSpace(line) + marker.size()));
}

// What one line gives to the paragraph's running text: the line without its indentation and
// trailing white space, and, when `marker` is not empty, without a marker that starts its text
// and the white space after it (the output lines get a marker of their own).
std::string_view LineWords(std::string_view line, std::string_view marker) {
    std::string_view rest = line.substr(LeadingWhiteSpace(line));
    if (!marker.empty() && rest.starts_with(marker)) {
        rest.remove_prefix(marker.size());
        rest.remove_prefix(LeadingWhiteSpace(rest));
    }
    return TrimEnd(rest);
}

// Breaks a running text of words into lines of at most `width` display cells (characters; a wide
// character of UTF-8 takes two), each ending at the
// last space that lets it fit; a word wider than a whole line is cut at the width. With no room
// at all (a width below 1) every word gets a line of its own. Each line takes at least one
// character of the text, so the breaking always comes to an end, and only spaces are dropped.
std::vector<std::string_view> BreakLines(std::string_view text, int width, TextEncoding encoding) {
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (true) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        if (at >= text.size())
            break;
        size_t end = text.size();
        if (width < 1) {
            end = std::min(text.find(' ', at), text.size());
        } else if (const auto overflow =
                       static_cast<size_t>(FitCells(text, static_cast<int>(at), width, encoding));
                   overflow < text.size()) {
            // The first character that does not fit: a space there ends a full line.
            const size_t space = text.rfind(' ', overflow);
            end = space != std::string_view::npos && space > at ? space : overflow;
            // A wide character on a line of one cell still takes that line.
            if (end == at)
                end = static_cast<size_t>(NextCharacterStart(text, static_cast<int>(at), encoding));
        }
        std::string_view line = text.substr(at, end - at);
        while (line.back() == ' ')
            line.remove_suffix(1);
        lines.push_back(line);
        at = end;
    }
    return lines;
}

} // namespace

BlockReformatting::BlockReformatting(Document& document)
    : m_document(document), m_selection(document) {}

std::string BlockReformatting::CommentMarker() const {
    return GetDocumentEnvironment().LineCommentMarker(m_document.GetLanguage());
}

bool BlockReformatting::OpenUndoGroup() const {
    if (m_document.InUndoGroup())
        return false;
    m_document.StartUndoGroup();
    return true;
}

void BlockReformatting::CloseUndoGroup(bool opened) const {
    if (opened)
        m_document.EndUndoGroup();
}

std::optional<BlockReformatting::LineRange> BlockReformatting::AffectedLines() const {
    TextPosition start;
    TextPosition end;
    if (!m_selection.GetSelectionBlock(start, end))
        return std::nullopt;
    // A rectangle covers every line it spans, however narrow.
    if (m_document.Cursor().columnMode)
        return LineRange{start.y, end.y};
    // Outside column mode a position beyond the end of its line (left by column mode, or by an
    // edit that shortened the line) stands at the end: on an empty line that is column 0, and
    // such a line is not covered.
    start.x = std::min(start.x, m_document.LineLength(start.y));
    end.x = std::min(end.x, m_document.LineLength(end.y));
    if (start == end)
        return std::nullopt;
    // A selection ending at column 0 lies wholly above its end line (it cannot end at column 0
    // of its start line, since it starts before its end).
    return LineRange{start.y, end.x == 0 ? end.y - 1 : end.y};
}

void BlockReformatting::ShiftPositionsOnLine(int y, int delta) const {
    DocumentCursor& cursor = m_document.Cursor();
    // A position at column 0 stays there, so a selection starting at a line's start still takes
    // in what was put before the line's text.
    const auto shift = [y, delta](int& x, int lineOfX) {
        if (lineOfX == y && x > 0)
            x = std::max(x + delta, 0);
    };
    shift(cursor.x, cursor.y);
    shift(cursor.anchorX, cursor.anchorY);
}

void BlockReformatting::IndentBlock() {
    if (!m_selection.SelectionIsBlockOfLines())
        return;
    const std::optional<LineRange> lines = AffectedLines();
    TextPosition start;
    TextPosition end;
    if (!lines || lines->last < lines->first || !m_selection.GetSelectionBlock(start, end))
        return;
    const EditSettings settings = EditSettings::For(m_document);
    const std::string step =
        settings.tabsAsSpaces ? std::string(static_cast<size_t>(settings.tabSize), ' ') : "\t";
    const bool opened = OpenUndoGroup();
    for (int y = lines->first; y <= lines->last; ++y) {
        if (m_document.LineLength(y) > 0)
            m_document.InsertBlock(0, y, step);
    }
    CloseUndoGroup(opened);

    // The selection now covers the indented lines whole: it runs on to the start of the next
    // line, or to the end of the last line of the document (never beyond it).
    DocumentCursor& cursor = m_document.Cursor();
    TextPosition caret;
    if (cursor.columnMode)
        caret = {m_document.LineLength(lines->last), lines->last};
    else if (lines->last < end.y)
        caret = {0, end.y};
    else if (end.y < m_document.LineCount() - 1)
        caret = {0, end.y + 1};
    else
        caret = {m_document.LineLength(end.y), end.y};
    cursor.anchorX = 0;
    cursor.anchorY = lines->first;
    cursor.x = caret.x;
    cursor.y = caret.y;
    cursor.desiredColumn = -1;
    cursor.selectionActive = caret != TextPosition{0, lines->first};
}

void BlockReformatting::UnindentBlock() {
    const std::optional<LineRange> lines = AffectedLines();
    TextPosition start;
    TextPosition end;
    if (!lines || !m_selection.GetSelectionBlock(start, end))
        return;
    const int tabSize = EditSettings::TabSize(m_document);
    const bool opened = OpenUndoGroup();
    for (int y = lines->first; y <= lines->last; ++y) {
        const std::string_view line = m_document.GetLine(y);
        int count = 0;
        if (!line.empty() && line.front() == '\t')
            count = 1;
        else
            while (count < tabSize && static_cast<size_t>(count) < line.size() &&
                   line[static_cast<size_t>(count)] == ' ')
                ++count;
        if (count > 0)
            m_document.DeleteRange(0, y, count, y);
    }
    CloseUndoGroup(opened);

    // The selection covers the lines from the start of the first to the end of the last (or to
    // the start of the line below them).
    DocumentCursor& cursor = m_document.Cursor();
    const bool endsAtLineStart = !cursor.columnMode && lines->last < end.y;
    cursor.anchorX = 0;
    cursor.anchorY = start.y;
    cursor.x = endsAtLineStart ? 0 : m_document.LineLength(end.y);
    cursor.y = end.y;
    cursor.desiredColumn = -1;
    cursor.selectionActive = cursor.x != 0 || cursor.y != start.y;
}

void BlockReformatting::ToggleComment() {
    const std::string marker = CommentMarker();
    if (marker.empty())
        return;
    const std::optional<LineRange> lines = AffectedLines();
    if (!lines || lines->last < lines->first)
        return;
    // The first line decides: a marker at its very start means the lines are commented out.
    const bool uncomment = m_document.GetLine(lines->first).starts_with(marker);
    const int markerLength = static_cast<int>(marker.size());
    const bool opened = OpenUndoGroup();
    for (int y = lines->first; y <= lines->last; ++y) {
        if (!uncomment) {
            m_document.InsertBlock(0, y, marker + " ");
            ShiftPositionsOnLine(y, markerLength + 1);
            continue;
        }
        const std::string_view line = m_document.GetLine(y);
        if (!line.starts_with(marker))
            continue;
        const int count =
            markerLength + (line.size() > marker.size() && line[marker.size()] == ' ');
        m_document.DeleteRange(0, y, count, y);
        ShiftPositionsOnLine(y, -count);
    }
    CloseUndoGroup(opened);
    // Outside column mode a caret left beyond the end of its line is brought back into the text.
    DocumentCursor& cursor = m_document.Cursor();
    if (!cursor.columnMode) {
        m_selection.ClampPosition(cursor.x, cursor.y);
        m_selection.ClampPosition(cursor.anchorX, cursor.anchorY);
    }
}

std::optional<BlockReformatting::LineRange>
BlockReformatting::ParagraphAroundCaret(std::string_view marker) const {
    const int y = std::clamp(m_document.Cursor().y, 0, m_document.LineCount() - 1);
    const std::string_view line = m_document.GetLine(y);
    if (IsBlankLine(line))
        return std::nullopt;
    const bool comment = IsCommentLine(line, marker);
    if (comment && IsEmptyComment(line, marker))
        return std::nullopt;
    // A comment paragraph is a run of comment lines; any other paragraph a run of non-blank lines
    // that are not comments, so code is never pulled into the comment above it or the reverse.
    const auto belongs = [&](int row) {
        const std::string_view text = m_document.GetLine(row);
        if (comment)
            return IsCommentLine(text, marker) && !IsEmptyComment(text, marker);
        return !IsBlankLine(text) && !IsCommentLine(text, marker);
    };
    LineRange paragraph{y, y};
    while (paragraph.first > 0 && belongs(paragraph.first - 1))
        --paragraph.first;
    while (paragraph.last + 1 < m_document.LineCount() && belongs(paragraph.last + 1))
        ++paragraph.last;
    return paragraph;
}

void BlockReformatting::ReformatParagraph() {
    if (m_document.Cursor().columnMode) {
        GetDocumentServices().ShowError("ReformatParagraph is not available in column mode");
        return;
    }
    const std::string marker = CommentMarker();
    const std::optional<LineRange> paragraph =
        m_selection.HasSelection() ? AffectedLines() : ParagraphAroundCaret(marker);
    if (!paragraph || paragraph->last < paragraph->first)
        return;
    const int first = paragraph->first;
    const int last = paragraph->last;

    // The second line shows how the paragraph is indented; the first often hangs differently.
    const std::string_view model = m_document.GetLine(last > first ? first + 1 : first);
    const bool commented = IsCommentLine(model, marker);
    std::string lead(model.substr(0, LeadingWhiteSpace(model)));
    if (commented)
        lead += marker + " ";

    // Markers are taken off only where the new lines put them back; elsewhere they are words.
    std::string words;
    std::string before;
    for (int y = first; y <= last; ++y) {
        const std::string_view line = m_document.GetLine(y);
        const std::string_view part = LineWords(line, commented ? marker : std::string_view());
        if (!part.empty()) {
            if (!words.empty())
                words += ' ';
            words += part;
        }
        if (y > first)
            before += '\n';
        before += line;
    }
    if (words.empty())
        return;
    std::string after;
    for (const std::string_view line :
         BreakLines(words, kLineWidth - static_cast<int>(lead.size()), m_document.GetEncoding())) {
        if (!after.empty())
            after += '\n';
        after += lead;
        after += line;
    }

    // A paragraph already in shape is left as it is, so the document does not become modified.
    if (after == before) {
        m_selection.SetCursor(m_document.LineLength(last), last, false);
        return;
    }
    const bool opened = OpenUndoGroup();
    m_document.DeleteRange(0, first, m_document.LineLength(last), last);
    const TextPosition end = m_document.InsertBlock(0, first, after);
    CloseUndoGroup(opened);
    m_selection.SetCursor(end.x, end.y, false);
    m_document.Cursor().desiredColumn = -1;
}
