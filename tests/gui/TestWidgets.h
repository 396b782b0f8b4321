#pragma once

#include "gui/BlankWidget.h"

#include <string_view>

// A pane of the window background with the size flags a test gives it; it counts its advances.
class Pane : public BlankWidget {
public:
    Pane(std::string_view name, int size, bool resizable = true, Widget* parent = nullptr)
        : BlankWidget(name, parent, size) {
        SetHeight(size);
        SetResizable(resizable);
    }
    void Advance() override { ++advanced; }

    int advanced = 0;
};
