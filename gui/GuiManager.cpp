#include "gui/GuiManager.h"

#include "core/Application.h"
#include "core/Clock.h"
#include "core/FrameWake.h"
#include "core/MessageBox.h"
#include "core/StringHelpers.h"
#include "core/WidgetHistory.h"
#include "gui/GuiColours.h"
#include "gui/MenuOverlay.h"
#include "gui/Tooltip.h"
#include "platform/ClipScope.h"
#include "platform/Drawing.h"
#include "platform/InputManager.h"
#include "platform/MainWindow.h"
#include "platform/Surface.h"

#include <atomic>
#include <thread>

namespace {

// A click 10 pixels beyond an edge of the focused widget finds its neighbour.
constexpr int kFocusStep = 10;
// Below this client height the window is taken as minimised and keeps its last layout.
constexpr int kMinimumLayoutHeight = 100;

std::atomic<int> g_aboutBoxesOpen{0};

bool WentDown(MouseButton button) {
    return g_inputManager && g_inputManager->Button(button).wentDown;
}

} // namespace

GuiManager::GuiManager() : Widget("GuiManager", nullptr, 0), m_colours(DefaultGuiColours()) {
    SetCanTakeFocus(false);
}

GuiManager::~GuiManager() {
    if (!m_installed)
        return;
    SetGuiServices(nullptr);
    CommandSender::SetWidgetDirectory(nullptr);
    if (g_inputManager)
        g_inputManager->SetMouseMoveCallback({});
}

void GuiManager::Install() {
    SetGuiServices(this);
    CommandSender::SetWidgetDirectory(this);
    // Between renders the pointer follows the mouse with the shape last asked for.
    if (g_inputManager)
        g_inputManager->SetMouseMoveCallback([this](int, int) { ApplyCursor(); });
    m_installed = true;
}

void GuiManager::ComputeColours(const PrefsManager* prefs) {
    m_colours = ComputeGuiColours(prefs);
}

void GuiManager::SetRoot(Widget* root) {
    m_root = root;
    if (root)
        root->SetParent(this);
}

void GuiManager::SetMenuBar(Widget* menuBar, MenuOverlay* menus) {
    m_menuBar = menuBar;
    m_menus = menus;
}

CommandResult GuiManager::ReceiveCommand(std::string_view, std::string_view command, CommandArgs) {
    if (EqualsNoCase(command, "MoveFocusUp"))
        MoveFocusVertically(-1);
    else if (EqualsNoCase(command, "MoveFocusDown"))
        MoveFocusVertically(+1);
    else if (EqualsNoCase(command, "MoveFocusLeft"))
        MoveFocusSideways(true);
    else if (EqualsNoCase(command, "MoveFocusRight"))
        MoveFocusSideways(false);
    else if (EqualsNoCase(command, "About"))
        ShowAbout();
    else if (EqualsNoCase(command, "Exit"))
        RequestClose();
    return CommandResult::Null();
}

void GuiManager::RequestClose() {
    m_closeRequested = true;
    WakeFrameLoop();
}

// Focus moves.

Widget* GuiManager::FocusableAt(int x, int y) {
    Widget* found = GetWidgetAt(x, y);
    return found && found->CanTakeFocus() ? found : nullptr;
}

void GuiManager::MoveFocusTo(Widget* widget) {
    if (widget && widget->CanTakeFocus())
        SetFocus(widget);
}

void GuiManager::MoveFocusVertically(int direction) {
    if (!m_focused)
        return;
    const Widget& f = *m_focused;
    const int y = direction < 0 ? f.Y() - kFocusStep : f.Y() + f.Height() + kFocusStep;
    MoveFocusTo(FocusableAt(f.X() + f.Width() / 2, y));
}

void GuiManager::MoveFocusSideways(bool before) {
    if (!m_focused)
        return;
    // Containers answer first (a tabbed container steps through its tabs); the question climbs
    // the tree and ends here with the geometric answer.
    MoveFocusTo(before ? m_focused->GetWidgetBefore(m_focused)
                       : m_focused->GetWidgetAfter(m_focused));
}

Widget* GuiManager::GetWidgetBefore(Widget*) {
    if (!m_focused)
        return nullptr;
    const Widget& f = *m_focused;
    return GetWidgetAt(f.X() - kFocusStep, f.Y() + f.Height() / 2);
}

