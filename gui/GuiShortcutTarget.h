#pragma once

#include "gui/ShortcutTarget.h"

// The shortcut dispatch's view of the widget tree through the installed GUI services: the focused
// widget by name, and widgets found by name as the GUI manager finds them ("CurrentDoc" is the
// current document view).
class GuiShortcutTarget : public ShortcutTarget {
public:
    std::optional<std::string> FocusedWidgetName() override;
    bool FocusIsOrContains(std::string_view name) override;
};
