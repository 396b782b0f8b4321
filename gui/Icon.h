#pragma once

#include "gui/Widget.h"

#include <string_view>

class Texture;

// A small clickable picture from "data/icons/" (the close and hide buttons). Its size is the
// picture's.
class Icon : public Widget {
public:
    Icon(std::string_view name, std::string_view fileName, Widget* parent);

    // Called from the owner's Advance. A left press over the icon arms it and is taken from the
    // rest of the frame; a release over the armed icon is a click (true). Leaving the icon with
    // the button up disarms it.
    bool WasClicked();
    bool IsArmed() const { return m_armed; }

    // Drawn one pixel right and down while pressed (armed with the mouse over it).
    void Render() override;

private:
    const Texture* m_texture = nullptr;
    bool m_armed = false;
};
