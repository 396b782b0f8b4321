#pragma once

#include "gui/Axis.h"
#include "gui/Widget.h"

// A scroll bar beside a view. It scrolls nothing itself: it measures the mouse and the wheel and
// tells its owner how far to move by calling the owner's ReceiveCommand with "VScroll" or
// "HScroll" and a signed decimal delta in the owner's units; the owner scrolls and gives the bar
// its new position. Owners set total, visible and position every frame before the bar advances;
// a bar whose visible size is -1 is not configured yet and does nothing.
//
// The two directions share the track, thumb and buttons but are not mirror images:
// - vertical: wheel with acceleration (while the owner has the focus), arrows that scroll `step`
//   units per second while held, track presses that page and repeat, a thumb never shorter than
//   16 pixels, and a drag anchored at the mouse that the owner's SetPosition carries along;
// - horizontal: arrows and track presses move by fixed steps (30, or a thumb length), and a drag
//   keeps its own position, stopping at total - 180.
class ScrollBar : public Widget {
public:
    ScrollBar(Axis axis, std::string_view name, Widget* owner, int width);

    Axis GetAxis() const { return m_axis; }

    void SetTotal(int total) { m_total = total; }
    void SetVisible(int visible) { m_visible = visible; }
    // The vertical bar moves its drag anchor with the position, so a thumb being dragged stays
    // under the mouse.
    void SetPosition(int position);
    void SetStep(int step) { m_step = step; }
    int Total() const { return m_total; }
    int Visible() const { return m_visible; }
    int Position() const { return m_position; }
    int Step() const { return m_step; }
    int ButtonSize() const { return m_button; }
    bool IsDragging() const { return m_dragging; }
    double WheelVelocity() const { return m_wheelVelocity; }
    Widget* Owner() const { return m_owner; }

    // Where the thumb starts and ends on the surface, along the bar.
    int ThumbStart() const;
    int ThumbEnd() const;

    // The button size follows the bar's breadth.
    void SetRect(int x, int y, int width, int height) override;
    void Advance() override;
    void Render() override;

private:
    // Pixels of track per unit of content. The content size counts as at least 1, so an emptied
    // view never divides by zero.
    double Scale() const;
    bool OwnerHasFocus() const;
    void Send(int delta);
    void AdvanceVertical();
    void AdvanceHorizontal();
    void RenderVertical();
    void RenderHorizontal();

    Axis m_axis;
    Widget* m_owner;
    int m_total;
    int m_position;
    int m_visible = -1;
    int m_button = 15;
    int m_step = 1;
    double m_wheelVelocity = 0.0;
    bool m_dragging = false;
    int m_dragAnchor = 0; // vertical: the mouse y the drag is measured from
    int m_dragOffset = 0; // horizontal: the mouse x less the thumb start
};
