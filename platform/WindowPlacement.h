#pragma once

// Where the main window goes: its client size and the outer window's top-left corner.
struct WindowPlacement {
    int left = 0;
    int top = 0;
    int clientWidth = 0;
    int clientHeight = 0;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

constexpr int kMinClientWidth = 320;
constexpr int kMaxClientWidth = 3000;
constexpr int kMinClientHeight = 240;
constexpr int kMaxClientHeight = 2300;

// Keeps a restored placement usable: the client size within 320..3000 x 240..2300, at least 100
// pixels of the window's width on the desktop horizontally, and the title bar reachable
// (top within 0 .. desktop bottom - 240). A missing saved position (-1, -1) lands at (-1, 0).
WindowPlacement ClampWindowPlacement(int left, int top, int clientWidth, int clientHeight,
                                     int desktopRight, int desktopBottom);
