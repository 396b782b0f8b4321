/*
 * Keeps an ordered list of child pointers that it does not own. Hit tests, name lookups and Show
 * search that list front to back and recurse into each child before falling back to the container
 * itself.
 */
#include "gui/Container.h"

Container::Container(std::string_view name, Widget* parent, int width)
    : Widget(name, parent, width) {
    SetCanTakeFocus(false);
}

Widget* Container::Child(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int Container::IndexOf(const Widget* child) const {
    for (int i = 0; i < ChildCount(); ++i)
        if (m_children[static_cast<size_t>(i)] == child)
            return i;
    return -1;
}

bool Container::RemoveChild(const Widget* child) {
    const int index = IndexOf(child);
    if (index < 0)
        return false;
    // Only the first match is erased, and the removed child's parent pointer still names this
    // container.
    m_children.erase(m_children.begin() + index);
    return true;
}

void Container::AppendChild(Widget* child) {
    m_children.push_back(child);
    child->SetParent(this);
}

Widget* Container::GetWidgetAt(int x, int y) {
    // A hidden container hides its whole subtree from hit tests.
    if (IsHidden())
        return nullptr;
    for (Widget* child : m_children)
        if (Widget* found = child->GetWidgetAt(x, y))
            return found;
    // The container answers only when no child claims the point.
    return Widget::GetWidgetAt(x, y);
}

Widget* Container::GetWidgetByName(std::string_view name) {
    for (Widget* child : m_children)
        if (Widget* found = child->GetWidgetByName(name))
            return found;
    return Widget::GetWidgetByName(name);
}

void Container::Show(std::string_view name) {
    for (Widget* child : m_children) {
        if (child->GetWidgetByName(name)) {
            child->Show(name);
            // Only the first matching child gets the call, even if a later one also holds the
            // name.
            return;
        }
    }
}
