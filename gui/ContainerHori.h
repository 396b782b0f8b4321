#pragma once

#include "gui/SplitContainer.h"

// Children side by side, left to right.
class ContainerHori : public SplitContainer {
public:
    ContainerHori(std::string_view name, Widget* parent, int width)
        : SplitContainer(Axis::Horizontal, name, parent, width) {}
};
