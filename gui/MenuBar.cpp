// The menu bar's driving and drawing; its definition files are read in MenuBarFile.cpp.
#include "gui/MenuBar.h"

#include "core/Application.h"
#include "core/Charset.h"
#include "core/ErrorReport.h"
#include "core/StringHelpers.h"
#include "gui/GuiServices.h"
#include "platform/ClipScope.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/FrameCounter.h"
#include "platform/InputManager.h"
#include "platform/Surface.h"
#include "platform/TextDrawing.h"

#include <algorithm>

namespace {

// Falls back to 13 pixels when there is no proportional font, so the bar's height and the
// drop-down positions still come out sensible.
int FontHeight() {
    return g_app.propFont ? g_app.propFont->Height() : 13;
}

int TextWidth(std::string_view text) {
    return g_app.propFont ? GetTextWidth(*g_app.propFont, text) : 0;
}

bool WentDown(MouseButton button) {
    return g_inputManager->Button(button).wentDown;
}

// Whether this frame pressed a key other than Alt or a mouse button: Alt then served as a
// modifier, so letting it go is not a tap. The count is the snapshot's, taken before the
// shortcuts cleared the keys they used.
bool OtherKeyOrButtonWentDown() {
    // Alt pressed this frame is counted in the pressed keys itself, so it is subtracted: Alt and F
    // going down in the same frame give a count of 2 > 1, which marks Alt as used as a modifier.
    const int altPressed = g_keyPressed[kKeyAlt] ? 1 : 0;
    return g_inputManager->PressedCount() > altPressed || WentDown(MouseButton::Left) ||
           WentDown(MouseButton::Middle) || WentDown(MouseButton::Right);
}

} // namespace

// Without keys the global shortcut manager is used for registering and showing shortcuts.
MenuBar::MenuBar(Widget* parent, KeyboardShortcutManager* keys)
    : Widget("MenuBar", parent, 0), m_keys(keys ? keys : g_keyboardShortcutManager) {
    SetResizable(false);
    SetCanTakeFocus(false);
    // One pixel taller than the font, e.g. 14 for a 13-pixel font.
    SetHeight(FontHeight() + 1);
}

MenuBar::~MenuBar() = default;

MenuBar* MenuBar::Find() {
    auto* bar = dynamic_cast<MenuBar*>(Gui().FindWidget("MenuBar"));
    // Reports a missing bar and still returns null, so callers must check.
    SeriousErrorCheck(bar != nullptr, "Menu bar does not exist");
    return bar;
}

Menu* MenuBar::FindMenu(std::string_view name) const {
    for (const auto& menu : m_menus)
        if (EqualsNoCase(menu->Name(), name))
            return menu.get();
    return nullptr;
}

void MenuBar::LayOutTitles() {
    const int f = FontHeight();
    // Titles start 6 pixels into the bar and each next one begins 18 pixels after the previous
    // title's text: a 20-wide "File" at x=6 spans 6..26 and the next title starts at 44. Each
    // drop-down's content sits f + 7 below the bar's top.
    int x = X() + 6;
    for (const auto& menu : m_menus) {
        const int width = TextWidth(menu->Name());
        menu->SetTitleEdges(x, x + width);
        menu->SetRect(x, Y() + f + 7, 0, 0);
        x += width + 18;
    }
}

void MenuBar::SetRect(int x, int y, int width, int height) {
    Widget::SetRect(x, y, width, height);
    LayOutTitles();
}

// Focus.

bool MenuBar::HasFocus() const {
    return Gui().FocusedWidget() == this;
}

void MenuBar::TakeFocus() {
    if (HasFocus())
        return;
    // Recorded only when the bar does not already have the focus, so the widget to return to is
    // never the bar itself.
    m_previousFocus = Gui().FocusedWidget();
    Gui().SetFocus(this);
}

