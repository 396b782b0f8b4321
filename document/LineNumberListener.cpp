/*
 * Keeps the single list of line listeners and hands each line change to all of them, in the order
 * they were added. Its default range handlers turn a change of many lines into repeated
 * single-line calls, so a listener only has to handle one line at a time. The Notify functions for
 * ranges return early on a count below 1, so listeners never see an empty range.
 */
#include "document/LineNumberListener.h"

#include <algorithm>
#include <vector>

namespace {

// Never destroyed: a listener owned by a static object (the application's bookmarks) removes
// itself during the process's exit, after function statics made later would be gone.
std::vector<LineNumberListener*>& Listeners() {
    static auto* const listeners = new std::vector<LineNumberListener*>;
    return *listeners;
}

} // namespace

void LineNumberListener::OnLinesDeleted(const std::string& path, int line, int count) {
    for (int i = 0; i < count; ++i)
        OnLineDeleted(path, line);
}

void LineNumberListener::OnLinesInserted(const std::string& path, int line, int count) {
    for (int i = 0; i < count; ++i)
        OnLineInserted(path, line + i);
}

void AddLineListener(LineNumberListener* listener) {
    auto& listeners = Listeners();
    // A null pointer or a listener already in the list is skipped, so a listener never hears of
    // one change twice.
    if (listener != nullptr &&
        std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void RemoveLineListener(LineNumberListener* listener) {
    auto& listeners = Listeners();
    // The remove-erase idiom drops the entry wherever it stands; removing a listener that is not
    // in the list changes nothing.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void NotifyLineDeleted(const std::string& path, int line) {
    for (LineNumberListener* listener : Listeners())
        listener->OnLineDeleted(path, line);
}

void NotifyLineInserted(const std::string& path, int line) {
    for (LineNumberListener* listener : Listeners())
        listener->OnLineInserted(path, line);
}

void NotifyLinesDeleted(const std::string& path, int line, int count) {
    if (count < 1)
        return;
    for (LineNumberListener* listener : Listeners())
        listener->OnLinesDeleted(path, line, count);
}

void NotifyLinesInserted(const std::string& path, int line, int count) {
    if (count < 1)
        return;
    for (LineNumberListener* listener : Listeners())
        listener->OnLinesInserted(path, line, count);
}
