/*
 * Keeps the pixel buffer and the rectangle drawing may touch. Every change of size, clip or redraw
 * limit recomputes the drawable area from the stored clip through SetClip, so the area is never
 * left stale.
 */
#include "platform/Surface.h"

#include "platform/PixelRows.h"

#include <algorithm>

namespace {

// Clamps a rectangle to the surface; an empty result is all zeros. For example, {-5, 10, 20, 5} on
// 100x100 gives left 0, right min(15, 100) = 15, so {0, 10, 15, 5}.
ClipRect Intersect(const ClipRect& clip, int width, int height) {
    const int left = std::max(clip.x, 0);
    const int top = std::max(clip.y, 0);
    // Computed in 64 bits: a clip of INT_MAX width must not wrap around.
    const long long right = std::min<long long>(static_cast<long long>(clip.x) + clip.width, width);
    const long long bottom =
        std::min<long long>(static_cast<long long>(clip.y) + clip.height, height);
    if (right <= left || bottom <= top)
        return {0, 0, 0, 0};
    return {left, top, static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

} // namespace

void Surface::Resize(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_pixels = PixelBuffer(static_cast<size_t>(m_width) * m_height);
    // A new size drops any redraw limit and discards the previous clip.
    m_limited = false;
    SetClip({0, 0, m_width, m_height});
}

uint32_t Surface::GetPixel(int x, int y) const {
    // Outside the surface reads as 0 rather than touching memory.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return Row(y)[x];
}

void Surface::SetClip(const ClipRect& clip) {
    m_clip = clip;
    m_drawable = Intersect(clip, m_width, m_height);
    if (!m_limited)
        return;
    // The limit lies within the surface, so intersecting with it is a shift of the origin.
    const ClipRect within = Intersect(
        {m_drawable.x - m_limit.x, m_drawable.y - m_limit.y, m_drawable.width, m_drawable.height},
        m_limit.width, m_limit.height);
    // Example: limit {10, 10, 50, 50} and drawable {0, 0, 100, 100} shift to {-10, -10, 100, 100},
    // clamp to {0, 0, 50, 50} and shift back to {10, 10, 50, 50}.
    m_drawable = within.width > 0 ? ClipRect{within.x + m_limit.x, within.y + m_limit.y,
                                             within.width, within.height}
                                  : ClipRect{0, 0, 0, 0};
}

void Surface::SetRedrawLimit(const ClipRect& limit) {
    // Clamping first keeps the assumption SetClip relies on.
    m_limit = Intersect(limit, m_width, m_height);
    m_limited = true;
    SetClip(m_clip);
}

void Surface::ClearRedrawLimit() {
    m_limited = false;
    SetClip(m_clip);
}

void Surface::Fill(uint32_t pixel) {
    // Covers the whole buffer, ignoring clip and limit.
    FillPixels(m_pixels.Data(), m_pixels.Size(), pixel);
}

Surface& GetSurface() {
    static Surface surface;
    return surface;
}
