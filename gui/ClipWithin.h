#pragma once

#include "platform/Surface.h"

// Narrows the clip to the part of a rectangle that lies inside the current clip, for the lifetime
// of the scope, and then restores the clip that was current before. Containers draw children and
// their frames through it, so a child placed partly outside its container (rounding, sizes gone
// negative) can never paint beyond what the container itself may paint.
class ClipWithin {
public:
    ClipWithin(int x, int y, int width, int height);
    ~ClipWithin() { GetSurface().SetClip(m_saved); }

    ClipWithin(const ClipWithin&) = delete;
    ClipWithin& operator=(const ClipWithin&) = delete;

private:
    ClipRect m_saved;
};
