#pragma once

class DocView;
class Widget;

// Opens a document view's context menu (Cut, Copy, Paste) at a surface position, as the context
// menu of the menu bar. The menus install it; until they do, the right button and the context-menu
// key open nothing.
class ContextMenuHook {
public:
    virtual ~ContextMenuHook() = default;
    virtual void OpenContextMenu(DocView& view, Widget& menuBar, int x, int y) = 0;
};

// The installed hook, or null.
ContextMenuHook* GetContextMenuHook();
// Installs a hook (not owned; null removes it).
void SetContextMenuHook(ContextMenuHook* hook);
