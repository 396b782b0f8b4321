#pragma once

#include "gui/MenuItem.h"
#include "gui/Widget.h"

#include <string_view>
#include <vector>

class KeyboardShortcutManager;

// A drop-down list of items: one of the menu bar's menus, or the context menu of another widget,
// which creates it (named after itself, "DocView Context Menu"), fills it with AddItem and shows
// it through MenuBar::ShowContextMenu. The widget's name is the menu's title.
//
// The rectangle is the content's: the frame is drawn 8 pixels to its left. With f the interface
// font's height and step = f + 4, a choosable item takes step pixels and any other item half of
// that; the menu is widest label + widest shortcut + 30 wide and f + last offset + 9 high.
class Menu : public Widget {
public:
    // The shortcuts shown beside the items are looked up in keys (the editor's shortcut manager
    // when none is given; without one no shortcut is shown).
    Menu(std::string_view title, Widget* parent, const KeyboardShortcutManager* keys = nullptr);

    // Appends the item with the text of the key that sends the same command, if any.
    void AddItem(MenuItem item);
    const std::vector<MenuItem>& Items() const { return m_items; }
    int ItemCount() const { return static_cast<int>(m_items.size()); }

    // The highlighted item, or -1.
    int Highlighted() const { return m_highlighted; }
    void SetHighlighted(int index);
    // Highlights the first item that can be chosen; an empty menu highlights nothing.
    void HighlightFirst();

    // Places the content at (x, y) and lays out the items; the size arguments are ignored (the
    // items decide). A menu that would reach below the window is moved up to end at its bottom.
    void SetRect(int x, int y, int width, int height) override;
    // The title's extent on the menu bar.
    void SetTitleEdges(int left, int right) {
        m_titleLeft = left;
        m_titleRight = right;
    }
    int TitleLeft() const { return m_titleLeft; }
    int TitleRight() const { return m_titleRight; }

    bool ContainsMouse() const;
    bool ContainsPoint(int x, int y) const;
    // The first choosable item whose band holds the mouse's y, or -1.
    int ItemAtMouse() const;
    // The first item whose hot-key character is the character, compared without regard to case;
    // -1 when none is.
    int FindHotkey(char character) const;

    // Arrows, mouse, hot keys, Enter and the left button's release; choosing sends the item's
    // command after closing the menus.
    void Advance() override;
    void Render() override;

    // Sends the item's command as the menu bar's menus close (nothing for a separator).
    void Choose(int index);

    // True when the widget's context menu is asked for this frame: the right button came up over
    // it, or the context-menu key came up while it has the focus.
    static bool IsRequestedFor(const Widget& widget);

private:
    void LayOut();
    void MoveHighlight(int direction);

    const KeyboardShortcutManager* m_keys;
    std::vector<MenuItem> m_items;
    int m_highlighted = -1;
    int m_widestShortcut = 0;
    int m_titleLeft = 0;
    int m_titleRight = 0;
};
