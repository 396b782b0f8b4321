#pragma once

#include "core/CommandSender.h"
#include "gui/GuiServices.h"
#include "gui/Widget.h"

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

class MenuOverlay;
class PrefsManager;

// The root of the widget tree and the only widget the frame loop talks to: advanced once a frame
// (layout, shortcuts, click to focus, the tree) and rendered when a frame is due. It holds the
// focused widget, the open modal dialog, the requested mouse pointer and the colour table, and it
// is the receiver "GuiManager" (focus moves, "About", "Exit"). Widgets reach it through
// GuiServices and the command router through WidgetDirectory; it installs itself as both.
//
// It does not own the tree: whoever builds the layout keeps the widgets and gives it the root.
class GuiManager : public Widget, public GuiServices, public WidgetDirectory {
public:
    GuiManager();
    ~GuiManager() override;

    // Installs this manager as the widgets' services and the router's widget directory, and
    // applies the pointer shape whenever the mouse moves.
    void Install();

    // The table from the settings' "Gui...Colour" values; computed once, when the layout is built.
    void ComputeColours(const PrefsManager* prefs);

    // The "MainContainer" at the top of the tree; its parent becomes this manager.
    void SetRoot(Widget* root);
    Widget* Root() const { return m_root; }
    // The menu bar: rendered last (over the tree); while it has the focus only it is advanced.
    void SetMenuBar(Widget* menuBar, MenuOverlay* menus);
    MenuOverlay* Menus() const { return m_menus; }
    // The widget the focus falls back to when it would otherwise name nothing (the document
    // manager).
    void SetFallbackFocus(Widget* widget) { m_fallbackFocus = widget; }
    // The current document view, asked whenever "CurrentDoc" is looked up.
    void SetCurrentDocViewSource(std::function<Widget*()> source) {
        m_currentDocView = std::move(source);
    }
    // Run each frame before the tree while no modal dialog is open: the keyboard shortcuts.
    void SetShortcutDispatch(std::function<void()> dispatch) {
        m_shortcutDispatch = std::move(dispatch);
    }
    // Run in the frame that decided to quit: the document manager records the open files.
    void SetQuitHook(std::function<void()> onQuit) { m_onQuit = std::move(onQuit); }
    // A widget drawn over the tree (the profile overlay): found by name, advanced after the tree
    // and rendered after it while it is shown. It is no part of the tree.
    void SetOverlay(Widget* overlay) { m_overlay = overlay; }

    // Close and quit. A close request (the window's close button, "Exit", a serious error
    // answered with quit) becomes quit at the next Advance in which the exit check can run: not
    // while a modal dialog is open or a menu has the focus. Callable from any thread.
    void RequestClose();
    bool IsCloseRequested() const { return m_closeRequested; }
    bool IsQuitting() const { return m_quit; }
    // The document manager's exit check clears quit to stay open.
    void SetQuit(bool quit) { m_quit = quit; }

    // Receiver "GuiManager": "MoveFocusUp", "MoveFocusDown", "MoveFocusLeft", "MoveFocusRight",
    // "About", "Exit". Every command answers null.
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;

    // The window's left and top on the screen and its client size. A change is written to the
    // widget history ("MainWindowWidth", "MainWindowHeight", "MainWindowLeft", "MainWindowTop");
    // the root is always laid out at (4, 4, width - 8, height - 8).
    void SetRect(int x, int y, int width, int height) override;
    Widget* GetWidgetAt(int x, int y) override;
    // "CurrentDoc" in any case is the current document view; otherwise the focused widget's
    // subtree first (the open dialog's widgets are found before the others), then the root's.
    Widget* GetWidgetByName(std::string_view name) override;
    // The geometric neighbours, used when no container answered.
    Widget* GetWidgetBefore(Widget* child) override;
    Widget* GetWidgetAfter(Widget* child) override;
    void Advance() override;
    void Render() override;
    void Show(std::string_view name) override;

    // GuiServices.
    const Colour& GetColour(GuiColour colour) const override;
    void RequestCursor(PointerShape shape) override;
    PointerShape RequestedCursor() const override { return m_cursor; }
    bool IsCursorLocked() const override { return m_lockHolder != nullptr; }
    const Widget* CursorLockHolder() const override { return m_lockHolder; }
    void LockCursor(const Widget* holder) override { m_lockHolder = holder; }
    void UnlockCursor() override { m_lockHolder = nullptr; }
    Widget* FocusedWidget() const override { return m_focused; }
    // Null focuses the fallback widget: the focus always names a widget once the layout exists.
    void SetFocus(Widget* widget) override;
    Widget* FindWidget(std::string_view name) override { return GetWidgetByName(name); }
    Widget* CurrentDocView() override;
    void OpenModal(Widget* dialog) override;
    void CloseModal() override;
    Widget* OpenDialog() const override { return m_dialog; }

    // WidgetDirectory (GetWidgetByName above serves it too): the "CommandHistory" widget when it
    // records commands.
    CommandRecorder* GetCommandHistory() override;

    // Shows the requested pointer shape while the mouse is inside the window.
    void ApplyCursor() const;

    // Starts the about box beside the frame loop and returns at once.
    static void ShowAbout();
    // Waits until every about box started so far has been closed (tests, before they replace
    // the message box function the box thread calls).
    static void WaitForAboutBoxes();
    // The about box's text: the product name, "(Beta Version)" and the build date.
    static std::string AboutText();

private:
    // The widget under the point if it can take the focus; null otherwise.
    Widget* FocusableAt(int x, int y);
    void MoveFocusTo(Widget* widget);
    void MoveFocusVertically(int offset);
    void MoveFocusSideways(bool before);
    // Step 3 of Advance: the close request becomes quit when the exit check can run.
    void TakeCloseRequest();
    void ClickToFocus();
    void DrawFocusMarker() const;
    // A focused widget that was hidden (or sits in a hidden container) gives the focus to the
    // current document, else to the fallback widget.
    void KeepFocusVisible();

    GuiColourTable m_colours;
    Widget* m_root = nullptr;
    Widget* m_menuBar = nullptr;
    MenuOverlay* m_menus = nullptr;
    Widget* m_overlay = nullptr;
    Widget* m_focused = nullptr;
    Widget* m_fallbackFocus = nullptr;
    Widget* m_dialog = nullptr;
    Widget* m_focusBeforeDialog = nullptr;
    const Widget* m_lockHolder = nullptr;
    PointerShape m_cursor = PointerShape::Arrow;
    std::atomic<bool> m_closeRequested{false};
    bool m_quit = false;
    bool m_installed = false;
    int m_windowLeft = 0;
    int m_windowTop = 0;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    bool m_placed = false;
    std::function<Widget*()> m_currentDocView;
    std::function<void()> m_shortcutDispatch;
    std::function<void()> m_onQuit;
};