void MenuBar::CloseMenus() {
    GuiServices& gui = Gui();
    if (HasFocus()) {
        Widget* previous = m_previousFocus;
        // Cleared before focusing it so a later TakeFocus records the focus afresh.
        m_previousFocus = nullptr;
        gui.SetFocus(previous);
    }
    const Widget* holder = gui.CursorLockHolder();
    // The pointer lock is released only when the bar or one of its menus holds it, never another
    // widget's lock.
    if (holder && (holder == this || holder == m_open || holder == m_contextMenu))
        gui.UnlockCursor();
    if (m_open || m_contextMenu)
        RequestRedraw();
    m_open = nullptr;
    m_dropped = false;
    m_contextMenu = nullptr;
}

bool MenuBar::MenuContains(int, int) const {
    // The point is ignored: while a drop-down or context menu is shown every click is claimed; a
    // title that is only highlighted claims nothing.
    return (m_open && m_dropped) || m_contextMenu;
}

void MenuBar::SetOpen(Menu* menu, bool dropped) {
    // Without a menu nothing can be dropped; a redraw is requested only when something visible
    // changes.
    dropped = dropped && menu;
    if (menu != m_open || dropped != m_dropped)
        RequestRedraw();
    m_open = menu;
    m_dropped = dropped;
}

void MenuBar::OpenDropped(Menu* menu) {
    if (!menu)
        return;
    SetOpen(menu, true);
    menu->HighlightFirst();
    TakeFocus();
}

void MenuBar::ShowContextMenu(Menu& menu, int x, int y) {
    menu.SetRect(x, y, 0, 0);
    m_contextMenu = &menu;
    menu.HighlightFirst();
    RequestRedraw();
    TakeFocus();
}

CommandResult MenuBar::ReceiveCommand(std::string_view, std::string_view command, CommandArgs) {
    // Closing here returns null, while opening a named menu returns "nothing".
    if (EqualsNoCase(command, "LooseFocus")) {
        CloseMenus();
        return CommandResult::Null();
    }
    if (Menu* menu = FindMenu(command)) {
        OpenDropped(menu);
        return CommandResult::Nothing();
    }
    return CommandResult::Null();
}

// Titles.

Menu* MenuBar::TitleAt(int x, int y) const {
    // Any y above the bar's bottom counts, and each title is hit 9 pixels beyond its text on both
    // sides.
    if (y < 0 || y >= Y() + Height())
        return nullptr;
    for (const auto& menu : m_menus)
        if (x >= menu->TitleLeft() - 9 && x < menu->TitleRight() + 9)
            return menu.get();
    return nullptr;
}

Menu* MenuBar::TitleUnderMouse() const {
    return TitleAt(g_inputManager->MouseX(), g_inputManager->MouseY());
}

void MenuBar::StepMenu(int direction) {
    if (m_menus.empty() || !m_open)
        return;
    const auto found = std::find_if(m_menus.begin(), m_menus.end(),
                                    [this](const auto& menu) { return menu.get() == m_open; });
    const int count = static_cast<int>(m_menus.size());
    const int index = static_cast<int>(found - m_menus.begin());
    // Wraps around: from the first of 4 menus, stepping -1 gives (0 - 1 + 4) % 4 = 3, the last.
    Menu* next = m_menus[static_cast<size_t>((index + direction + count) % count)].get();
    SetOpen(next, m_dropped);
    next->HighlightFirst();
}

// The frame.

void MenuBar::UpdateAltState() {
    // 0 becomes 1 when Alt is held; it becomes 2 once another key or a button goes down during the
    // hold, and Advance resets it to 0 when Alt is let go.
    if (g_keyHeld[kKeyAlt]) {
        if (m_altState == 0)
            m_altState = 1;
        if (OtherKeyOrButtonWentDown())
            m_altState = 2;
    } else if ((g_keyHeld[kKeyShift] || g_keyHeld[kKeyCtrl]) && (m_open || m_contextMenu)) {
        // Shift or Ctrl held without Alt closes any open menu.
        CloseMenus();
    }
}

