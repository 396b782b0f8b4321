/*
 * Builds the document views' Cut/Copy/Paste menu on the first request and asks the menu bar to
 * show it at the given point. A widget that is not a MenuBar shows nothing.
 */
#include "app/DocViewContextMenu.h"

#include "gui/MenuBar.h"

namespace {

// Every item targets the object "CurrentDoc", so the command goes to whichever document is current
// when the item is chosen.
MenuItem Item(const char* label, int hotKey, const char* command) {
    MenuItem item;
    item.label = label;
    item.hotKey = hotKey;
    item.object = "CurrentDoc";
    item.command = command;
    return item;
}

} // namespace

DocViewContextMenu::DocViewContextMenu() = default;
DocViewContextMenu::~DocViewContextMenu() = default;

void DocViewContextMenu::OpenContextMenu(DocView&, Widget& menuBar, int x, int y) {
    auto* bar = dynamic_cast<MenuBar*>(&menuBar);
    if (bar == nullptr)
        return;
    // Made once, with the menu bar that shows it as its parent.
    if (!m_menu) {
        m_menu = std::make_unique<Menu>("DocView Context Menu", bar);
        m_menu->AddItem(Item("Cut", 2, "Cut"));
        m_menu->AddItem(Item("Copy", 0, "Copy"));
        m_menu->AddItem(Item("Paste", 0, "Paste"));
    }
    bar->ShowContextMenu(*m_menu, x, y);
}
