#pragma once

// What the GUI manager needs of the menu bar's drop-down and context menus: whether one of them
// lies under a point (a click there must not move the focus to the widget below it), and closing
// them all (a close request waits until no menu is open). The menu bar implements it.
class MenuOverlay {
public:
    virtual ~MenuOverlay() = default;
    virtual bool MenuContains(int x, int y) const = 0;
    // Closes every open menu and gives the focus back to the widget that had it before.
    virtual void CloseMenus() = 0;
};
