#pragma once

#include "platform/Drawing.h"
#include "platform/Surface.h"

// Narrows the clip for the lifetime of the scope and then restores exactly the rectangle that was
// current before, so scopes nest: an inner scope gives back the outer scope's clip, not the whole
// surface. The new rectangle replaces the old one; it is not intersected with it.
class ClipScope {
public:
    ClipScope(int x, int y, int w, int h) : m_saved(GetSurface().GetClip()) { SetClip(x, y, w, h); }
    ~ClipScope() { GetSurface().SetClip(m_saved); }

    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    ClipRect m_saved;
};
