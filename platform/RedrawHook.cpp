/*
 * One stored callback, replaced by SetRedrawRequestFunction and called by
 * RequestRedrawFromPlatform only while it holds a function.
 */
#include "platform/RedrawHook.h"

#include <utility>

namespace {

std::function<void()>& Current() {
    static std::function<void()> function;
    return function;
}

} // namespace

void SetRedrawRequestFunction(std::function<void()> function) {
    Current() = std::move(function);
}

void RequestRedrawFromPlatform() {
    if (Current())
        Current()();
}
