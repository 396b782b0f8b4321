#pragma once

#include "core/Colour.h"

#include <string>
#include <string_view>

// The one tooltip of the editor. A widget whose label is cut short raises it from its Render every
// frame; the GUI manager clears it each frame unless the mouse stays on the anchor, and shows it
// once the mouse has rested for a second.
class Tooltip {
public:
    static constexpr size_t kMaxLength = 255;

    // When the mouse lies within [x, x+width] x [y, y+height] (edges included): takes the text as
    // it is (at most 255 characters), anchors at (x, y) and keeps the colour.
    void Set(int x, int y, int width, int height, const Colour& colour, std::string_view text);
    // The GUI manager's per-frame upkeep: clears the text unless the mouse is on the anchor column
    // (x equal, y within one font height below the anchor), and puts the show time one second
    // ahead whenever the mouse moved by more than a pixel.
    void Upkeep();
    // Drawn last of all, in the proportional font, on the alternate background with a frame in
    // frame shade 2. Nothing while the menu bar has the focus, without text, or before the show
    // time.
    void Render() const;

    void Clear() { m_text.clear(); }
    const std::string& Text() const { return m_text; }
    int AnchorX() const { return m_anchorX; }
    int AnchorY() const { return m_anchorY; }
    const Colour& TextColour() const { return m_colour; }
    double ShowTime() const { return m_showTime; }

private:
    std::string m_text;
    int m_anchorX = 0;
    int m_anchorY = 0;
    Colour m_colour;
    double m_showTime = 0.0;
    bool m_shown = false;
};

// The process-wide tooltip.
Tooltip& GetTooltip();

inline void SetTooltip(int x, int y, int width, int height, const Colour& colour,
                       std::string_view text) {
    GetTooltip().Set(x, y, width, height, colour, text);
}
inline void RenderTooltip() {
    GetTooltip().Render();
}
