/*
 * Turns mouse and wheel input over a scroll bar into signed deltas, which Send passes to the owner
 * as text, and draws the track, thumb and arrow buttons. Scale converts content units to track
 * pixels; the thumb geometry, the drag arithmetic and SetPosition all use it. Advance does nothing
 * until the owner sets the visible size, then runs the vertical or horizontal handler. A press on
 * the thumb locks the GUI cursor to the bar, and losing that lock ends the drag.
 */
#include "gui/ScrollBar.h"

#include "core/Application.h"
#include "gui/ClipWithin.h"
#include "gui/GradientBox.h"
#include "gui/GuiServices.h"
#include "platform/Drawing.h"
#include "platform/InputManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Pixel and unit arithmetic is done in floating point; a result is cut to what a coordinate can
// hold before it becomes an int, so no size, however wild, converts an infinity or overflows.
int ToInt(double value) {
    // A NaN has no int value, so it becomes 0. The clamp keeps any other value, infinities
    // included, inside int range before the cast, which truncates toward zero.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -1e9, 1e9));
}

struct Glyph {
    int count;
    int points[7][2];
};

// The arrow glyphs, pixels relative to the button's corner: black ones and frame shade 3 ones.
constexpr Glyph kUpBlack = {5, {{5, 9}, {6, 8}, {7, 7}, {8, 8}, {9, 9}}};
constexpr Glyph kUpShade = {7, {{4, 9}, {5, 8}, {6, 7}, {7, 6}, {8, 7}, {9, 8}, {10, 9}}};
constexpr Glyph kDownBlack = {5, {{5, 6}, {6, 7}, {7, 8}, {8, 7}, {9, 6}}};
constexpr Glyph kDownShade = {7, {{4, 6}, {5, 7}, {6, 8}, {7, 9}, {8, 8}, {9, 7}, {10, 6}}};
constexpr Glyph kLeftBlack = {5, {{8, 5}, {7, 6}, {6, 7}, {7, 8}, {8, 9}}};
constexpr Glyph kLeftShade = {7, {{8, 4}, {7, 5}, {6, 6}, {5, 7}, {6, 8}, {7, 9}, {8, 10}}};
constexpr Glyph kRightBlack = {5, {{6, 5}, {7, 6}, {8, 7}, {7, 8}, {6, 9}}};
constexpr Glyph kRightShade = {7, {{6, 4}, {7, 5}, {8, 6}, {9, 7}, {8, 8}, {7, 9}, {6, 10}}};

void DrawGlyph(const Glyph& glyph, int x, int y, const Colour& colour) {
    for (int i = 0; i < glyph.count; ++i)
        PutPixel(x + glyph.points[i][0], y + glyph.points[i][1], colour);
}

void DrawArrow(const Glyph& black, const Glyph& shade, int x, int y) {
    DrawGlyph(black, x, y, Colour(0, 0, 0));
    DrawGlyph(shade, x, y, Gui().GetColour(GuiColour::FrameShade3));
}

} // namespace

ScrollBar::ScrollBar(Axis axis, std::string_view name, Widget* owner, int width)
    : Widget(name, owner, width), m_axis(axis), m_owner(owner),
      m_total(axis == Axis::Vertical ? 1 : -1), m_position(-1) {}

void ScrollBar::SetRect(int x, int y, int width, int height) {
    Widget::SetRect(x, y, width, height);
    // A vertical bar 15 wide gets 15-pixel arrow buttons at each end.
    m_button = m_axis == Axis::Vertical ? width : height;
}

double ScrollBar::Scale() const {
    // Example: height 200, 15-pixel buttons and a total of 1000 give (200 - 30 - 3) / 1000 = 0.167
    // pixels per unit.
    const double total = std::max(m_total, 1);
    if (m_axis == Axis::Vertical)
        return (Height() - 2.0 * m_button - 3.0) / total;
    return (Width() - 2.0 * m_button) / total;
}

void ScrollBar::SetPosition(int position) {
    if (position == m_position)
        return;
    if (m_axis == Axis::Vertical)
        m_dragAnchor += ToInt(std::round((static_cast<double>(position) - m_position) * Scale()));
    m_position = position;
}

int ScrollBar::ThumbStart() const {
    const int along = m_axis == Axis::Vertical ? Y() : X();
    return along + m_button + ToInt(m_position * Scale());
}

