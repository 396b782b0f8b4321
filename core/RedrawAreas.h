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

// --- Frames caused by keys ---------------------------------------------------------------------
// A key that opens no menu and moves no focus by itself asks for its frame with RequestKeyRedraw
// instead of RequestRedraw. The focused widget that takes such keys may then state exactly which
// rectangles they changed (ClaimKeyRedraw): the frame is drawn in those rectangles only, provided
// the claim covers every command routed during the frame. Without a claim, or when anything else
// was told something, the frame is drawn whole as after RequestRedraw. Main thread only.

// Input manager: a key event arrived; the frame that publishes it is due at once.
void RequestKeyRedraw();
// Input manager, publishing a frame's input: the key events since the previous call make this
// frame a key frame.
void PublishKeyRedraw();
// Whether the frame being advanced publishes keys asked for by RequestKeyRedraw.
bool IsKeyFrame();

// Frame loop, at the start of every frame: a new frame number; last frame's claim is forgotten.
void StartKeyFrame();
// The number of the frame being advanced (it grows by one a frame).
long long KeyFrameNumber();

// The focused widget: the frame's keys changed the picture only inside these rectangles, and the
// widget took commandsTaken of the commands routed during the frame (CommandSender::RoutedCount).
void ClaimKeyRedraw(const std::vector<ScreenArea>& areas, long long commandsTaken);

// Frame loop, after the frame's Advance: turns a key frame into its claimed rectangles
// (RequestRedrawArea) and answers true, or, when the claim is missing or does not account for
// every command of the frame, into RequestRedraw and answers false. False for a frame without keys.
bool SettleKeyRedraw();
