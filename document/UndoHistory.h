#pragma once

#include "document/UndoRecord.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What undo and redo change: the document, without recording anything.
class UndoTarget {
public:
    virtual ~UndoTarget() = default;
    // Inserts the text at (x, y): each '\n' splits the line, every other byte is inserted as it
    // is. Returns where the text ends.
    virtual TextPosition InsertTextForUndo(int x, int y, std::string_view text) = 0;
    // Deletes from (x1, y1) up to (x2, y2), joining the lines in between.
    virtual void DeleteTextForUndo(int x1, int y1, int x2, int y2) = 0;
    // Deletes a block's text from (x1, y1) up to (x2, y2) as DeleteTextForUndo does, and hands
    // over the whole lines between y1 and y2 instead of dropping them.
    virtual LineStore DeleteBlockForUndo(int x1, int y1, int x2, int y2) = 0;
    // Inserts a block's text at (x, y) as InsertTextForUndo does, the lines of `inner` coming
    // after the text's first line (the text then has one line break, after them).
    virtual TextPosition InsertBlockForUndo(int x, int y, std::string_view text,
                                            LineStore inner) = 0;
    // The position `count` characters on from (x, y), a line break counting as one.
    virtual TextPosition PositionAfter(int x, int y, long long count) const = 0;
    // Gives the lines the texts.
    virtual void ReplaceLinesForUndo(const LineTexts& texts) = 0;
    virtual void SetLineEndingForUndo(int mode) = 0;
};

// The undo records of one document, the undo groups, and the record that was current at the last
// save, which decides whether the document is modified.
//
// Typing and deleting extend the current record while they continue where it left off; a group
// makes Undo and Redo go over every record from its first to the next group's first at once.
class UndoHistory {
public:
    // Before an insertion at (x, y): the record to add it to, extended or new.
    UndoRecord& InsertionRecord(int x, int y);
    // Adds one inserted character ('\n' for a line break) at (x, y) to that record.
    static void AddInserted(UndoRecord& record, int x, int y, char c);
    // Adds the characters of one line of an insertion, the first at (x, y) (a '\n' may end them),
    // as AddInserted of each in turn would.
    static void AddInsertedRun(UndoRecord& record, int x, int y, std::string_view chars);
    // After a deletion at (x, y) of c ('\n' for a joined line).
    void RecordDeletion(int x, int y, char c);
    // After the characters were deleted one after another at the same (x, y): the same records
    // as RecordDeletion of each in turn.
    void RecordDeletionRun(int x, int y, std::string_view chars);
    void RecordLineEnding(int oldMode, int newMode);
    // After a text of several lines was inserted at (x, y) in one step: one record holding the
    // text ('\n' for each line break), undone by deleting the lines in one step.
    void RecordBlock(int x, int y, std::string text);
    // After the texts of whole lines were replaced in one step (no line added or removed).
    void RecordReplacedLines(std::unique_ptr<ReplacedLines> lines);

    // Groups do not nest: starting a group inside another ends that one and begins a new one.
    void StartGroup();
    void EndGroup();
    bool InGroup() const { return m_inGroup; }

    // Undo and Redo report where the caret belongs in *show; a group that only changed the line
    // ending leaves it as it was.
    bool Undo(UndoTarget& target, TextPosition* show);
    bool Redo(UndoTarget& target, TextPosition* show);

    bool IsModified() const { return m_savedIndex != m_currentIndex; }
    // The current state is what the file holds now. The next edit starts a new record, so that
    // typing after a save makes the document modified again.
    void MarkSaved();

    int RecordCount() const { return static_cast<int>(m_records.size()); }
    int CurrentIndex() const { return m_currentIndex; }
    int SavedIndex() const { return m_savedIndex; }

private:
    UndoRecord& NewRecord(UndoKind kind);
    UndoRecord* MergeCandidate(UndoKind kind, int y);

    std::vector<UndoRecord> m_records;
    int m_currentIndex = -1;
    // -2 once the saved state was discarded and can no longer be reached.
    int m_savedIndex = -1;
    bool m_startNewRecord = true;
    bool m_inGroup = false;
    // Like m_startNewRecord, but without starting a group: set by a save.
    bool m_breakRun = false;
};
