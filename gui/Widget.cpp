/*
 * Implements the base widget. The hidden flag is read from the widget history in the constructor
 * and written back by Hide and Show. Hit testing and name lookup answer for this widget alone, and
 * focus neighbours are asked of the parent. ToggleHidden hides directly but sends showing through
 * the GUI, so containers on the path can reveal the widget.
 */
#include "gui/Widget.h"

#include "core/Application.h"
#include "core/StringHelpers.h"
#include "core/WidgetHistory.h"
#include "gui/GuiServices.h"
#include "platform/InputManager.h"

#include <string>

namespace {

// The history key for the hidden flag; for example, "Toolbar" gives "ToolbarHidden".
std::string HiddenKey(std::string_view name) {
    return std::string(name) + "Hidden";
}

} // namespace

Widget::Widget(std::string_view name, Widget* parent, int width)
    : CommandReceiver(name), m_width(width), m_parent(parent) {
    if (GuiHistory().GetInt(HiddenKey(name), 0) != 0)
        m_hidden = HiddenState::Hidden;
}

CommandResult Widget::ReceiveCommand(std::string_view, std::string_view command, CommandArgs) {
    if (EqualsNoCase(command, "toggleHide")) {
        ToggleHidden();
        return CommandResult::Nothing();
    }
    return CommandResult::Null();
}

void Widget::SetRect(int x, int y, int width, int height) {
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

bool Widget::Contains(int x, int y) const {
    // Half-open. A widget at x 0 with width 20 holds x 0 to 19, so two neighbours sharing an edge
    // never both contain a point.
    return x >= m_x && x < m_x + m_width && y >= m_y && y < m_y + m_height;
}

Widget* Widget::GetWidgetAt(int x, int y) {
    return !IsHidden() && Contains(x, y) ? this : nullptr;
}

Widget* Widget::GetWidgetByName(std::string_view name) {
    return EqualsNoCase(name, Name()) ? this : nullptr;
}

// The argument is ignored and the parent is asked about this widget. A widget without a parent
// answers null.
Widget* Widget::GetWidgetBefore(Widget*) {
    return m_parent ? m_parent->GetWidgetBefore(this) : nullptr;
}

Widget* Widget::GetWidgetAfter(Widget*) {
    return m_parent ? m_parent->GetWidgetAfter(this) : nullptr;
}

void Widget::ToggleHidden() {
    switch (m_hidden) {
    case HiddenState::Visible:
        Hide();
        break;
    case HiddenState::Hidden:
        Gui().Show(Name());
        break;
    case HiddenState::ShownAgain:
        break;
    }
}

void Widget::Hide() {
    GuiHistory().SetInt(HiddenKey(Name()), 1);
    m_hidden = HiddenState::Hidden;
}

void Widget::Show(std::string_view) {
    // Visible and ShownAgain widgets are left alone, so the history is written only when a hidden
    // widget really comes back.
    if (m_hidden != HiddenState::Hidden)
        return;
    GuiHistory().SetInt(HiddenKey(Name()), 0);
    m_hidden = HiddenState::ShownAgain;
}

bool Widget::IsMouseOver() const {
    // Uses the mouse position of the frame's input snapshot. It is false when there is no input
    // manager.
    return g_inputManager && !IsHidden() &&
           Contains(g_inputManager->MouseX(), g_inputManager->MouseY());
}
