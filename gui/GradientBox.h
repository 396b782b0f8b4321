#pragma once

#include "gui/Axis.h"

// A raised box: a border of (frame shade 3 - 30 per channel), and inside it a gradient from frame
// shade 0 to nearly frame shade 1 running along the axis (left to right for Horizontal, top to
// bottom for Vertical). Vertical scroll bars use the horizontal gradient; horizontal scroll bars
// and buttons the vertical one.
void DrawGradientBox(Axis axis, int x, int y, int width, int height);

inline void DrawGradientBoxH(int x, int y, int width, int height) {
    DrawGradientBox(Axis::Horizontal, x, y, width, height);
}
inline void DrawGradientBoxV(int x, int y, int width, int height) {
    DrawGradientBox(Axis::Vertical, x, y, width, height);
}
