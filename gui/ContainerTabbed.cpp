/*
 * Manages children that share one area above a bottom tab strip, with the front child chosen by an
 * index that is written to the widget history whenever SetForeground changes it. AddTab records a
 * label and appends the child. Each Advance, PlaceTabs recomputes the tab rectangles, and both the
 * click handling and Render read them, so tabs have no valid positions until Advance has run. Hit
 * tests, advancing and rendering go to the front child alone. Focus moves through GetWidgetBefore
 * and GetWidgetAfter switch tabs before passing to the parent.
 */
#include "gui/ContainerTabbed.h"

#include "core/Application.h"
#include "core/ErrorReport.h"
#include "core/StringHelpers.h"
#include "core/WidgetHistory.h"
#include "gui/ClipWithin.h"
#include "gui/GuiServices.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/TextDrawing.h"

namespace {

constexpr const char* kOwnName = "OutputWindow";
constexpr const char* kForegroundKey = "OutputWindowForegroundWidgetIndex";

} // namespace

ContainerTabbed::ContainerTabbed(std::string_view, Widget* parent, int width)
    : Container(kOwnName, parent, width), m_hideIcon("Hide", "hide_16x16.bmp", this) {
    SetHeight(150);
    // The stored index may name no tab yet or be out of range. ForegroundIndex falls back to the
    // first tab rather than trusting it.
    m_foreground = GuiHistory().GetInt(kForegroundKey, -1);
}

void ContainerTabbed::AddTab(Widget* child, std::optional<std::string_view> label) {
    m_tabs.push_back(Tab{std::string(label ? *label : std::string_view(child->Name()))});
    AppendChild(child);
    // -1 means neither the history nor an earlier AddTab chose a front tab, so the first tab added
    // becomes it, without writing it to the history.
    if (m_foreground == -1)
        m_foreground = ChildCount() - 1;
}

void ContainerTabbed::SetForeground(int index) {
    if (index < 0 || index >= ChildCount())
        return;
    m_foreground = index;
    GuiHistory().SetInt(kForegroundKey, index);
}

int ContainerTabbed::ForegroundIndex() const {
    if (m_foreground >= 0 && m_foreground < ChildCount())
        return m_foreground;
    // For example, a stored 5 with three tabs shows tab 0, while the stored value stays 5 until
    // SetForeground replaces it.
    return ChildCount() > 0 ? 0 : -1;
}

void ContainerTabbed::SetRect(int x, int y, int width, int height) {
    Widget::SetRect(x, y, width, height);
    for (Widget* child : Children())
        child->SetRect(x, y, width, height - kStripHeight);
    m_hideIcon.SetRect(x + width - 35, y + 4, 16, 16);
}

Widget* ContainerTabbed::GetWidgetAt(int x, int y) {
    Widget* front = ForegroundChild();
    if (IsHidden() || !front)
        return nullptr;
    // Points below the strip's top row return the front child itself and never one of its
    // descendants. Tab clicks there are handled by Advance from the mouse position.
    if (y > Y() + Height() - kStripHeight)
        return front;
    return front->GetWidgetAt(x, y);
}

// The neighbouring tab is found from the child's own position: the focused tab need not be the
// one in front (a click on a tab focuses the old front child before the tab comes forward).
Widget* ContainerTabbed::GetWidgetBefore(Widget* child) {
    const int k = IndexOf(child);
    if (k > 0) {
        // Moving focus also changes the front tab and stores the new index.
        SetForeground(k - 1);
        return Child(k - 1);
    }
    // At the first tab the move leaves the container, asking the parent for whatever comes before
    // the container itself.
    return Parent() ? Parent()->GetWidgetBefore(this) : nullptr;
}

Widget* ContainerTabbed::GetWidgetAfter(Widget* child) {
    const int k = IndexOf(child);
    if (k >= 0 && k < ChildCount() - 1) {
        SetForeground(k + 1);
        return Child(k + 1);
    }
    return Parent() ? Parent()->GetWidgetAfter(this) : nullptr;
}

void ContainerTabbed::PlaceTabs() {
    Font* font = g_app.propFont;
    const int fontHeight = font ? font->Height() : 0;
    // Tabs start 2 pixels in and sit 4 pixels above the bottom. Each tab is 7 pixels wider than
    // its text, and the next tab starts 20 pixels after the text. For example, labels 30 and 50
    // wide at X() 0 give tabs at x 2 with width 37 and at x 52 with width 57. Without a font every
    // label measures 0.
    int t = X() + 2;
    for (Tab& tab : m_tabs) {
        const int textWidth = font ? GetTextWidth(*font, tab.label) : 0;
        tab.x = t;
        tab.y = Y() + Height() - fontHeight - 4;
        tab.width = textWidth + 7;
        tab.height = fontHeight + 2;
        t += textWidth + 20;
    }
}

