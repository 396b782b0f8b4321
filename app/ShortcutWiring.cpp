/*
 * Routes each frame's keys to the keyboard shortcut manager. A target object tells it which widget
 * has the focus and whether a named widget's chain holds the focus, from the GUI manager's focused
 * widget and its widget lookup.
 */
#include "app/ShortcutWiring.h"

#include "core/Application.h"
#include "core/StringHelpers.h"
#include "gui/GuiManager.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/ShortcutTarget.h"

namespace {

class GuiShortcutTarget : public ShortcutTarget {
public:
    explicit GuiShortcutTarget(GuiManager& gui) : m_gui(gui) {}

    std::optional<std::string> FocusedWidgetName() override {
        const Widget* focused = m_gui.FocusedWidget();
        if (focused == nullptr)
            return std::nullopt;
        return focused->Name();
    }

    // The focused widget is the named one, or one of its ancestors.
    bool FocusIsOrContains(std::string_view name) override {
        const Widget* focused = m_gui.FocusedWidget();
        if (focused == nullptr)
            return false;
        // "CurrentDoc" stands for whatever view the manager reports as current. Any other name is
        // looked up by name, and a name that finds nothing gives false.
        const Widget* named =
            EqualsNoCase(name, "CurrentDoc") ? m_gui.CurrentDocView() : m_gui.GetWidgetByName(name);
        for (const Widget* widget = named; widget != nullptr; widget = widget->Parent())
            if (widget == focused)
                return true;
        return false;
    }

private:
    GuiManager& m_gui;
};

} // namespace

void InstallShortcutDispatch(GuiManager& gui) {
    // The target is a function-local static made on the first call only. It outlives every frame,
    // and the lambda reaches it without a capture.
    static GuiShortcutTarget target(gui);
    gui.SetShortcutDispatch([] {
        // A frame in which either global is unset dispatches nothing.
        if (g_keyboardShortcutManager && g_inputManager)
            g_keyboardShortcutManager->Dispatch(*g_inputManager, target);
    });
}
