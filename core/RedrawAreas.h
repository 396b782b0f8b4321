#pragma once

#include <vector>

// A rectangle of the window in surface pixels.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

// A picture that changes with time alone, without input or a command (a blinking caret or mark),
// names the rectangle that changes here instead of asking for whole frames. While the editor is
// quiet the frame loop then redraws and shows only these rectangles; whole frames follow
// RequestRedraw as before. Main thread only.
void RequestRedrawArea(int x, int y, int width, int height);

// The frame loop: the rectangles asked for since the previous call, at most kMaxRedrawAreas (more
// are merged into their bounding rectangle); empty rectangles are dropped.
std::vector<ScreenArea> TakeRedrawAreas();

constexpr int kMaxRedrawAreas = 4;
