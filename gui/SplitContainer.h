#pragma once

#include "gui/Axis.h"
#include "gui/Container.h"

// Children side by side (Horizontal) or stacked (Vertical), with a 4-pixel gap between
// neighbours that the user drags to share the space differently. Sizes along the axis act as
// weights: every frame the free space is divided in proportion to the sizes the children carry,
// and placing a child stores its share as its new size. Dragged sizes are kept in the widget
// history under the child's name + "Width" (or "Height").
//
// The two directions differ where noted: only a horizontal container shrinks its flexible
// children when fixed ones need more than the room; a vertical one keeps a 50-pixel minimum when
// dragging (30 across) and never draws the menu bar (the GUI draws it last, over the tree).
class SplitContainer : public Container {
public:
    SplitContainer(Axis axis, std::string_view name, Widget* parent, int width);

    Axis GetAxis() const { return m_axis; }
    // Appends the child and sets its size along the axis from the widget history (key: child name
    // + "Width" or "Height"), its current size being the default.
    void AddChild(Widget* child);

    void SetRect(int x, int y, int width, int height) override;
    // Splitters first (cursor, drag), then every visible child.
    void Advance() override;
    // Each visible child with its frame, clipped to its rectangle.
    void Render() override;

    // The child whose trailing edge is being dragged, or null.
    Widget* DragChild() const { return m_dragChild; }
    // The smallest size a drag leaves on either side of the splitter.
    int MinimumDragSize() const { return m_axis == Axis::Horizontal ? 30 : 50; }

private:
    int MainSize(const Widget* child) const;
    int MainPosition(const Widget* child) const;
    void SetMainSize(Widget* child, int size);
    const char* SizeKeySuffix() const { return m_axis == Axis::Horizontal ? "Width" : "Height"; }
    void StoreSize(const Widget* child) const;
    void LayOut();
    // The next child after `from` that is not hidden, or null.
    Widget* NextVisible(int from) const;
    void UpdateSplitters();
    void Drag();

    Axis m_axis;
    Widget* m_dragChild = nullptr;
};