Widget* GuiManager::GetWidgetAfter(Widget*) {
    if (!m_focused)
        return nullptr;
    const Widget& f = *m_focused;
    return GetWidgetAt(f.X() + f.Width() + kFocusStep, f.Y() + f.Height() / 2);
}

void GuiManager::SetFocus(Widget* widget) {
    if (!widget)
        widget = m_fallbackFocus;
    m_focused = widget;
    for (Widget* w = widget; w && w != this; w = w->Parent())
        w->SetHiddenState(HiddenState::Visible);
}

// Lookups.

void GuiManager::SetRect(int x, int y, int width, int height) {
    const bool changed = x != m_windowLeft || y != m_windowTop || width != m_windowWidth ||
                         height != m_windowHeight;
    m_windowLeft = x;
    m_windowTop = y;
    m_windowWidth = width;
    m_windowHeight = height;
    // The first placement is where start-up put the window (from the history itself, or the
    // window system's choice): only later moves and resizes are the user's to remember, so a run
    // that never moves the window leaves the widget history as it found it.
    const bool firstPlacement = !m_placed;
    m_placed = true;
    if (changed && !firstPlacement) {
        WidgetHistory& history = GuiHistory();
        history.SetInt("MainWindowWidth", width);
        history.SetInt("MainWindowHeight", height);
        history.SetInt("MainWindowLeft", x);
        history.SetInt("MainWindowTop", y);
    }
    // The manager itself covers the surface; the tree sits inside a 4-pixel margin.
    Widget::SetRect(0, 0, width, height);
    if (m_root)
        m_root->SetRect(4, 4, width - 8, height - 8);
}

Widget* GuiManager::GetWidgetAt(int x, int y) {
    return m_root ? m_root->GetWidgetAt(x, y) : nullptr;
}

Widget* GuiManager::GetWidgetByName(std::string_view name) {
    if (EqualsNoCase(name, "CurrentDoc"))
        return CurrentDocView();
    if (m_focused && m_focused != this)
        if (Widget* found = m_focused->GetWidgetByName(name))
            return found;
    if (m_overlay)
        if (Widget* found = m_overlay->GetWidgetByName(name))
            return found;
    return m_root ? m_root->GetWidgetByName(name) : nullptr;
}

Widget* GuiManager::CurrentDocView() {
    return m_currentDocView ? m_currentDocView() : nullptr;
}

CommandRecorder* GuiManager::GetCommandHistory() {
    Widget* history = m_root ? m_root->GetWidgetByName("CommandHistory") : nullptr;
    return dynamic_cast<CommandRecorder*>(history);
}

void GuiManager::Show(std::string_view name) {
    if (m_root)
        m_root->Show(name);
}

// Modal dialogs and the pointer.

void GuiManager::OpenModal(Widget* dialog) {
    m_focusBeforeDialog = m_focused;
    m_focused = dialog;
    m_dialog = dialog;
    RequestRedraw();
}

void GuiManager::CloseModal() {
    m_focused = m_focusBeforeDialog;
    m_focusBeforeDialog = nullptr;
    m_dialog = nullptr;
    if (!m_focused)
        SetFocus(nullptr);
    RequestRedraw();
}

const Colour& GuiManager::GetColour(GuiColour colour) const {
    return m_colours[static_cast<size_t>(colour)];
}

void GuiManager::RequestCursor(PointerShape shape) {
    if (!IsCursorLocked())
        m_cursor = shape;
}

void GuiManager::ApplyCursor() const {
    if (!g_inputManager || g_inputManager->MouseX() < 0 || g_inputManager->MouseY() < 0)
        return;
    SetMouseCursor(m_cursor);
}

// The frame.

void GuiManager::TakeCloseRequest() {
    if (!m_closeRequested) {
        m_quit = false;
        return;
    }
    // The exit check runs in the document manager's Advance, which is skipped while a dialog is
    // open or the menu bar has the focus: the request waits for the dialog to finish, and open
    // menus are closed so that the tree is advanced in this very frame.
    if (m_dialog) {
        m_quit = false;
        return;
    }
    if (m_menuBar && m_focused == m_menuBar) {
        if (m_menus)
            m_menus->CloseMenus();
        if (m_focused == m_menuBar)
            SetFocus(nullptr);
    }
    m_quit = true;
    m_closeRequested = false;
}

