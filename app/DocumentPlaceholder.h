#pragma once

#include "gui/BlankWidget.h"
#include "gui/Menu.h"

// Holds the place of the document view until documents have views: a blank pane that already
// shows the view's context menu (Cut, Copy, Paste for the current document) when the right button
// is released over it or the context-menu key is released while it has the focus.
class DocumentPlaceholder : public BlankWidget {
public:
    DocumentPlaceholder(std::string_view name, Widget* parent, int width);

    void Advance() override;

private:
    Menu m_contextMenu;
};
