#pragma once

#include "views/EditBox.h"
#include "views/TextViewer.h"

#include <string>
#include <string_view>

class PythonInterface;

// The "PythonOutput" console of the "Python" tab: everything scripts print, and an input line at
// the bottom where the user types Python statements after ">>> ". Return runs a statement in the
// interpreter's __main__; a statement that goes on (an open block, bracket or string) collects
// further lines after "... " until it is complete. Up and Down recall earlier input lines (the
// input box's own history).
//
// The output is a text viewer without horizontal scrolling, current line or caret, tabs every 8
// columns; it is never trimmed.
class PythonWindow : public TextViewer {
public:
    static constexpr int kInputHeight = 20;
    static constexpr int kInputReserve = 22;

    // Statements run in the given interpreter (set later with SetInterpreter when it starts after
    // the window); the window inserts the first prompt.
    explicit PythonWindow(Widget* parent, PythonInterface* python = nullptr);

    void SetInterpreter(PythonInterface* python) { m_python = python; }
    EditBox& InputBox() { return m_inputBox; }
    const std::string& PendingInput() const { return m_pendingInput; }

    // Appends text at the end of the output: a line feed starts a new line, a carriage return
    // empties the last line, except directly before a line feed, where it is dropped (also when
    // the two arrive in separate pieces). Text is UTF-8 (what scripts print, what is typed) and
    // kept as it is; a piece that is not valid UTF-8 is read as 8-bit text and converted. The
    // newest line is then scrolled to just above the input line.
    void Insert(std::string_view text);
    // Runs the input line (Return).
    void Execute();

    // "History..." goes to the input box (and answers null), "EditBoxReturn", "InsertLine" and
    // "Insert" (text), "insert_text" (typing, to the input box), and the viewer's commands.
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;
    Widget* GetWidgetByName(std::string_view name) override;
    void SetRect(int x, int y, int width, int height) override;
    void Advance() override;
    void Render() override;

private:
    void EmptyLastLine();

    PythonInterface* m_python;
    EditBox m_inputBox;
    std::string m_pendingInput;
    // The last piece ended in a carriage return not yet applied.
    bool m_pendingReturn = false;
};