void MenuBar::AdvanceOpenMenu(bool loneAltTap) {
    const InputManager& input = *g_inputManager;
    const bool focused = HasFocus();
    const bool moved = input.MouseDeltaX() != 0 || input.MouseDeltaY() != 0;
    Menu* title = TitleUnderMouse();

    if (focused) {
        if (g_keyPressed[kKeyLeft])
            StepMenu(-1);
        else if (g_keyPressed[kKeyRight])
            StepMenu(+1);
        // The title follows the mouse only when it moves, so a menu reached with the arrows is not
        // switched back by a still mouse resting on another title.
        if (title && moved && title != m_open) {
            SetOpen(title, m_dropped);
            // A menu opened by the mouse starts with nothing highlighted; keyboard opening
            // highlights the first item.
            title->SetHighlighted(-1);
        }
    } else if (!m_dropped) {
        // Only hovered: the highlight follows the mouse, off the titles as well.
        SetOpen(title, false);
    } else if (title && title != m_open) {
        SetOpen(title, true);
        title->SetHighlighted(-1);
    }
    if (!m_open)
        return;

    const bool leftDown = WentDown(MouseButton::Left);
    Menu* clickedTitle = leftDown ? title : nullptr;
    // A second Alt tap while the bar has the focus closes the menus.
    if (focused && loneAltTap) {
        CloseMenus();
        return;
    }
    if (leftDown) {
        const bool insideDropDown = m_dropped && m_open->ContainsMouse();
        // A click that hits neither a title nor the drop-down closes the menus, as does clicking
        // the title of the menu that is already dropped.
        if ((!clickedTitle && !insideDropDown) || (clickedTitle == m_open && m_dropped)) {
            CloseMenus();
            return;
        }
    } else if (!focused && loneAltTap) {
        TakeFocus();
        // An Alt tap while merely hovering gives the bar the focus and highlights the first title
        // without dropping it.
        SetOpen(m_menus.front().get(), false);
        return;
    }

    if (m_dropped) {
        if (clickedTitle && clickedTitle != m_open) {
            SetOpen(clickedTitle, true);
            clickedTitle->SetHighlighted(-1);
            return;
        }
        // Only the dropped menu is advanced; it handles item choosing itself.
        m_open->Advance();
        return;
    }
    if (clickedTitle) {
        SetOpen(clickedTitle, true);
        clickedTitle->SetHighlighted(-1);
        TakeFocus();
        return;
    }
    if (!focused)
        return;
    // After an Alt tap the titles answer to their first letters; characters typed with Alt held
    // went to Alt's shortcuts already.
    if (!g_keyHeld[kKeyAlt]) {
        for (const char32_t typed : input.TypedCharacters()) {
            const std::optional<unsigned char> byte = CodePointToByte(typed);
            // Characters with no single byte in the charset cannot match a title and are skipped.
            if (!byte)
                continue;
            const char c = static_cast<char>(*byte);
            for (const auto& menu : m_menus) {
                // The first title whose initial matches, case-blind, is opened.
                if (!menu->Name().empty() && ToLowerAscii(menu->Name()[0]) == ToLowerAscii(c)) {
                    OpenDropped(menu.get());
                    return;
                }
            }
        }
    }
    // Up, Down or Enter drops the highlighted title.
    if (g_keyPressed[kKeyUp] || g_keyPressed[kKeyDown] || g_keyPressed[kKeyEnter]) {
        SetOpen(m_open, true);
        m_open->HighlightFirst();
        TakeFocus();
    }
}

void MenuBar::AdvanceContextMenu() {
    if (!m_contextMenu)
        return;
    // A frame with a button going down does not advance the menu; a press outside it closes the
    // menus, and a press inside waits for the release that Menu handles.
    if (!WentDown(MouseButton::Left) && !WentDown(MouseButton::Right))
        m_contextMenu->Advance();
    else if (!m_contextMenu->ContainsMouse())
        CloseMenus();
}

