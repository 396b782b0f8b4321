#pragma once

#include <string>
#include <vector>

// The marks a document view draws in its gutter besides bookmarks (which it asks the document
// the bookmarks manager for): breakpoints and the debugger's program counter. The debugger fills
// this in at start-up; until then no view shows either.
class GutterMarks {
public:
    virtual ~GutterMarks() = default;

    // The breakpoint lines (0-based) of the file, in ascending order.
    virtual std::vector<int> BreakpointLines(const std::string& path) = 0;
    // The line the debugger is paused at in that file (the same path, byte for byte), or -1
    // when it is not attached, not paused, or paused in another file.
    virtual int ProgramCounterLine(const std::string& path) = 0;
};

// The installed provider, or null.
GutterMarks* GetGutterMarks();
// Installs a provider (not owned; null removes it).
void SetGutterMarks(GutterMarks* marks);
