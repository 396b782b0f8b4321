#pragma once

#include "gui/Widget.h"

#include <vector>

// A widget that arranges others. It does not own its children (their creators do) and cannot take
// the focus itself. Hit tests and name lookups search the children first, in display order, depth
// first; Show routes the call to the child whose subtree holds the name.
class Container : public Widget {
public:
    Container(std::string_view name, Widget* parent, int width);

    const std::vector<Widget*>& Children() const { return m_children; }
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Widget* Child(int index) const;
    // The position of a direct child, or -1.
    int IndexOf(const Widget* child) const;
    // Takes a direct child out (found by object, never by name: several may share one); its parent
    // stays set. False when it was not a child.
    bool RemoveChild(const Widget* child);

    Widget* GetWidgetAt(int x, int y) override;
    Widget* GetWidgetByName(std::string_view name) override;
    // Passes the call to the first child whose subtree holds the name; the container's own hidden
    // state does not change.
    void Show(std::string_view name) override;

protected:
    // Appends the child in display order and makes this container its parent.
    void AppendChild(Widget* child);

private:
    std::vector<Widget*> m_children;
};
