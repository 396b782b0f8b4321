/*
 * A blank pane that builds its own Cut/Copy/Paste menu in its constructor. Each Advance shows that
 * menu through the menu bar, but only when Menu reports a request for this pane.
 */
#include "app/DocumentPlaceholder.h"

#include "core/Application.h"
#include "gui/MenuBar.h"
#include "platform/InputManager.h"

namespace {

MenuItem Item(const char* label, int hotKey, const char* command) {
    MenuItem item;
    item.label = label;
    item.hotKey = hotKey;
    item.object = "CurrentDoc";
    item.command = command;
    return item;
}

} // namespace

DocumentPlaceholder::DocumentPlaceholder(std::string_view name, Widget* parent, int width)
    : BlankWidget(name, parent, width), m_contextMenu("DocView Context Menu", this) {
    m_contextMenu.AddItem(Item("Cut", 2, "Cut"));
    m_contextMenu.AddItem(Item("Copy", 0, "Copy"));
    m_contextMenu.AddItem(Item("Paste", 0, "Paste"));
}

// Example: with the pane at (100, 40) and the mouse outside it, or no input manager, the menu
// opens at (110, 50). Nothing shows when MenuBar::Find returns no bar.
void DocumentPlaceholder::Advance() {
    if (!Menu::IsRequestedFor(*this))
        return;
    // The key opens the menu at the pane's top left; the mouse where it is.
    int x = X() + 10;
    int y = Y() + 10;
    if (g_inputManager && IsMouseOver()) {
        x = g_inputManager->MouseX();
        y = g_inputManager->MouseY();
    }
    if (MenuBar* bar = MenuBar::Find())
        bar->ShowContextMenu(m_contextMenu, x, y);
}
