/*
 * Implements a check box whose ticked state is read from the widget history at construction.
 * SetTicked writes it back and is the one path used by clicks and commands, the hot key arriving
 * as "Toggle". SetLabel should come before SetHotkey and SetRect, because both measure or use the
 * label it stores. Render draws from the box corner that SetRect kept, not from the widget
 * rectangle.
 */
#include "gui/TickBox.h"

#include "core/Application.h"
#include "core/StringHelpers.h"
#include "core/WidgetHistory.h"
#include "gui/GuiServices.h"
#include "gui/HotKeyRegistry.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/TextDrawing.h"

#include <cctype>

TickBox::TickBox(std::string_view name, Widget* parent)
    : Widget(name, parent, 20), m_ticked(GuiHistory().GetInt(name, 0) != 0) {}

void TickBox::SetLabel(std::string_view label) {
    m_label = label;
    // Without the proportional font the width is 0, so the clickable area shrinks to the box and
    // the gap after it.
    m_labelWidth = g_app.propFont ? GetTextWidth(*g_app.propFont, m_label) : 0;
}

void TickBox::SetHotkey(int index) {
    // An index outside the label registers no key and leaves the underline off.
    if (index < 0 || index >= static_cast<int>(m_label.size()))
        return;
    const int key = std::toupper(static_cast<unsigned char>(m_label[static_cast<size_t>(index)]));
    RegisterHotKey({key, HotKey::kAlt, Name(), "Toggle", Name()});
    m_hotKeyOffset =
        g_app.propFont
            ? GetTextWidth(*g_app.propFont,
                           std::string_view(m_label).substr(0, static_cast<size_t>(index)))
            : 0;
}

void TickBox::SetTicked(bool ticked) {
    m_ticked = ticked;
    GuiHistory().SetInt(Name(), ticked ? 1 : 0);
    RequestRedraw();
}

// The given width and height are ignored. A 40-pixel label with the box at (100, 50) gives the
// rectangle (99, 49, 54, 12).
void TickBox::SetRect(int x, int y, int, int) {
    m_boxX = x;
    m_boxY = y;
    Widget::SetRect(x - 1, y - 1, m_labelWidth + 14, 12);
}

CommandResult TickBox::ReceiveCommand(std::string_view, std::string_view command, CommandArgs) {
    // Each handled command goes through SetTicked, so the history and the redraw follow. Anything
    // else answers null.
    if (EqualsNoCase(command, "Toggle"))
        SetTicked(!m_ticked);
    else if (EqualsNoCase(command, "Select"))
        SetTicked(true);
    else if (EqualsNoCase(command, "Clear"))
        SetTicked(false);
    else
        return CommandResult::Null();
    return CommandResult::Nothing();
}

void TickBox::Advance() {
    // Toggles on a release alone; no press needs to have started over the box.
    if (g_inputManager && g_inputManager->Button(MouseButton::Left).cameUp && IsMouseOver())
        SetTicked(!m_ticked);
}

void TickBox::Render() {
    const Colour& colour = Gui().GetColour(GuiColour::TextNormal);
    const int x = m_boxX, y = m_boxY;
    DrawBox(x, y, 10, 10, colour);
    if (g_app.propFont) {
        SetTextColour(colour);
        DrawTextSimple(*g_app.propFont, static_cast<float>(x + 14), static_cast<float>(y - 2),
                       m_label);
    }
    // The underline is 7 pixels wide whatever the letter, at y + 11, just under the 10-pixel box.
    if (m_hotKeyOffset >= 0)
        DrawHLine(x + 14 + m_hotKeyOffset, y + 11, 7, colour);
    // The tick is a 6-pixel square inset 2 pixels inside the box.
    if (m_ticked)
        FillBox(x + 2, y + 2, 6, 6, colour);
}
