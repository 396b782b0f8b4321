#pragma once

#include "gui/ScrollBar.h"

// The scroll bar on the right of a view: 15 wide, total 1, no position yet.
class VScrollBar : public ScrollBar {
public:
    explicit VScrollBar(Widget* owner) : ScrollBar(Axis::Vertical, "VScrollBar", owner, 15) {}
};
