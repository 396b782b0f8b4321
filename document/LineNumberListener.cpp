#include "document/LineNumberListener.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<LineNumberListener*>& Listeners() {
    static std::vector<LineNumberListener*> listeners;
    return listeners;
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
