#include "document/UndoHistory.h"

#include <algorithm>

UndoRecord& UndoHistory::NewRecord(UndoKind kind) {
    if (m_currentIndex < m_savedIndex)
        m_savedIndex = -2; // the saved state is among the redo records about to go
    m_records.erase(m_records.begin() + (m_currentIndex + 1), m_records.end());
    // Outside a group every record starts its own group; inside one only the first does.
    m_records.emplace_back(kind, m_startNewRecord || !m_inGroup);
    m_currentIndex = static_cast<int>(m_records.size()) - 1;
    m_breakRun = false;
    return m_records.back();
}

UndoRecord* UndoHistory::MergeCandidate(UndoKind kind, int y) {
    if (m_startNewRecord || m_breakRun || m_currentIndex < 0 ||
        m_currentIndex + 1 != static_cast<int>(m_records.size()))
        return nullptr;
    UndoRecord& record = m_records.back();
    return record.Kind() == kind && record.y == y ? &record : nullptr;
}

UndoRecord& UndoHistory::InsertionRecord(int x, int y) {
    UndoRecord* record = MergeCandidate(UndoKind::Insertion, y);
    // Text after a line break is on the next line, even when its column is one further.
    if (record != nullptr && x == record->x + 1 && record->At(record->Size() - 1) != '\n')
        return *record;
    UndoRecord& fresh = NewRecord(UndoKind::Insertion);
    m_startNewRecord = false;
    return fresh;
}

void UndoHistory::AddInserted(UndoRecord& record, int x, int y, char c) {
    record.PushBack(c);
    record.x = x;
    record.y = y;
}

void UndoHistory::RecordDeletion(int x, int y, char c) {
    UndoRecord* record = MergeCandidate(UndoKind::Deletion, y);
    // A forward delete stays at the same column; a backspace moves one column left.
    if (record == nullptr || (x != record->x && record->x != x + 1)) {
        record = &NewRecord(UndoKind::Deletion);
        m_startNewRecord = false;
        record->x = x;
    }
    // Kept in this order, the characters re-inserted front to back at the final x restore the
    // text for forward deletes and backspaces alike.
    if (x == record->x)
        record->PushFront(c);
    else
        record->PushBack(c);
    record->x = x;
    record->y = y;
}

void UndoHistory::AddInsertedRun(UndoRecord& record, int x, int y, std::string_view chars) {
    if (chars.empty())
        return;
    record.PushBackRun(chars);
    record.x = x + static_cast<int>(chars.size()) - 1;
    record.y = y;
}

void UndoHistory::RecordDeletionRun(int x, int y, std::string_view chars) {
    if (chars.empty())
        return;
    // The first may start a record or extend the one before; every later one then continues
    // that record at the same column, which puts it in front.
    RecordDeletion(x, y, chars.front());
    m_records.back().PushFrontRun(chars.substr(1));
}

void UndoHistory::RecordLineEnding(int oldMode, int newMode) {
    UndoRecord& record = NewRecord(UndoKind::LineEnding);
    record.x = oldMode;
    record.y = newMode;
    // Like any record, it uses up the request for a new one: the edits that follow it inside a
    // group belong to that group instead of each beginning another. (Merging cannot reach past
    // it anyway, as it is of another kind.)
    m_startNewRecord = false;
}

void UndoHistory::RecordBlock(int x, int y, std::string text) {
    UndoRecord& record = NewRecord(UndoKind::Block);
    record.x = x;
    record.y = y;
    record.SetBlockText(std::move(text));
    m_startNewRecord = false;
}

void UndoHistory::RecordReplacedLines(std::unique_ptr<ReplacedLines> lines) {
    NewRecord(UndoKind::LinesReplaced).SetReplacedLines(std::move(lines));
    m_startNewRecord = false;
}

void UndoHistory::StartGroup() {
    m_startNewRecord = true;
    m_inGroup = true;
}

void UndoHistory::EndGroup() {
    m_startNewRecord = true;
    m_inGroup = false;
}

void UndoHistory::MarkSaved() {
    m_savedIndex = m_currentIndex;
    m_breakRun = true;
}

