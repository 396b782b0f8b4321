#pragma once

#include "gui/ScrollBar.h"

// The scroll bar along the bottom of a view, moving in steps of 30 units.
class HScrollBar : public ScrollBar {
public:
    explicit HScrollBar(Widget* owner) : ScrollBar(Axis::Horizontal, "HScrollBar", owner, 15) {}
};
