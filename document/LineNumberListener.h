#pragma once

#include <string>

// Something that keeps marks on lines (bookmarks, breakpoints) and must follow lines as they are
// split and joined in any document. The path is the document's full path.
class LineNumberListener {
public:
    virtual ~LineNumberListener() = default;
    // The line after `line` was joined onto it and is gone; the lines below moved up by one.
    virtual void OnLineDeleted(const std::string& path, int line) = 0;
    // `line` was split; a new line follows it and the lines below moved down by one.
    virtual void OnLineInserted(const std::string& path, int line) = 0;
    // `count` lines after `line` were joined onto it one after the other (a range deleted in one
    // step): the same as OnLineDeleted(path, line) `count` times, which is what it does unless a
    // listener has a quicker way.
    virtual void OnLinesDeleted(const std::string& path, int line, int count);
    // `line`, then each new line after it, was split: `count` new lines follow `line` (a text of
    // many lines inserted in one step). The same as OnLineInserted(path, line + i) for each i
    // below `count`, which is what it does unless a listener has a quicker way.
    virtual void OnLinesInserted(const std::string& path, int line, int count);
};

// The one process-wide list of listeners, told in the order they were added. Adding one that is
// already there does nothing. A listener removes itself before it is destroyed.
void AddLineListener(LineNumberListener* listener);
void RemoveLineListener(LineNumberListener* listener);
void NotifyLineDeleted(const std::string& path, int line);
void NotifyLineInserted(const std::string& path, int line);
// Nothing is announced for a count below 1.
void NotifyLinesDeleted(const std::string& path, int line, int count);
void NotifyLinesInserted(const std::string& path, int line, int count);
