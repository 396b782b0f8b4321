/*
 * Holds a pop-up menu's items and lays them out as rows and separators. Each added item looks up
 * its shortcut text and triggers a new layout. Advance moves the highlight by keys, mouse and
 * hot-key letters and calls Choose, which closes the menu bar's menus and sends the item's
 * command. Render draws from the offsets LayOut stored; the highlight index is -1 when nothing is
 * lit.
 */
#include "gui/Menu.h"

#include "core/Application.h"
#include "core/Charset.h"
#include "core/CommandSender.h"
#include "core/StringHelpers.h"
#include "gui/GuiServices.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/MenuBar.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/Surface.h"
#include "platform/TextDrawing.h"

namespace {

// Key code whose release requests a context menu for the focused widget.
constexpr int kContextMenuKey = 93;
constexpr std::string_view kSender = "MenuItem";

// Without a proportional font the layout uses a height of 13 and widths of 0.
int FontHeight() {
    return g_app.propFont ? g_app.propFont->Height() : 13;
}

int TextWidth(std::string_view text) {
    return g_app.propFont ? GetTextWidth(*g_app.propFont, text) : 0;
}

CommandArgs ArgumentsOf(const MenuItem& item) {
    if (!item.arguments)
        return std::nullopt;
    return std::string_view(*item.arguments);
}

} // namespace

// Without a manager argument the global shortcut manager is used; with neither, items get no
// shortcut text.
Menu::Menu(std::string_view title, Widget* parent, const KeyboardShortcutManager* keys)
    : Widget(title, parent, 0), m_keys(keys ? keys : g_keyboardShortcutManager) {
    SetResizable(false);
    SetCanTakeFocus(false);
    LayOut();
}

void Menu::AddItem(MenuItem item) {
    // Any shortcut text passed in is dropped; only the manager's binding for the same object,
    // command and arguments is shown.
    item.shortcutText.reset();
    if (m_keys && item.IsChoosable()) {
        if (const KeyboardShortcut* shortcut =
                m_keys->FindShortcut(item.object, item.command, ArgumentsOf(item))) {
            item.shortcutText = KeyboardShortcutManager::GetShortcutText(*shortcut);
            m_widestShortcut = std::max(m_widestShortcut, TextWidth(*item.shortcutText));
        }
    }
    m_items.push_back(std::move(item));
    LayOut();
}

void Menu::SetHighlighted(int index) {
    if (index < -1 || index >= ItemCount())
        index = -1;
    if (index != m_highlighted)
        RequestRedraw();
    m_highlighted = index;
}

void Menu::HighlightFirst() {
    for (int i = 0; i < ItemCount(); ++i) {
        if (m_items[static_cast<size_t>(i)].IsChoosable()) {
            SetHighlighted(i);
            return;
        }
    }
    SetHighlighted(-1);
}

void Menu::LayOut() {
    const int f = FontHeight();
    const int step = f + 4;
    int offset = 0;
    int widestLabel = 0;
    for (MenuItem& item : m_items) {
        item.offset = offset;
        // Example with font height 13: a step of 17 for items and 8 for separators, so item,
        // separator, item sit at offsets 0, 17 and 25 and the menu is 13+25+9 = 47 high.
        offset += item.IsChoosable() ? step : step / 2;
        widestLabel = std::max(widestLabel, TextWidth(item.label));
    }
    const int lastOffset = m_items.empty() ? 0 : m_items.back().offset;
    SetWidth(widestLabel + m_widestShortcut + 30);
    SetHeight(f + lastOffset + 9);
}

void Menu::SetRect(int x, int y, int, int) {
    // The items were laid out as they were added; the layout pass places the menu every frame.
    const int bottom = GetSurface().Height();
    // A menu that would pass the surface's bottom is moved up; the passed width and height are
    // ignored.
    if (y + Height() > bottom)
        y = bottom - Height();
    Widget::SetRect(x, y, Width(), Height());
}

bool Menu::ContainsPoint(int x, int y) const {
    return x >= X() && x < X() + Width() && y >= Y() && y < Y() + Height();
}

bool Menu::ContainsMouse() const {
    return g_inputManager && ContainsPoint(g_inputManager->MouseX(), g_inputManager->MouseY());
}

int Menu::ItemAtMouse() const {
    if (!g_inputManager)
        return -1;
    const int f = FontHeight();
    const int mouseY = g_inputManager->MouseY();
    for (int i = 0; i < ItemCount(); ++i) {
        const MenuItem& item = m_items[static_cast<size_t>(i)];
        // Rows are hit f+4 high from Y+offset+7; separators never match.
        const int top = Y() + item.offset + 7;
        if (item.IsChoosable() && mouseY >= top && mouseY < top + f + 4)
            return i;
    }
    return -1;
}

int Menu::FindHotkey(char character) const {
    for (int i = 0; i < ItemCount(); ++i) {
        const MenuItem& item = m_items[static_cast<size_t>(i)];
        // Letters compare without ASCII case, and the first matching choosable item wins.
        if (item.IsChoosable() && item.HasHotKey() &&
            ToLowerAscii(item.HotKeyCharacter()) == ToLowerAscii(character))
            return i;
    }
    return -1;
}

void Menu::MoveHighlight(int direction) {
    const int count = ItemCount();
    // A menu with nothing to choose (no items at all, or separators only) keeps no highlight.
    bool anyChoosable = false;
    for (const MenuItem& item : m_items)
        anyChoosable = anyChoosable || item.IsChoosable();
    if (!anyChoosable) {
        SetHighlighted(-1);
        return;
    }
    int index = m_highlighted;
    do {
        // Adding count keeps the value non-negative before the modulo: with 3 items, index 2 and
        // direction +1 give (2+1+3)%3 = 0, wrapping to the top.
        index = (index + direction + count) % count;
    } while (!m_items[static_cast<size_t>(index)].IsChoosable());
    SetHighlighted(index);
}