void ContainerTabbed::Advance() {
    if (IsHidden())
        return;
    if (Widget* front = ForegroundChild())
        front->Advance();
    // Tabs are placed after the front child advances and before the mouse test, so the test uses
    // this frame's geometry.
    PlaceTabs();
    if (!g_inputManager)
        return;
    const int mx = g_inputManager->MouseX();
    const int my = g_inputManager->MouseY();
    // A press counts as a tab click only when it went down this frame while the mouse was over the
    // container.
    const bool pressed = g_inputManager->Button(MouseButton::Left).wentDown && IsMouseOver();
    for (int k = 0; k < static_cast<int>(m_tabs.size()); ++k) {
        const Tab& tab = m_tabs[static_cast<size_t>(k)];
        // Tab bounds are inclusive on both ends, so the hit area is one pixel wider and taller
        // than the stored size.
        if (mx < tab.x || mx > tab.x + tab.width || my < tab.y || my > tab.y + tab.height)
            continue;
        Gui().RequestCursor(PointerShape::Arrow);
        if (pressed) {
            SetForeground(k);
            // A tab whose child cannot take focus still comes to the front, just without the
            // focus.
            if (Child(k)->CanTakeFocus())
                Gui().SetFocus(Child(k));
        }
    }
    if (m_hideIcon.IsMouseOver())
        Gui().RequestCursor(PointerShape::Arrow);
    if (m_hideIcon.WasClicked())
        if (Widget* window = Gui().FindWidget(kOwnName))
            window->ToggleHidden();
}

void ContainerTabbed::Render() {
    // Too short for the strip and a child: said once, then drawn as well as it goes, never
    // outside the container's own rectangle.
    if (Height() <= 40 && !m_reportedTooShort) {
        m_reportedTooShort = true;
        SeriousErrorCheck(false, "%s", "ContainerTabbed to short");
    }
    const GuiServices& gui = Gui();
    // This clip keeps all drawing inside the container, and the nested clip below keeps the front
    // child inside its own rectangle as well.
    ClipWithin clip(X(), Y(), Width(), Height());
    FillBox(X(), Y() + Height() - kStripHeight, Width(), kStripHeight,
            gui.GetColour(GuiColour::WindowBackground));
    if (Widget* front = ForegroundChild()) {
        ClipWithin childClip(front->X(), front->Y(), front->Width(), front->Height());
        front->Render();
    }
    DrawHLine(X(), Y() + Height() - kStripHeight, Width(), gui.GetColour(GuiColour::FrameShade1));
    const int foreground = ForegroundIndex();
    for (int k = 0; k < static_cast<int>(m_tabs.size()); ++k) {
        const Tab& tab = m_tabs[static_cast<size_t>(k)];
        if (g_app.propFont) {
            SetTextColour(gui.GetColour(GuiColour::TextNormal));
            DrawTextSimple(*g_app.propFont, static_cast<float>(tab.x + 4),
                           static_cast<float>(tab.y), tab.label);
        }
        // Only the tab chosen by ForegroundIndex gets the focus-coloured frame, including when it
        // is the fallback to the first tab.
        if (k == foreground)
            DrawBox(tab.x, tab.y, tab.width, tab.height, gui.GetColour(GuiColour::FocusBox));
    }
    m_hideIcon.Render();
}

bool ContainerTabbed::HoldsFocus(const Widget* child) const {
    // Walks up from the focused widget through its parents, so focus anywhere inside the child's
    // subtree counts.
    for (const Widget* w = Gui().FocusedWidget(); w; w = w->Parent())
        if (w == child)
            return true;
    return false;
}

void ContainerTabbed::ToggleHidden() {
    Widget::ToggleHidden();
    Widget* front = ForegroundChild();
    // Focus is moved only when the container has just been hidden and the focus lies inside the
    // front tab.
    if (!IsHidden() || !front || !HoldsFocus(front))
        return;
    // Without a current document view, the focus stays on the now hidden child.
    if (Widget* document = Gui().CurrentDocView())
        Gui().SetFocus(document);
}

void ContainerTabbed::Show(std::string_view name) {
    // The container's own name, compared ignoring case, shows it without changing the front tab.
    if (EqualsNoCase(name, Name())) {
        Widget::Show(Name());
        return;
    }
    for (int k = 0; k < ChildCount(); ++k) {
        if (!Child(k)->GetWidgetByName(name))
            continue;
        // The container is shown before the child, so a hidden window appears with the requested
        // tab in front. Only the first tab holding the name is used.
        Widget::Show(Name());
        Child(k)->Show(name);
        SetForeground(k);
        return;
    }
}
