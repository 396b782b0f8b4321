#include "gui/SplitContainer.h"

#include "core/Application.h"
#include "core/StringHelpers.h"
#include "core/WidgetHistory.h"
#include "gui/ClipWithin.h"
#include "gui/GuiServices.h"
#include "platform/InputManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

constexpr int kGap = 4;

// Shares are rounded half up; a share out of range (sizes read from a damaged history) is cut to
// what a pixel coordinate can hold instead of overflowing.
int RoundShare(double share) {
    if (!std::isfinite(share))
        return 0;
    return static_cast<int>(std::clamp(std::floor(share + 0.5), INT_MIN / 4.0, INT_MAX / 4.0));
}

// A child that takes its share of the free space: resizable and not just shown again (a child
// shown again keeps the size it had before it was hidden for one layout).
bool IsFlexible(const Widget* child) {
    return child->IsResizable() && child->GetHiddenState() != HiddenState::ShownAgain;
}

} // namespace

SplitContainer::SplitContainer(Axis axis, std::string_view name, Widget* parent, int width)
    : Container(name, parent, width), m_axis(axis) {}

int SplitContainer::MainSize(const Widget* child) const {
    return MainOf(m_axis, child->Width(), child->Height());
}

int SplitContainer::MainPosition(const Widget* child) const {
    return MainOf(m_axis, child->X(), child->Y());
}

void SplitContainer::SetMainSize(Widget* child, int size) {
    if (m_axis == Axis::Horizontal)
        child->SetWidth(size);
    else
        child->SetHeight(size);
}

void SplitContainer::StoreSize(const Widget* child) const {
    GuiHistory().SetInt(child->Name() + SizeKeySuffix(), MainSize(child));
}

void SplitContainer::AddChild(Widget* child) {
    AppendChild(child);
    SetMainSize(child, GuiHistory().GetInt(child->Name() + SizeKeySuffix(), MainSize(child)));
}

Widget* SplitContainer::NextVisible(int from) const {
    for (int i = from + 1; i < ChildCount(); ++i)
        if (!Child(i)->IsHidden())
            return Child(i);
    return nullptr;
}

void SplitContainer::SetRect(int x, int y, int width, int height) {
    Widget::SetRect(x, y, width, height);
    LayOut();
}

void SplitContainer::LayOut() {
    const int start = MainOf(m_axis, X(), Y());
    const int crossStart = CrossOf(m_axis, X(), Y());
    const int crossSize = CrossOf(m_axis, Width(), Height());

    // Sums in 64 bits: stored sizes come from a file and may be anything.
    long long free = static_cast<long long>(MainOf(m_axis, Width(), Height())) + kGap;
    long long flexibleSum = 0;
    int flexibleCount = 0;
    int resizableCount = 0;
    for (const Widget* child : Children()) {
        if (child->IsHidden())
            continue;
        free -= kGap;
        if (child->IsResizable())
            ++resizableCount;
        if (IsFlexible(child)) {
            flexibleSum += MainSize(child);
            ++flexibleCount;
        } else {
            free -= MainSize(child);
        }
    }

    // Fixed children side by side that need more than the width take it from the resizable ones,
    // a pixel from each at a time, until the row fits (their sizes may reach zero or below).
    if (m_axis == Axis::Horizontal && free < 0 && resizableCount > 0) {
        const long long rounds = (-free + resizableCount - 1) / resizableCount;
        for (Widget* child : Children()) {
            if (child->IsHidden() || !child->IsResizable())
                continue;
            SetMainSize(child, static_cast<int>(
                                   std::max<long long>(MainSize(child) - rounds, INT_MIN / 4)));
            if (IsFlexible(child))
                flexibleSum -= rounds;
        }
        free += rounds * resizableCount;
    }

    long long position = start;
    for (Widget* child : Children()) {
        if (child->IsHidden())
            continue;
        int size = MainSize(child);
        if (IsFlexible(child)) {
            // With no weight left (every flexible child at zero or below) the space is shared out
            // equally, so panes squeezed to nothing can come back when there is room again.
            size = flexibleSum > 0 ? RoundShare(static_cast<double>(size) / flexibleSum * free)
                                   : RoundShare(static_cast<double>(free) / flexibleCount);
        }
        const int main =
            static_cast<int>(std::clamp<long long>(position, INT_MIN / 4, INT_MAX / 4));
        child->SetRect(XFrom(m_axis, main, crossStart), YFrom(m_axis, main, crossStart),
                       XFrom(m_axis, size, crossSize), YFrom(m_axis, size, crossSize));
        position += static_cast<long long>(size) + kGap;
        child->SetHiddenState(HiddenState::Visible);
    }
}