void Menu::Advance() {
    if (!g_inputManager)
        return;
    const InputManager& input = *g_inputManager;
    GuiServices& gui = Gui();
    if (ContainsMouse())
        gui.RequestCursor(PointerShape::Arrow);
    // While a menu is up no other widget changes the pointer.
    if (!gui.IsCursorLocked())
        gui.LockCursor(this);

    if (g_keyPressed[kKeyDown])
        MoveHighlight(+1);
    if (g_keyPressed[kKeyUp])
        MoveHighlight(-1);

    // The highlight follows the mouse only when it moves, so an arrow-key highlight stays while
    // the mouse is still; moving outside the menu clears it.
    if (input.MouseDeltaX() != 0 || input.MouseDeltaY() != 0) {
        if (ContainsMouse()) {
            const int under = ItemAtMouse();
            if (under != -1)
                SetHighlighted(under);
        } else {
            SetHighlighted(-1);
        }
    }

    // Characters typed with Alt held belong to Alt's shortcuts (Alt+F opened this menu and its
    // 'f' must not choose an item of it).
    if (!g_keyHeld[kKeyAlt]) {
        // Menu texts are 8-bit: a typed character the set lacks names no item.
        for (const char32_t c : input.TypedCharacters()) {
            // CodePointToByte maps a typed code point to the menu texts' 8-bit set; none means no
            // item.
            const std::optional<unsigned char> byte = CodePointToByte(c);
            const int index = byte ? FindHotkey(static_cast<char>(*byte)) : -1;
            if (index != -1) {
                Choose(index);
                return;
            }
        }
    }
    if (m_highlighted != -1 &&
        (g_keyPressed[kKeyEnter] || input.Button(MouseButton::Left).cameUp)) {
        // Only this menu's own lock is released; a lock held by another widget is left alone.
        if (gui.CursorLockHolder() == this)
            gui.UnlockCursor();
        Choose(m_highlighted);
    }
}

void Menu::Choose(int index) {
    if (index < 0 || index >= ItemCount())
        return;
    // The command may change the menus (a script adding items), so it is sent from a copy.
    const MenuItem item = m_items[static_cast<size_t>(index)];
    // An item without an object does nothing and leaves the menus open.
    if (item.object.empty())
        return;
    if (MenuBar* bar = MenuBar::Find())
        bar->CloseMenus();
    // An item with an object but no command only closes the menus.
    if (item.command.empty())
        return;
    CommandSender::SendCommand(kSender, item.object, item.command, ArgumentsOf(item));
}

bool Menu::IsRequestedFor(const Widget& widget) {
    if (!g_inputManager || widget.IsHidden())
        return false;
    // The right button's release over the widget, or the context key's release while it has the
    // focus, both ask for a menu; hidden widgets never do.
    if (g_inputManager->Button(MouseButton::Right).cameUp && widget.IsMouseOver())
        return true;
    return g_keyReleased[kContextMenuKey] && Gui().FocusedWidget() == &widget;
}

void Menu::Render() {
    if (!g_app.propFont)
        return;
    Font& font = *g_app.propFont;
    const GuiServices& gui = Gui();
    const int x = X();
    const int y = Y();
    const int w = Width();
    const int h = Height();
    const int f = font.Height();
    const int ty = y + 4;

    // The frame starts 8 pixels left of the widget's X, and rows are drawn from y+4.
    DrawBevelBox(x - 8, y, w + 2, h + 2, gui.GetColour(GuiColour::FrameShade0),
                 gui.GetColour(GuiColour::FrameShade2));
    FillBox(x - 7, y + 1, w, h, gui.GetColour(GuiColour::Frame));
    if (m_highlighted != -1) {
        const MenuItem& lit = m_items[static_cast<size_t>(m_highlighted)];
        FillBox(x - 6, ty + lit.offset, w - 3, f + 4, gui.GetColour(GuiColour::FrameShade0));
    }

    const Colour& text = gui.GetColour(GuiColour::TextFrame);
    SetTextColour(text);
    for (const MenuItem& item : m_items) {
        if (!item.IsChoosable()) {
            DrawHLine(x - 1, y + item.offset + 7, w - 10, gui.GetColour(GuiColour::FrameShade2));
            DrawHLine(x - 1, y + item.offset + 8, w - 10, gui.GetColour(GuiColour::FrameShade0));
            continue;
        }
        const int lineY = ty + item.offset;
        DrawTextSimple(font, static_cast<float>(x + 2), static_cast<float>(lineY), item.label);
        if (item.HasHotKey()) {
            const std::string_view label = item.label;
            // Example: label "Open" with hotKey 0 underlines the width of 'O' at x+2, one font
            // height below the text's top.
            const int before =
                GetTextWidth(font, label.substr(0, static_cast<size_t>(item.hotKey)));
            const int width = GetTextWidth(font, label.substr(static_cast<size_t>(item.hotKey), 1));
            DrawHLine(x + 2 + before, lineY + f, width, text);
        }
        if (item.shortcutText) {
            const int width = GetTextWidth(font, *item.shortcutText);
            // Shortcut text is right-aligned 15 pixels inside the right edge.
            DrawTextSimple(font, static_cast<float>(x + w - 15 - width), static_cast<float>(lineY),
                           *item.shortcutText);
        }
    }
}