void GuiManager::ClickToFocus() {
    if (!WentDown(MouseButton::Left) && !WentDown(MouseButton::Right))
        return;
    const int x = g_inputManager->MouseX();
    const int y = g_inputManager->MouseY();
    if (m_menus && m_menus->MenuContains(x, y))
        return;
    if (Widget* clicked = FocusableAt(x, y))
        SetFocus(clicked);
}

void GuiManager::KeepFocusVisible() {
    for (const Widget* w = m_focused; w && w != this; w = w->Parent()) {
        if (w->IsHidden()) {
            SetFocus(CurrentDocView());
            return;
        }
    }
}

void GuiManager::Advance() {
    if (const MainWindow* window = g_app.mainWindow) {
        if (window->ClientHeight() > kMinimumLayoutHeight)
            SetRect(window->Left(), window->Top(), window->ClientWidth(), window->ClientHeight());
    }
    // The keys of this frame go to the focused widget, which must be one that is shown.
    if (!m_dialog)
        KeepFocusVisible();
    if (!m_dialog && m_shortcutDispatch)
        m_shortcutDispatch();
    TakeCloseRequest();
    if (g_inputManager && g_inputManager->Button(MouseButton::Left).cameUp)
        m_lockHolder = nullptr;
    if (!IsCursorLocked())
        m_cursor = PointerShape::Arrow;
    if (m_dialog) {
        m_dialog->Advance();
    } else {
        ClickToFocus();
        if (m_menuBar && m_focused == m_menuBar)
            m_menuBar->Advance();
        else if (m_root)
            m_root->Advance();
        if (m_overlay && !m_overlay->IsHidden())
            m_overlay->Advance();
    }
    if (m_quit && m_onQuit)
        m_onQuit();
    Tooltip& tooltip = GetTooltip();
    tooltip.Upkeep();
    // A waiting tooltip appears after the mouse has rested; the loop must not sleep past that.
    if (!tooltip.Text().empty() && tooltip.ShowTime() > GetTimeSeconds())
        RequestFrameAt(tooltip.ShowTime());
}

void GuiManager::DrawFocusMarker() const {
    if (!m_focused || m_focused == m_menuBar || m_focused == this)
        return;
    if (g_inputManager && !g_inputManager->IsActive())
        return;
    const Widget& f = *m_focused;
    DrawBox(f.X() - 2, f.Y() - 2, f.Width() + 4, f.Height() + 4, GetColour(GuiColour::FrameShade3));
    DrawBox(f.X() - 1, f.Y() - 1, f.Width() + 2, f.Height() + 2, GetColour(GuiColour::FocusBox));
}

void GuiManager::Render() {
    const Colour& edge = GetColour(GuiColour::FrameShade1);
    DrawHLine(0, 0, m_windowWidth, edge);
    DrawVLine(0, 0, m_windowHeight, edge);
    if (m_root)
        m_root->Render();
    if (m_overlay && !m_overlay->IsHidden())
        m_overlay->Render();
    {
        const Surface& surface = GetSurface();
        ClipScope whole(0, 0, surface.Width(), surface.Height());
        DrawFocusMarker();
    }
    // The menu bar comes last so that its drop-down menus cover the tree.
    if (m_menuBar && !m_menuBar->IsHidden()) {
        DrawChildFrame(m_menuBar->X(), m_menuBar->Y(), m_menuBar->Width(), m_menuBar->Height() - 2);
        m_menuBar->Render();
    }
    if (m_dialog)
        m_dialog->Render();
    RenderTooltip();
    ApplyCursor();
}

// The about box.

std::string GuiManager::AboutText() {
    return std::string("Scrivlet\n\n(Beta Version)\n") + __DATE__ + "\n";
}

void GuiManager::ShowAbout() {
    // The box waits for its OK on a thread of its own, so the editor keeps running meanwhile; the
    // thread touches nothing but the box.
    ++g_aboutBoxesOpen;
    std::thread([] {
        ShowMessageBox("About Scrivlet", AboutText(), MessageBoxKind::Ok);
        --g_aboutBoxesOpen;
        g_aboutBoxesOpen.notify_all();
    }).detach();
}

void GuiManager::WaitForAboutBoxes() {
    for (int open = g_aboutBoxesOpen; open != 0; open = g_aboutBoxesOpen)
        g_aboutBoxesOpen.wait(open);
}
