/*
 * Intersects the requested rectangle with the surface's drawable area and installs the result as
 * the clip, after saving the previous clip for the destructor to restore.
 */
#include "gui/ClipWithin.h"

#include <algorithm>

ClipWithin::ClipWithin(int x, int y, int width, int height) : m_saved(GetSurface().GetClip()) {
    // Worked in 64 bits: a rectangle far off the surface must not wrap around.
    const ClipRect& current = GetSurface().DrawableArea();
    const long long left = std::max<long long>(x, current.x);
    const long long top = std::max<long long>(y, current.y);
    // A negative width or height counts as zero. For example, x -10 and width 30 against an area
    // at 0 with width 100 give a clip from 0 to 20.
    const long long right = std::min<long long>(static_cast<long long>(x) + std::max(width, 0),
                                                static_cast<long long>(current.x) + current.width);
    const long long bottom =
        std::min<long long>(static_cast<long long>(y) + std::max(height, 0),
                            static_cast<long long>(current.y) + current.height);
    // An empty overlap still installs a zero-sized clip, so drawing in the scope paints nothing
    // instead of using the wider old clip.
    if (left >= right || top >= bottom) {
        GetSurface().SetClip({current.x, current.y, 0, 0});
        return;
    }
    GetSurface().SetClip({static_cast<int>(left), static_cast<int>(top),
                          static_cast<int>(right - left), static_cast<int>(bottom - top)});
}
