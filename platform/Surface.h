#pragma once

#include "core/Colour.h"
#include "platform/PixelBuffer.h"

#include <cstddef>
#include <cstdint>

// A rectangle given as (x, y, width, height) in surface pixels.
struct ClipRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

// The one off-screen picture the editor paints into: 32-bit pixels 0x00RRGGBB, row by row from
// the top. Widgets draw into it during the render pass; the main window copies it to the screen.
// The clip rectangle is replaced by every SetClip, never intersected with the previous one; the
// pixels drawn are those inside both the clip rectangle and the surface.
class Surface {
public:
    // Makes the surface width x height (negative sizes count as 0), black, clipped to the whole.
    void Resize(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint32_t* Row(int y) { return m_pixels.Data() + static_cast<size_t>(y) * m_width; }
    const uint32_t* Row(int y) const { return m_pixels.Data() + static_cast<size_t>(y) * m_width; }
    const uint32_t* Pixels() const { return m_pixels.Data(); }
    uint32_t GetPixel(int x, int y) const;

    void SetClip(const ClipRect& clip);
    // The rectangle last set, exactly as given.
    const ClipRect& GetClip() const { return m_clip; }
    // The part of the surface that drawing may touch: the clip rectangle within the surface and
    // within the redraw limit.
    const ClipRect& DrawableArea() const { return m_drawable; }

    // While a frame redraws only part of the window, nothing outside this rectangle is touched,
    // whatever clip the widgets set; the limit stays until ClearRedrawLimit.
    void SetRedrawLimit(const ClipRect& limit);
    void ClearRedrawLimit();

    void SetTextColour(const Colour& colour) { m_textColour = colour; }
    const Colour& TextColour() const { return m_textColour; }

    void Fill(uint32_t pixel);

private:
    int m_width = 0;
    int m_height = 0;
    PixelBuffer m_pixels;
    ClipRect m_clip;
    ClipRect m_drawable;
    bool m_limited = false;
    ClipRect m_limit;
    Colour m_textColour{0, 0, 0};
};

// The surface every drawing operation paints into.
Surface& GetSurface();

// The pixel value of a colour on the surface (alpha is not stored).
constexpr uint32_t ToPixel(const Colour& c) {
    return (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
}
