#pragma once

#include "core/CommandResult.h"

#include <optional>
#include <string>
#include <string_view>

// What the shortcut dispatch needs of the widget tree. The GUI manager implements it; tests use
// a small stand-in.
class ShortcutTarget {
public:
    virtual ~ShortcutTarget() = default;

    // The name of the focused widget, or none while no widget has the focus.
    virtual std::optional<std::string> FocusedWidgetName() = 0;

    // True when the focused widget is the widget of that name or contains it. Names that stand for
    // a changing widget are resolved as the GUI manager resolves them everywhere else: "CurrentDoc"
    // is the current document view, so a shortcut for "CurrentDoc" fires while that view (or a
    // widget holding it) has the focus.
    virtual bool FocusIsOrContains(std::string_view name) = 0;

    // Routes one command; the GUI manager's answer is CommandSender::SendCommand, which this does
    // unless overridden.
    virtual CommandResult SendCommand(std::string_view sender, std::string_view object,
                                      std::string_view command, CommandArgs arguments);
};
