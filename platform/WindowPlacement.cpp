#include "platform/WindowPlacement.h"

#include <algorithm>

WindowPlacement ClampWindowPlacement(int left, int top, int clientWidth, int clientHeight,
                                     int desktopRight, int desktopBottom) {
    WindowPlacement placement;
    placement.clientWidth = std::clamp(clientWidth, kMinClientWidth, kMaxClientWidth);
    placement.clientHeight = std::clamp(clientHeight, kMinClientHeight, kMaxClientHeight);
    // Applied as max-then-min so that a desktop narrower than the limits still gives a position.
    placement.left = std::min(std::max(left, 100 - placement.clientWidth), desktopRight - 100);
    placement.top = std::max(std::min(top, desktopBottom - 240), 0);
    return placement;
}
