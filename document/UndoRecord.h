#pragma once

#include "document/LineStore.h"
#include "document/LineTexts.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

// A position in a document: x is the column (a byte index into the line), y the line, both from 0.
struct TextPosition {
    int x = 0;
    int y = 0;
    bool operator==(const TextPosition&) const = default;
};

// What an undo record undoes. The numbers are those the editor has always used for the kinds;
// the block kinds came later.
enum class UndoKind { Insertion = 0, Deletion = 1, LineEnding = 2, Block = 3, LinesReplaced = 4 };

// The old and new texts of whole lines that one step changed (the line count stayed the same),
// and where the caret belongs after undoing and after redoing it.
struct ReplacedLines {
    LineTexts before;
    LineTexts after;
    TextPosition undoShow;
    TextPosition redoShow;
};

// One undoable step: a run of typed or deleted characters on one line, a text of several lines
// inserted in one step, the texts of whole lines replaced in one step, or a change of the
// line-ending mode. In the characters, '\n' stands for a line break (a split or a join); every
// other byte, a carriage return included, is a character of a line.
class UndoRecord {
public:
    UndoRecord(UndoKind kind, bool groupStart) : m_kind(kind), m_groupStart(groupStart) {}

    UndoKind Kind() const { return m_kind; }
    bool GroupStart() const { return m_groupStart; }

    // For insertions and deletions the position of the last character inserted or deleted; for a
    // block the position the text was inserted at; for a line-ending change x is the old mode and
    // y the new one.
    int x = 0;
    int y = 0;

    size_t Size() const { return m_front.size() + m_back.size(); }
    // Characters can be added at both ends in constant time: the front part is kept reversed.
    char At(size_t index) const {
        return index < m_front.size() ? m_front[m_front.size() - 1 - index]
                                      : m_back[index - m_front.size()];
    }
    void PushFront(char c) { m_front.push_back(c); }
    void PushBack(char c) { m_back.push_back(c); }
    // The same as PushFront (PushBack) of each character in turn.
    void PushFrontRun(std::string_view chars) { m_front.append(chars); }
    void PushBackRun(std::string_view chars) { m_back.append(chars); }
    // The characters from the first to the last, and from the last to the first.
    std::string InOrder() const { return std::string(m_front.rbegin(), m_front.rend()) + m_back; }
    std::string Reversed() const { return std::string(m_back.rbegin(), m_back.rend()) + m_front; }

    // A block's text, '\n' for each line break. Once the block was undone, the lines between its
    // first and last are kept as the document's lines were (KeepLines) rather than as text, and
    // the text holds only its first line, a break, and its last line.
    void SetBlockText(std::string text) {
        m_back = std::move(text);
        m_innerLines = 0;
    }
    std::string_view BlockText() const { return m_back; }
    // How many lines between its first and last the text leaves out.
    int InnerLines() const { return m_innerLines; }
    // The block's inner lines, taken out of the document as it was undone, `innerLines` of them
    // by the count of its line breaks: from now on the text leaves them out. Lines that are not
    // all the text's inner lines are not kept.
    void KeepLines(LineStore lines, int innerLines) {
        if (lines.LineCount() == 0 || lines.LineCount() != innerLines)
            return;
        if (m_innerLines == 0) {
            const size_t firstBreak = m_back.find('\n');
            m_back.erase(firstBreak, m_back.rfind('\n') - firstBreak);
            m_back.shrink_to_fit();
            m_innerLines = innerLines;
        }
        m_keptLines = std::move(lines);
    }
    // The kept lines, handed over as the block is done again (the text then goes on leaving them
    // out, as the document holds them).
    LineStore TakeKeptLines() { return std::exchange(m_keptLines, LineStore()); }

    void SetReplacedLines(std::unique_ptr<ReplacedLines> lines) { m_lines = std::move(lines); }
    const ReplacedLines* GetReplacedLines() const { return m_lines.get(); }

private:
    UndoKind m_kind;
    bool m_groupStart;
    std::string m_front;
    std::string m_back;
    std::unique_ptr<ReplacedLines> m_lines;
    int m_innerLines = 0;
    LineStore m_keptLines;
};
