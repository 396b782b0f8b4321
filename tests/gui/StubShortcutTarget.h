#pragma once

#include "core/StringHelpers.h"
#include "gui/ShortcutTarget.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace scrivlet_test {

// Stands in for the GUI manager: a focused widget name, which widgets each widget contains, the
// current document view behind "CurrentDoc", and a record of every command sent.
class StubShortcutTarget : public ShortcutTarget {
public:
    std::optional<std::string> focused;
    std::map<std::string, std::vector<std::string>> children;
    std::string currentDoc = "DocView1";
    // "sender|object|command|arguments" ("-" for absent arguments).
    std::vector<std::string> sent;
    // Runs for every command sent, after recording it (to move the focus, register shortcuts...).
    std::function<void(std::string_view command)> onSend;

    std::optional<std::string> FocusedWidgetName() override { return focused; }

    bool FocusIsOrContains(std::string_view name) override {
        const std::string wanted =
            EqualsNoCase(name, "CurrentDoc") ? currentDoc : std::string(name);
        return focused && Contains(*focused, wanted);
    }

    CommandResult SendCommand(std::string_view sender, std::string_view object,
                              std::string_view command, CommandArgs arguments) override {
        sent.push_back(std::string(sender) + "|" + std::string(object) + "|" +
                       std::string(command) + "|" +
                       (arguments ? std::string(*arguments) : std::string("-")));
        if (onSend)
            onSend(command);
        return CommandResult::Nothing();
    }

private:
    bool Contains(const std::string& widget, const std::string& wanted) const {
        if (EqualsNoCase(widget, wanted))
            return true;
        const auto found = children.find(widget);
        if (found == children.end())
            return false;
        for (const std::string& child : found->second) {
            if (Contains(child, wanted))
                return true;
        }
        return false;
    }
};

} // namespace scrivlet_test