void MenuBar::Advance() {
    if (!g_inputManager)
        return;
    const InputManager& input = *g_inputManager;
    // A tap is Alt going up after it was held alone; a quick tap may go down and up within one
    // frame.
    const bool altReleased = g_keyReleased[kKeyAlt] != 0;
    // Computed before UpdateAltState, which would move a state of 0 to 1 and hide a tap whose
    // press and release fall in the same frame.
    const bool quickTap = m_altState == 0 && g_keyPressed[kKeyAlt] && !OtherKeyOrButtonWentDown();
    // A tap needs Alt released with no other key or button used while it was down.
    const bool loneAltTap = altReleased && (m_altState == 1 || quickTap);
    UpdateAltState();

    if (!input.IsActive()) {
        // When the input manager is not active, menus close and the Alt state is reset.
        if (m_open || m_contextMenu)
            CloseMenus();
        m_altState = 0;
        return;
    }
    if (input.MouseY() >= 0 && input.MouseY() < Y() + Height())
        Gui().RequestCursor(PointerShape::Arrow);
    if (g_keyPressed[kKeyEscape] && (m_open || m_contextMenu))
        CloseMenus();

    if (!m_open && !m_contextMenu) {
        // An Alt tap with nothing open focuses the bar and highlights the first title.
        if (loneAltTap) {
            if (!m_menus.empty()) {
                TakeFocus();
                SetOpen(m_menus.front().get(), false);
            }
        } else {
            // The title under the mouse is highlighted; a press on it is taken below.
            SetOpen(TitleUnderMouse(), false);
            if (m_open)
                AdvanceOpenMenu(false);
        }
    } else if (m_open) {
        AdvanceOpenMenu(loneAltTap);
    }

    AdvanceContextMenu();
    // The bar holds the focus only while a menu is in use.
    if (HasFocus() && !m_open && !m_contextMenu)
        CloseMenus();
    // Reset only after the whole frame has used the state.
    if (!g_keyHeld[kKeyAlt])
        m_altState = 0;
}

void MenuBar::RenderTitles() const {
    Font& font = *g_app.propFont;
    const GuiServices& gui = Gui();
    const int f = font.Height();
    for (const auto& menu : m_menus) {
        const bool open = menu.get() == m_open;
        // The open title uses the normal text colour, the others the frame's text colour.
        const Colour& colour = gui.GetColour(open ? GuiColour::TextNormal : GuiColour::TextFrame);
        SetTextColour(colour);
        const int left = menu->TitleLeft();
        DrawTextSimple(font, static_cast<float>(left), static_cast<float>(Y() - 1), menu->Name());
        if (!menu->Name().empty())
            DrawHLine(left, Y() + f - 2, GetTextWidth(font, menu->Name().substr(0, 1)), colour);
    }
}

void MenuBar::Render() {
    if (!g_app.propFont)
        return;
    const Surface& surface = GetSurface();
    ClipScope whole(0, 0, surface.Width(), surface.Height());
    const GuiServices& gui = Gui();
    FillBox(X(), Y(), Width(), Height(), gui.GetColour(GuiColour::Frame));
    if (m_open) {
        // The highlight reaches 8 pixels beyond each side of the title text, inside the 9-pixel
        // hit margin.
        FillBox(m_open->TitleLeft() - 8, Y() - 2, m_open->TitleRight() - m_open->TitleLeft() + 16,
                Height() + 3, gui.GetColour(GuiColour::Selection));
    }
    RenderTitles();
    if (m_open && m_dropped)
        m_open->Render();
    if (m_contextMenu)
        m_contextMenu->Render();
    SetTextColour(gui.GetColour(GuiColour::TextFrame));
    // The frames-per-second figure starts 41 pixels from the surface's right edge.
    DrawTextF(*g_app.propFont, static_cast<float>(surface.Width() - 41), static_cast<float>(Y()),
              "FPS: %d", GetFramesPerSecond());
}