namespace {

// Where a text inserted at `from` ends: after its last line break, the length of what follows.
// `innerLines` more lines than the text holds come between its first and last.
TextPosition EndOfText(TextPosition from, std::string_view text, int innerLines = 0) {
    const size_t lastBreak = text.rfind('\n');
    if (lastBreak == std::string_view::npos)
        return {from.x + static_cast<int>(text.size()), from.y};
    const auto breaks = std::count(text.begin(), text.end(), '\n');
    return {static_cast<int>(text.size() - lastBreak - 1),
            from.y + static_cast<int>(breaks) + innerLines};
}

} // namespace

bool UndoHistory::Undo(UndoTarget& target, TextPosition* show) {
    if (m_currentIndex < 0)
        return false;
    bool groupDone = false;
    while (!groupDone && m_currentIndex >= 0) {
        UndoRecord& record = m_records[static_cast<size_t>(m_currentIndex)];
        --m_currentIndex;
        groupDone = record.GroupStart();
        const auto count = static_cast<long long>(record.Size());
        TextPosition caret{record.x, record.y};
        switch (record.Kind()) {
        case UndoKind::LineEnding:
            target.SetLineEndingForUndo(record.x);
            continue;
        case UndoKind::Deletion:
            // The characters went one after another from the same place, so the text they leave
            // when put back reads them from the last to the first; the caret goes to its end.
            caret = target.InsertTextForUndo(record.x, record.y, record.Reversed());
            break;
        case UndoKind::Insertion:
            // x ends at the first column of the insertion; Redo moves it back.
            if (count > 0) {
                record.x -= static_cast<int>(count) - 1;
                const TextPosition end = target.PositionAfter(record.x, record.y, count);
                target.DeleteTextForUndo(record.x, record.y, end.x, end.y);
            }
            caret = {record.x, record.y};
            break;
        case UndoKind::Block: {
            // The lines between the first and the last stay as they are, for a Redo to put back.
            const TextPosition end = EndOfText(caret, record.BlockText(), record.InnerLines());
            record.KeepLines(target.DeleteBlockForUndo(record.x, record.y, end.x, end.y),
                             end.y - record.y - 1);
            break;
        }
        case UndoKind::LinesReplaced:
            target.ReplaceLinesForUndo(record.GetReplacedLines()->before);
            caret = record.GetReplacedLines()->undoShow;
            break;
        }
        if (show != nullptr)
            *show = caret;
    }
    return true;
}

bool UndoHistory::Redo(UndoTarget& target, TextPosition* show) {
    const int last = static_cast<int>(m_records.size()) - 1;
    if (m_currentIndex >= last)
        return false;
    bool first = true;
    while (m_currentIndex < last) {
        UndoRecord& record = m_records[static_cast<size_t>(m_currentIndex) + 1];
        if (record.GroupStart() && !first)
            break;
        ++m_currentIndex;
        first = false;
        const auto count = static_cast<long long>(record.Size());
        TextPosition caret{record.x, record.y};
        switch (record.Kind()) {
        case UndoKind::LineEnding:
            target.SetLineEndingForUndo(record.y);
            continue;
        case UndoKind::Deletion: {
            const TextPosition end = target.PositionAfter(record.x, record.y, count);
            target.DeleteTextForUndo(record.x, record.y, end.x, end.y);
            break;
        }
        case UndoKind::Insertion:
            if (count == 0)
                continue;
            // Just after the last character; after a line break, the start of the new line.
            caret = target.InsertTextForUndo(record.x, record.y, record.InOrder());
            record.x += static_cast<int>(count) - 1;
            break;
        case UndoKind::Block:
            caret = target.InsertBlockForUndo(record.x, record.y, record.BlockText(),
                                              record.TakeKeptLines());
            break;
        case UndoKind::LinesReplaced:
            target.ReplaceLinesForUndo(record.GetReplacedLines()->after);
            caret = record.GetReplacedLines()->redoShow;
            break;
        }
        if (show != nullptr)
            *show = caret;
    }
    return true;
}
