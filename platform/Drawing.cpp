/*
 * Implements the drawing primitives by clipping each shape against the surface's drawable area and
 * writing pixel rows directly. Coordinates are widened to long long before widths are added, so x
 * + w cannot overflow int. Lines and outlines reduce to FillSpan, a clipped rectangle fill.
 * Stipple, framed and gradient boxes clip themselves and write their rows in one pass.
 */
#include "platform/Drawing.h"

#include "platform/PixelRows.h"
#include "platform/Surface.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kNarrowColumn = 64;
// How many rows ahead FillSpan prefetches, used for columns narrower than kNarrowColumn pixels.
constexpr long long kRowsAhead = 8;

// Fills the rectangle [left, right) x [top, bottom) cut to the drawable area.
void FillSpan(long long left, long long top, long long right, long long bottom, uint32_t pixel) {
    Surface& surface = GetSurface();
    const ClipRect& area = surface.DrawableArea();
    left = std::max<long long>(left, area.x);
    top = std::max<long long>(top, area.y);
    right = std::min<long long>(right, static_cast<long long>(area.x) + area.width);
    bottom = std::min<long long>(bottom, static_cast<long long>(area.y) + area.height);
    if (left >= right || top >= bottom)
        return;
    const size_t width = static_cast<size_t>(right - left);
    // A narrow column (a vertical line, a scroll bar) touches a new cache line in every row,
    // which the processor does not foresee as it does a wide fill's: ask for the lines of the
    // rows ahead before they are written.
    const long long ahead = width < kNarrowColumn ? kRowsAhead : bottom;
    // For a wide fill, ahead equals bottom, so y + ahead < bottom never holds and no prefetch is
    // issued. For a 1-pixel column from row 0 to 100, row 0 prefetches row 8, and the last eight
    // rows prefetch nothing.
    for (long long y = top; y < bottom; ++y) {
        if (y + ahead < bottom)
            __builtin_prefetch(surface.Row(static_cast<int>(y + ahead)) + left, 1);
        FillPixels(surface.Row(static_cast<int>(y)) + left, width, pixel);
    }
}

// A horizontal or vertical line from (x0, y0) up to but not including (x1, y1).
void DrawStraightLine(long long x0, long long y0, long long x1, long long y1, uint32_t pixel) {
    // Neither branch covers a diagonal, and equal endpoints draw nothing. A leftward line keeps
    // its start and drops its end: (10, y) to (7, y) fills columns 8, 9 and 10.
    if (y0 == y1) {
        if (x1 > x0)
            FillSpan(x0, y0, x1, y0 + 1, pixel);
        else if (x1 < x0)
            FillSpan(x1 + 1, y0, x0 + 1, y0 + 1, pixel);
    } else if (x0 == x1) {
        // The case y0 == y1 was taken above, so the else here is always an upward line.
        if (y1 > y0)
            FillSpan(x0, y0, x0 + 1, y1, pixel);
        else
            FillSpan(x0, y1 + 1, x0 + 1, y0 + 1, pixel);
    }
}

// Inclusive spans, empty when last < first.
void HSpan(long long x0, long long x1, long long y, uint32_t pixel) {
    // FillSpan returns early when left >= right, which gives the empty case.
    FillSpan(x0, y, x1 + 1, y + 1, pixel);
}
void VSpan(long long x, long long y0, long long y1, uint32_t pixel) {
    FillSpan(x, y0, x + 1, y1 + 1, pixel);
}

} // namespace

void SetTextColour(const Colour& colour) {
    GetSurface().SetTextColour(colour);
}

void PutPixel(int x, int y, const Colour& colour) {
    FillSpan(x, y, static_cast<long long>(x) + 1, static_cast<long long>(y) + 1, ToPixel(colour));
}

void DrawHLine(int x, int y, int length, const Colour& colour) {
    DrawStraightLine(x, y, static_cast<long long>(x) + length, y, ToPixel(colour));
}

void DrawVLine(int x, int y, int length, const Colour& colour) {
    DrawStraightLine(x, y, x, static_cast<long long>(y) + length, ToPixel(colour));
}

void DrawBox(int x, int y, int w, int h, const Colour& colour) {
    const uint32_t pixel = ToPixel(colour);
    const long long right = static_cast<long long>(x) + w - 1;
    const long long bottom = static_cast<long long>(y) + h - 1;
    // Each side stops short of its end, where the next side starts, so every corner is set exactly
    // once. For a 1 x 1 box all four lines have zero length.
    DrawStraightLine(x, y, right, y, pixel);
    DrawStraightLine(right, y, right, bottom, pixel);
    DrawStraightLine(right, bottom, x, bottom, pixel);
    DrawStraightLine(x, bottom, x, y, pixel);
}

void DrawRoundedBox(int x, int y, int w, int h, const Colour& colour) {
    const uint32_t pixel = ToPixel(colour);
    const long long right = static_cast<long long>(x) + w - 1;
    const long long bottom = static_cast<long long>(y) + h - 1;
    // Edges start two pixels in from each corner. The four single pixels at (x+1, y+1) and the
    // other inner diagonals round the corners.
    HSpan(static_cast<long long>(x) + 2, right - 2, y, pixel);
    HSpan(static_cast<long long>(x) + 2, right - 2, bottom, pixel);
    VSpan(x, static_cast<long long>(y) + 2, bottom - 2, pixel);
    VSpan(right, static_cast<long long>(y) + 2, bottom - 2, pixel);
    HSpan(static_cast<long long>(x) + 1, static_cast<long long>(x) + 1, y + 1LL, pixel);
    HSpan(right - 1, right - 1, y + 1LL, pixel);
    HSpan(static_cast<long long>(x) + 1, static_cast<long long>(x) + 1, bottom - 1, pixel);
    HSpan(right - 1, right - 1, bottom - 1, pixel);
}

