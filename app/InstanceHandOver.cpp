/*
 * Holds one process-wide hand-over function and calls it on request. While none is installed, it
 * answers nothing.
 */
#include "app/InstanceHandOver.h"

#include <utility>

namespace {

InstanceHandOverFunction& Current() {
    static InstanceHandOverFunction function;
    return function;
}

} // namespace

void SetInstanceHandOver(InstanceHandOverFunction function) {
    Current() = std::move(function);
}

std::optional<int> HandOverToRunningInstance(const std::string& fullPath) {
    if (!Current())
        return std::nullopt;
    return Current()(fullPath);
}
