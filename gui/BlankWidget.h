#pragma once

#include "gui/Widget.h"

// Fills an empty place of a layout with the window background.
class BlankWidget : public Widget {
public:
    BlankWidget(std::string_view name, Widget* parent, int width) : Widget(name, parent, width) {}

    void Render() override;
};
