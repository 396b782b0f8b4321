#pragma once

#include <string>
#include <string_view>

// What an undo record undoes. The numbers are those the editor has always used for the kinds.
enum class UndoKind { Insertion = 0, Deletion = 1, LineEnding = 2 };

// One undoable step: a run of typed or deleted characters on one line, or a change of the
// line-ending mode. In the characters, '\n' stands for a line break (a split or a join); every
// other byte, a carriage return included, is a character of a line.
class UndoRecord {
public:
    UndoRecord(UndoKind kind, bool groupStart) : m_kind(kind), m_groupStart(groupStart) {}

    UndoKind Kind() const { return m_kind; }
    bool GroupStart() const { return m_groupStart; }

    // For insertions and deletions the position of the last character inserted or deleted; for a
    // line-ending change x is the old mode and y the new one.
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

private:
    UndoKind m_kind;
    bool m_groupStart;
    std::string m_front;
    std::string m_back;
};
