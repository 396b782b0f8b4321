#pragma once

#include "gui/Menu.h"
#include "gui/MenuOverlay.h"
#include "gui/Widget.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class KeyboardShortcutManager;
class RecentFilesSource;
class TextReader;

// The row of menu titles at the top of the window, the menus dropped from it, the context menu
// another widget is showing, and the frames-per-second figure at the right end. Menus and items
// come from "config_menus.txt" and the user's "user_menus_config.txt":
//
//     menu=File label="Save As..." key=5 object=DocViewManager command=SaveAsWithDialog
//
// Each menu gets the global shortcut Alt + its first character. Neither a click nor a focus move
// gives the bar the focus: it takes the focus itself while a menu is in use (and only it is then
// advanced) and gives it back to the widget that had it when the menus close.
//
// The bar's definition-file reading lives in MenuBarFile.cpp.
class MenuBar : public Widget, public MenuOverlay {
public:
    // Written into a user file that does not exist yet.
    static constexpr std::string_view kUserFileHeader =
        "# This file can be used to define menu items, or to remove standard ones.\n"
        "# For examples of how to define menu items, see the main config_menus.txt\n"
        "# file in the Scrivlet's data directory.\n";

    // Menus register their Alt shortcuts with keys and show its keys beside their items (the
    // editor's shortcut manager when none is given).
    explicit MenuBar(Widget* parent, KeyboardShortcutManager* keys = nullptr);
    ~MenuBar() override;

    // The tree's menu bar (the widget named "MenuBar"); a missing one is a serious error
    // ("Menu bar does not exist") and null.
    static MenuBar* Find();

    // Start-up: the shipped file, then the user's (created with the header above when missing),
    // then the recent files at the end of the File menu, then the titles are laid out.
    void LoadMenus(std::string_view shippedPath, std::string_view userPath,
                   const RecentFilesSource* recentFiles);
    // Appends the menus and items of a file. A file that cannot be read is reported and false; a
    // bad line is reported with the file's name and the line's number, and the rest still loads.
    bool LoadFile(std::string_view path);
    // The same for text held in memory; the name stands for the file in the messages.
    void LoadText(std::string_view text, std::string_view name);
    // A separator and one item per file ("Open" to the document manager) at the end of the File
    // menu; nothing when there is no File menu.
    void AddRecentFiles(const std::vector<std::string>& paths);
    void LayOutTitles();

    // The menu of that name (case-blind), or null.
    Menu* FindMenu(std::string_view name) const;
    const std::vector<std::unique_ptr<Menu>>& Menus() const { return m_menus; }
    Menu* OpenMenu() const { return m_open; }
    bool IsDropped() const { return m_dropped; }
    Menu* ContextMenu() const { return m_contextMenu; }
    // 0 idle, 1 Alt is down alone, 2 Alt has been used with another key or a button.
    int AltState() const { return m_altState; }
    const std::string& UserFilePath() const { return m_userFilePath; }

    // Opens the menu dropped down with its first item highlighted and takes the focus.
    void OpenDropped(Menu* menu);
    // Shows a widget's own menu with its content at (x, y) (the mouse or the caret) and its
    // first item highlighted, and takes the focus until it closes.
    void ShowContextMenu(Menu& menu, int x, int y);
    // Remembers the focused widget and focuses the bar (nothing when the bar has the focus).
    void TakeFocus();

    bool HasFocus() const override;

    // MenuOverlay. While a drop-down or a context menu is shown every click belongs to the
    // menus: inside one it works the menu, outside it only closes them, so it must not move the
    // focus either.
    bool MenuContains(int x, int y) const override;
    // Gives the focus back, releases the pointer lock the menus hold, and closes the open menu
    // and the context menu.
    void CloseMenus() override;

    // "LooseFocus" closes the menus (null); a menu's name opens it dropped ("nothing").
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;
    void SetRect(int x, int y, int width, int height) override;
    void Advance() override;
    void Render() override;

private:
    // Reading one file's lines (MenuBarFile.cpp).
    void ReadLines(TextReader& reader, std::string_view name);
    // The menu of that name, made (and given its Alt shortcut) the first time it is named.
    Menu& MenuNamed(std::string_view name);
    // Appends the item unless its hot key is taken in the menu, in which case it loses it.
    void AddItemTo(Menu& menu, MenuItem item, bool reportSameHotKey);

    // The menu whose title is under the mouse, or null.
    Menu* TitleUnderMouse() const;
    Menu* TitleAt(int x, int y) const;
    void SetOpen(Menu* menu, bool dropped);
    void StepMenu(int direction);
    void UpdateAltState();
    void AdvanceOpenMenu(bool loneAltTap);
    void AdvanceContextMenu();
    void RenderTitles() const;

    KeyboardShortcutManager* m_keys;
    std::vector<std::unique_ptr<Menu>> m_menus;
    Menu* m_open = nullptr;
    bool m_dropped = false;
    Widget* m_previousFocus = nullptr;
    Menu* m_contextMenu = nullptr;
    int m_altState = 0;
    std::string m_userFilePath;
};