void SplitContainer::Advance() {
    if (IsMouseOver())
        UpdateSplitters();
    Drag();
    if (g_inputManager && g_inputManager->Button(MouseButton::Left).cameUp)
        m_dragChild = nullptr;
    for (Widget* child : Children())
        if (!child->IsHidden())
            child->Advance();
}

// The splitter after a child is the gap before its next visible neighbour, one pixel wider on
// each side: [end of child, end of child + 5]. It can be taken when both neighbours are resizable
// and the second is not just being shown again.
void SplitContainer::UpdateSplitters() {
    const PointerShape resize =
        m_axis == Axis::Horizontal ? PointerShape::ResizeHorizontal : PointerShape::ResizeVertical;
    const int mouse = MainOf(m_axis, g_inputManager->MouseX(), g_inputManager->MouseY());
    long long p = MainOf(m_axis, X(), Y());
    for (int i = 0; i < ChildCount(); ++i) {
        Widget* child = Child(i);
        if (child->IsHidden())
            continue;
        Widget* next = NextVisible(i);
        if (!next)
            break;
        const long long edge = p + MainSize(child);
        const bool inZone = mouse >= edge && mouse <= edge + 5;
        if (!m_dragChild && inZone && child->IsResizable() && next->IsResizable() &&
            next->GetHiddenState() == HiddenState::Visible) {
            Gui().RequestCursor(resize);
            if (g_inputManager->Button(MouseButton::Left).wentDown)
                m_dragChild = child;
        }
        p = edge + kGap;
    }
    if (m_dragChild)
        Gui().RequestCursor(resize);
}

// While the button is held the drag follows the mouse, also when it leaves the container; neither
// neighbour gets smaller than the minimum.
void SplitContainer::Drag() {
    if (!m_dragChild || !g_inputManager)
        return;
    const ButtonState& left = g_inputManager->Button(MouseButton::Left);
    const int moved = MainOf(m_axis, g_inputManager->MouseDeltaX(), g_inputManager->MouseDeltaY());
    if (!left.held || moved == 0)
        return;
    const int index = IndexOf(m_dragChild);
    Widget* next = NextVisible(index);
    if (index < 0 || !next || m_dragChild->IsHidden())
        return;
    const int mouse = MainOf(m_axis, g_inputManager->MouseX(), g_inputManager->MouseY());
    const int minimum = MinimumDragSize();
    // The two sizes share the span of both children less the gap between them, so that laying
    // them out again gives each exactly its size (the minimum included).
    const int total = MainPosition(next) + MainSize(next) - MainPosition(m_dragChild) - kGap;
    int before = mouse - MainPosition(m_dragChild);
    if (before < minimum)
        before = minimum;
    else if (total - before < minimum)
        before = total - minimum;
    const int after = total - before;
    SetMainSize(m_dragChild, before);
    SetMainSize(next, after);
    StoreSize(m_dragChild);
    StoreSize(next);
    LayOut();
}

void SplitContainer::Render() {
    const GuiServices& gui = Gui();
    for (Widget* child : Children()) {
        if (child->IsHidden())
            continue;
        if (m_axis == Axis::Vertical && EqualsNoCase(child->Name(), "MenuBar"))
            continue;
        gui.DrawChildFrame(child->X(), child->Y(), child->Width(), child->Height());
        ClipWithin clip(child->X(), child->Y(), child->Width(), child->Height());
        child->Render();
    }
}
