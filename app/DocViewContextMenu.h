#pragma once

#include "views/ContextMenuHook.h"

#include <memory>

class Menu;

// The document views' context menu: Cut, Copy and Paste sent to the current document, shown by
// the menu bar where the view asks (at the mouse, or at the caret for the context-menu key).
class DocViewContextMenu : public ContextMenuHook {
public:
    DocViewContextMenu();
    ~DocViewContextMenu() override;
    void OpenContextMenu(DocView& view, Widget& menuBar, int x, int y) override;

private:
    std::unique_ptr<Menu> m_menu;
};