int ScrollBar::ThumbEnd() const {
    const double scale = Scale();
    // Visible 50 at scale 0.167 is 8.35 pixels, so the thumb is drawn 16 long.
    if (m_axis == Axis::Vertical)
        return ThumbStart() + ToInt(std::max(m_visible * scale, 16.0));
    // The far edge is rounded up and the thumb's last pixel is inclusive, hence the - 1.
    return ToInt(std::ceil((static_cast<double>(m_visible) + m_position) * scale)) + X() +
           m_button - 1;
}

bool ScrollBar::OwnerHasFocus() const {
    return m_owner && (m_owner->HasFocus() || Gui().FocusedWidget() == m_owner);
}

void ScrollBar::Send(int delta) {
    if (!m_owner)
        return;
    char text[16];
    // Sixteen bytes hold any int in decimal, so to_chars cannot run out of room.
    const auto end = std::to_chars(text, text + sizeof text, delta).ptr;
    m_owner->ReceiveCommand(m_owner->Name(), m_axis == Axis::Vertical ? "VScroll" : "HScroll",
                            std::string_view(text, static_cast<size_t>(end - text)));
}

void ScrollBar::Advance() {
    if (m_visible == -1 || !g_inputManager)
        return;
    if (m_axis == Axis::Vertical)
        AdvanceVertical();
    else
        AdvanceHorizontal();
}

void ScrollBar::AdvanceVertical() {
    const InputManager& input = *g_inputManager;
    const double dt = g_frameTime;
    const double step = m_step;
    int delta = 0;

    // The wheel belongs to the focused view. Each notch adds speed and the speed fades within a
    // fraction of a second; with Shift a notch is exactly one step.
    if (OwnerHasFocus()) {
        // At 60 frames a second the speed keeps about 92% each frame; a frame of 0.2 seconds or
        // longer drops it to zero.
        m_wheelVelocity = std::max(0.0, m_wheelVelocity * (1.0 - 5.0 * dt));
        const double notches = input.WheelDelta(); // whole notches, positive away from the user
        // One notch with step 40, starting from rest, gives a speed of 0.075, so delta = -(40 ×
        // 0.075) = -3 units; with Shift it is -40.
        m_wheelVelocity += std::abs(notches) * 0.075;
        if (g_keyHeld[kKeyShift])
            delta = ToInt(-(notches * step));
        else
            delta = ToInt(-(notches * step * m_wheelVelocity));
    }

    const int thumbStart = ThumbStart();
    const int thumbEnd = ThumbEnd();
    // Once the GUI releases the cursor lock, the drag ends here too.
    if (!Gui().IsCursorLocked())
        m_dragging = false;

    const ButtonState& left = input.Button(MouseButton::Left);
    const int mouseY = input.MouseY();
    const Widget* lockHolder = Gui().CursorLockHolder();
    // Buttons and track react only while no other widget holds the cursor lock.
    if (!m_dragging && IsMouseOver() && (!lockHolder || lockHolder == this)) {
        if (left.held && mouseY < Y() + m_button) {
            // A held arrow moves step units a second: step 600 at 0.016 seconds a frame gives 9.6,
            // truncated to 9.
            delta = ToInt(-step * dt);
        } else if (left.held && mouseY > Y() + Height() - m_button) {
            delta = ToInt(step * dt);
        } else if (left.wentDown || input.LeftDoubleClick() || input.LeftRepeat()) {
            // Track presses, double clicks and repeats page by one visible size toward the mouse.
            if (mouseY < thumbStart) {
                delta = -m_visible;
            } else if (mouseY > thumbEnd) {
                delta = m_visible;
            } else if (left.wentDown) {
                // A press on the thumb itself starts a drag anchored at the mouse y.
                Gui().LockCursor(this);
                m_dragging = true;
                m_dragAnchor = mouseY;
            }
        }
    }

    const double scale = Scale();
    if (m_dragging && left.held && mouseY != m_dragAnchor && scale > 0) {
        // Example: anchor 100, mouse 110 and scale 0.167 give 59.88, truncated to 59 units. The
        // result is then kept between the top and the total.
        delta = ToInt((mouseY - m_dragAnchor) / scale);
        delta = std::clamp(delta, -m_position, std::max(m_total - m_position, -m_position));
    }

    // Never above the top (a bar whose owner has not placed it yet counts as at the top).
    delta = std::max(delta, -std::max(m_position, 0));
    if (delta != 0)
        Send(delta);
}

