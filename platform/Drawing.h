#pragma once

#include "core/Colour.h"

#include <span>

// The drawing primitives. Each paints into the global surface (GetSurface()) and only inside its
// current clip rectangle. Rectangles are (x, y, width, height). Lines run from a start point up
// to but not including their end point, so a line of length zero draws nothing.

void SetTextColour(const Colour& colour);
void PutPixel(int x, int y, const Colour& colour);
// Pixels (x .. x+length-1, y); a negative length runs leftwards from x, end point excluded.
void DrawHLine(int x, int y, int length, const Colour& colour);
// Pixels (x, y .. y+length-1); a negative length runs upwards from y, end point excluded.
void DrawVLine(int x, int y, int length, const Colour& colour);
// A one-pixel outline drawn as four lines (x,y) -> (x+w-1,y) -> (x+w-1,y+h-1) -> (x,y+h-1) ->
// (x,y). From 2 x 2 up every border pixel is set; a 1 x 1 box sets nothing.
void DrawBox(int x, int y, int w, int h, const Colour& colour);
// An outline with its corner pixels cut off and one pixel set diagonally inside each corner.
void DrawRoundedBox(int x, int y, int w, int h, const Colour& colour);
// A checkerboard: row i sets the pixels x + j for j = i mod 2, i mod 2 + 2, ... below w.
void DrawStippleBox(int x, int y, int w, int h, const Colour& colour);
void FillBox(int x, int y, int w, int h, const Colour& colour);
// The pixels of DrawBox(x, y, w, h, frame) followed by FillBox(x + 1, y + 1, w - 2, h - 2,
// inside), written row by row, each once: a tall panel costs one pass.
void FillFramedBox(int x, int y, int w, int h, const Colour& frame, const Colour& inside);
// Paints every row of the box (x, y, colours.size(), h) alike: pixel (x + i, y + j) takes
// colours[i]. A gradient across a tall box is one row made once and copied, not a line a column.
void FillBoxWithRow(int x, int y, int h, std::span<const Colour> colours);
// Light along the left and top edges, dark along the right and bottom ones.
void DrawBevelBox(int x, int y, int w, int h, const Colour& light, const Colour& dark);
// Replaces the clip with [x, x+w) x [y, y+h); the previous clip is not kept (see ClipScope).
void SetClip(int x, int y, int w, int h);
