#pragma once

#include "gui/Widget.h"

#include <string>
#include <string_view>

// A push button with a centred label. Clicking it (press and release over it) sends the command
// named after the button to its parent, from "TextButton"; so does Alt with the label's hot-key
// letter while the parent has the focus.
class TextButton : public Widget {
public:
    // hotKeyIndex: the position of the underlined letter in the label, or -1 for none.
    TextButton(std::string_view name, Widget* parent, std::string_view label, int hotKeyIndex);

    const std::string& Label() const { return m_label; }
    bool IsArmed() const { return m_armed; }

    void Advance() override;
    // A gradient box with the label in black, one pixel right and down while pressed.
    void Render() override;

private:
    std::string m_label;
    int m_hotKeyIndex;
    bool m_armed = false;
};
