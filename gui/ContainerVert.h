#pragma once

#include "gui/SplitContainer.h"

// Children stacked from the top down.
class ContainerVert : public SplitContainer {
public:
    ContainerVert(std::string_view name, Widget* parent, int width)
        : SplitContainer(Axis::Vertical, name, parent, width) {}
};
