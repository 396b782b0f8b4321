/*
 * Answers the shortcut dispatcher's focus questions through the GUI services.
 */
#include "gui/GuiShortcutTarget.h"

#include "gui/GuiServices.h"
#include "gui/Widget.h"

std::optional<std::string> GuiShortcutTarget::FocusedWidgetName() {
    if (const Widget* focused = Gui().FocusedWidget())
        return focused->Name();
    return std::nullopt;
}

bool GuiShortcutTarget::FocusIsOrContains(std::string_view name) {
    const Widget* focused = Gui().FocusedWidget();
    if (!focused)
        return false;
    // Climbs from the named widget through its parents: true when the focus is that widget or an
    // ancestor; an unknown name gives false.
    for (const Widget* w = Gui().FindWidget(name); w; w = w->Parent()) {
        if (w == focused)
            return true;
    }
    return false;
}
