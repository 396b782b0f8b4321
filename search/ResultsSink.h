#pragma once

#include <string>
#include <string_view>

// Where a search in files writes its output, line by line: the results view on screen, a plain
// list in tests and benchmarks.
class ResultsSink {
public:
    virtual ~ResultsSink() = default;

    // Empties the list (it then holds one empty line) and puts the cursor at the top.
    virtual void Clear() = 0;
    // Appends a line of UTF-8 text (the line of an 8-bit file converted through its table); a line
    // with a file opens that file at `line` (1-based; -1 for none).
    virtual void AddLine(std::string_view text, const std::string* path = nullptr,
                         int line = -1) = 0;
    // Puts the cursor on the first line, scrolled into view (after a search ends).
    virtual void CursorToTop() = 0;
};