void ScrollBar::AdvanceHorizontal() {
    const InputManager& input = *g_inputManager;
    const double scale = Scale();
    const int thumbStart = ThumbStart();
    const int thumbEnd = ThumbEnd();
    const int thumbLength = thumbEnd - thumbStart;
    if (!Gui().IsCursorLocked())
        m_dragging = false;

    const ButtonState& left = input.Button(MouseButton::Left);
    const int mouseX = input.MouseX();
    // The horizontal bar acts only on a press or double click; a held button or held track does
    // not repeat.
    if ((left.wentDown || input.LeftDoubleClick()) && IsMouseOver()) {
        if (mouseX < X() + m_button) {
            // Arrow buttons move 30 units; the track moves by thumbLength, the thumb's length in
            // pixels.
            Send(-30);
        } else if (mouseX < thumbStart) {
            Send(-thumbLength);
        } else if (mouseX >= X() + Width() - m_button) {
            Send(30);
        } else if (mouseX <= thumbEnd) {
            // A press on the thumb while the cursor is locked is ignored. Otherwise the drag
            // records the mouse's offset into the thumb, and this frame sends nothing.
            if (Gui().IsCursorLocked())
                return;
            Gui().LockCursor(this);
            m_dragging = true;
            m_dragOffset = mouseX - thumbStart;
            return;
        } else {
            Send(thumbLength);
        }
    }

    if (m_dragging && left.held && scale > 0) {
        int position = ToInt((mouseX - m_dragOffset - X() - m_button) / scale);
        // The min comes first, so a total under 180 pins the position at 0. Example: mouse 200,
        // offset 10, X 0, button 15 and scale 0.5 give 350.
        position = std::max(std::min(position, m_total - 180), 0);
        if (position != m_position) {
            Send(position - m_position);
            // The horizontal drag records the new position itself, so the next frame measures from
            // it.
            m_position = position;
        }
    }
}

void ScrollBar::Render() {
    if (m_axis == Axis::Vertical)
        RenderVertical();
    else
        RenderHorizontal();
}

void ScrollBar::RenderVertical() {
    const GuiServices& gui = Gui();
    const int x = X(), y = Y(), w = Width(), h = Height(), b = m_button;
    ClipWithin clip(x, y, w, h);
    // The thumb end is kept above the down button; an unconfigured bar draws no thumb.
    const int start = m_visible != -1 ? ThumbStart() : 0;
    const int end = m_visible != -1 ? std::min(y + h - b, ThumbEnd()) : 0;
    // The track and its border, but not in the rows where the thumb then covers them whole (a
    // thumb more than 4 rows high: DrawGradientBox), so that a tall bar writes each pixel once.
    const auto drawTrack = [&](int from, int to) {
        const ClipWithin rows(x, from, w, to - from);
        DrawBox(x, y, w, h, gui.GetColour(GuiColour::FrameShade3));
        FillBox(x + 1, y + 1, w - 2, h - 2, gui.GetColour(GuiColour::FrameShade2));
    };
    // If the thumb is 4 rows or fewer, or the bar is 2 pixels wide or less, the whole track is
    // drawn under it.
    if (m_visible != -1 && w > 2 && end - start > 4) {
        drawTrack(y, start);
        drawTrack(end, y + h);
    } else {
        drawTrack(y, y + h);
    }
    if (m_visible != -1)
        DrawGradientBoxH(x, start, w, end - start);
    // The buttons are drawn over the track's ends, one pixel longer than the button size.
    DrawGradientBoxH(x, y, w, b + 1);
    DrawGradientBoxH(x, y + h - b - 1, w, b + 1);
    DrawArrow(kUpBlack, kUpShade, x, y);
    DrawArrow(kDownBlack, kDownShade, x, y + h - b - 1);
}

void ScrollBar::RenderHorizontal() {
    const GuiServices& gui = Gui();
    const int x = X(), y = Y(), w = Width(), h = Height(), b = m_button;
    FillBox(x + 1, y + 1, w - 2, h - 2, gui.GetColour(GuiColour::FrameShade2));
    DrawBox(x, y, w, h, gui.GetColour(GuiColour::FrameShade3));
    if (m_visible != -1) {
        const int start = ThumbStart();
        // The thumb starts one pixel before ThumbStart and reaches its end inclusive, with that
        // end held at the right button.
        DrawGradientBoxV(start - 1, y, std::min(x + w - b, ThumbEnd()) - start + 2, h);
    }
    DrawGradientBoxV(x, y, b, h);
    DrawGradientBoxV(x + w - b, y, b, h);
    DrawArrow(kLeftBlack, kLeftShade, x, y);
    DrawArrow(kRightBlack, kRightShade, x + w - b, y);
}
