#include "gui/GradientBox.h"

#include "gui/GuiServices.h"
#include "platform/Drawing.h"
#include "platform/Surface.h"

#include <algorithm>
#include <vector>

namespace {

// A line of the box given in the gradient's coordinates: it starts `main` pixels along the
// gradient and `cross` pixels across it from the box's corner.
void DrawLine(Axis along, Axis gradient, int x, int y, int main, int cross, int length,
              const Colour& colour) {
    const int px = x + XFrom(gradient, main, cross);
    const int py = y + YFrom(gradient, main, cross);
    if (along == Axis::Horizontal)
        DrawHLine(px, py, length, colour);
    else
        DrawVLine(px, py, length, colour);
}

uint8_t Step(uint8_t first, double step, int i) {
    return static_cast<uint8_t>(std::clamp(first + static_cast<int>(i * step), 0, 255));
}

} // namespace

void DrawGradientBox(Axis axis, int x, int y, int width, int height) {
    // A box drawn band by band lies outside most bands: nothing of it would be drawn.
    const ClipRect& area = GetSurface().DrawableArea();
    if (x >= area.x + area.width || y >= area.y + area.height || x + width <= area.x ||
        y + height <= area.y)
        return;
    const GuiServices& gui = Gui();
    const Colour border = gui.GetColour(GuiColour::FrameShade3) - Colour(30, 30, 30);
    const Colour& first = gui.GetColour(GuiColour::FrameShade0);
    const Colour& second = gui.GetColour(GuiColour::FrameShade1);
    const int length = MainOf(axis, width, height);
    const int breadth = CrossOf(axis, width, height);

    const double stepR = (second.r - first.r) / static_cast<double>(std::max(length, 1));
    const double stepG = (second.g - first.g) / static_cast<double>(std::max(length, 1));
    const double stepB = (second.b - first.b) / static_cast<double>(std::max(length, 1));
    const auto shade = [&](int i) {
        return Colour(Step(first.r, stepR, i), Step(first.g, stepG, i), Step(first.b, stepB, i));
    };
    if (axis == Axis::Horizontal && breadth > 4 && length > 2) {
        // The shades run across the box: every row between the two edge rows is the same row,
        // border pixels included, so each is written once.
        DrawHLine(x, y, width, border);
        DrawHLine(x, y + height - 1, width, border);
        for (const int edge : {y + 1, y + height - 2}) {
            PutPixel(x, edge, border);
            PutPixel(x + width - 1, edge, border);
        }
        DrawLine(axis, axis, x, y, 1, 1, length - 2, first);
        DrawLine(axis, axis, x, y, 1, breadth - 2, length - 2, second);
        std::vector<Colour> row;
        row.reserve(static_cast<size_t>(length));
        row.push_back(border);
        for (int i = 1; i <= length - 2; ++i)
            row.push_back(shade(i));
        row.push_back(border);
        FillBoxWithRow(x, y + 2, breadth - 4, row);
        return;
    }

    DrawBox(x, y, width, height, border);
    // The two edges running along the gradient, in its two end colours.
    DrawLine(axis, axis, x, y, 1, 1, length - 2, first);
    DrawLine(axis, axis, x, y, 1, breadth - 2, length - 2, second);
    if (length <= 0)
        return;
    for (int i = 1; i <= length - 2; ++i)
        DrawLine(Across(axis), axis, x, y, i, 2, breadth - 4, shade(i));
}