void DrawStippleBox(int x, int y, int w, int h, const Colour& colour) {
    Surface& surface = GetSurface();
    const ClipRect& area = surface.DrawableArea();
    const uint32_t pixel = ToPixel(colour);
    const long long top = std::max<long long>(y, area.y);
    const long long bottom =
        std::min<long long>(static_cast<long long>(y) + h, area.y + area.height);
    const long long left = std::max<long long>(x, area.x);
    const long long right = std::min<long long>(static_cast<long long>(x) + w, area.x + area.width);
    for (long long row = top; row < bottom; ++row) {
        uint32_t* pixels = surface.Row(static_cast<int>(row));
        // The pattern is anchored at the box's origin, not at the clip's.
        long long column = x + ((row - y) & 1);
        // Advances to the first column at or past left that keeps the row's parity. With x = 0 and
        // left = 5, even rows start at 0 + 6 = 6 and odd rows at 1 + 4 = 5.
        if (column < left)
            column += (left - column + 1) & ~1LL;
        for (; column < right; column += 2)
            pixels[column] = pixel;
    }
}

void FillBox(int x, int y, int w, int h, const Colour& colour) {
    FillSpan(x, y, static_cast<long long>(x) + w, static_cast<long long>(y) + h, ToPixel(colour));
}

void FillFramedBox(int x, int y, int w, int h, const Colour& frame, const Colour& inside) {
    // Below 3 x 3 there is no interior to share rows with; FillBox then gets a zero or negative
    // size and fills nothing.
    if (w < 3 || h < 3) {
        DrawBox(x, y, w, h, frame);
        FillBox(x + 1, y + 1, w - 2, h - 2, inside);
        return;
    }
    Surface& surface = GetSurface();
    const ClipRect& area = surface.DrawableArea();
    const uint32_t edge = ToPixel(frame);
    const uint32_t fill = ToPixel(inside);
    const long long right = static_cast<long long>(x) + w; // one past the right edge
    const long long bottom = static_cast<long long>(y) + h;
    const long long left = std::max<long long>(x, area.x);
    const long long top = std::max<long long>(y, area.y);
    const long long clipRight =
        std::min<long long>(right, static_cast<long long>(area.x) + area.width);
    const long long clipBottom =
        std::min<long long>(bottom, static_cast<long long>(area.y) + area.height);
    if (left >= clipRight || top >= clipBottom)
        return;
    // innerLeft skips the frame column, and innerRight stops before the right frame column or at
    // the clip. With x = 0 and w = 10 clipped at 6, columns 1 to 5 are filled and no right edge is
    // drawn.
    const long long innerLeft = std::max<long long>(left, static_cast<long long>(x) + 1);
    const long long innerRight = std::min(clipRight, right - 1);
    for (long long row = top; row < clipBottom; ++row) {
        uint32_t* pixels = surface.Row(static_cast<int>(row));
        if (row == y || row == bottom - 1) {
            FillPixels(pixels + left, static_cast<size_t>(clipRight - left), edge);
            continue;
        }
        // Each side pixel is written only when that side lies inside the clip.
        if (left == x)
            pixels[left] = edge;
        if (innerLeft < innerRight)
            FillPixels(pixels + innerLeft, static_cast<size_t>(innerRight - innerLeft), fill);
        if (clipRight == right)
            pixels[right - 1] = edge;
    }
}

void FillBoxWithRow(int x, int y, int h, std::span<const Colour> colours) {
    Surface& surface = GetSurface();
    const ClipRect& area = surface.DrawableArea();
    const long long left = std::max<long long>(x, area.x);
    const long long right =
        std::min<long long>(static_cast<long long>(x) + static_cast<long long>(colours.size()),
                            static_cast<long long>(area.x) + area.width);
    const long long top = std::max<long long>(y, area.y);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + h,
                                                 static_cast<long long>(area.y) + area.height);
    if (left >= right || top >= bottom)
        return;
    std::vector<uint32_t> row;
    row.reserve(static_cast<size_t>(right - left));
    // Only the visible part of colours is converted, with column - x mapping back into the span;
    // every line then copies this one row.
    for (long long column = left; column < right; ++column)
        row.push_back(ToPixel(colours[static_cast<size_t>(column - x)]));
    for (long long line = top; line < bottom; ++line)
        std::memcpy(surface.Row(static_cast<int>(line)) + left, row.data(),
                    row.size() * sizeof(uint32_t));
}

void DrawBevelBox(int x, int y, int w, int h, const Colour& light, const Colour& dark) {
    const uint32_t lightPixel = ToPixel(light);
    const uint32_t darkPixel = ToPixel(dark);
    const long long right = static_cast<long long>(x) + w - 1;
    const long long bottom = static_cast<long long>(y) + h - 1;
    // The top-left and bottom-left corners come out light, the top-right and bottom-right dark.
    // The span ends are chosen so that no corner is written twice.
    VSpan(x, static_cast<long long>(y) + 1, bottom, lightPixel);
    HSpan(x, right - 1, y, lightPixel);
    VSpan(right, y, bottom - 1, darkPixel);
    HSpan(static_cast<long long>(x) + 1, right, bottom, darkPixel);
}

void SetClip(int x, int y, int w, int h) {
    GetSurface().SetClip({x, y, w, h});
}
