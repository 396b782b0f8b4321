#pragma once

#include "core/CommandReceiver.h"
#include "document/LineMarks.h"

class DebuggerDocuments;

// The breakpoints of every file, kept in "breakpoints.txt" in the home folder (the records,
// their file and how they follow lines through edits are LineMarks'). The debugger hands them to
// its back end when a run starts.
//
// Registered as the receiver "BreakpointsManager": "ToggleBreakpoint" sets or clears the
// breakpoint on the current document's caret line; with no document open it does nothing, and
// in an untitled one it says that breakpoints need a file.
class BreakpointsManager : public CommandReceiver, public LineMarks {
public:
    explicit BreakpointsManager(DebuggerDocuments& documents, std::string filePath = {},
                                TimeSource now = {});

    void ToggleBreakpoint();
    void ToggleBreakpoint(int line, const std::string& path) { ToggleMark(line, path); }
    const std::vector<int>& Breakpoints(const std::string& path) const { return MarkedLines(path); }
    bool SaveBreakpoints() const { return SaveMarks(); }

    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;

private:
    DebuggerDocuments& m_documents;
};
