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

void AddLineListener(LineNumberListener* listener) {
    auto& listeners = Listeners();
    if (listener != nullptr &&
        std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void RemoveLineListener(LineNumberListener* listener) {
    auto& listeners = Listeners();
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
