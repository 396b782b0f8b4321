/*
 * Builds a labelled push button that may register an Alt hot key for one letter of its label.
 * Advance tracks a press and sends the button's own name to its parent when the left button is
 * released over a pressed button. Advance arms the button on a left press or double click over it,
 * and disarms it on any frame where the left button is not held. Render reads that armed state to
 * shift the label while pressed, and underlines the hot-key letter.
 */
#include "gui/TextButton.h"

#include "core/Application.h"
#include "core/CommandSender.h"
#include "gui/GradientBox.h"
#include "gui/HotKeyRegistry.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/KeyNames.h"
#include "platform/TextDrawing.h"

namespace {

constexpr Colour kBlack(0, 0, 0, 255);

// Gives the empty string for a missing parent, so the hot key and the command can still be built
// for a button without one.
std::string ParentName(const Widget* parent) {
    return parent ? parent->Name() : std::string();
}

} // namespace

// An index outside the label becomes -1, and then neither a hot key nor an underline is set up.
// For example, 5 for the four-byte label "Open" is outside it.
TextButton::TextButton(std::string_view name, Widget* parent, std::string_view label,
                       int hotKeyIndex)
    : Widget(name, parent, 20), m_label(label),
      m_hotKeyIndex(hotKeyIndex >= 0 && hotKeyIndex < static_cast<int>(label.size()) ? hotKeyIndex
                                                                                     : -1) {
    if (m_hotKeyIndex < 0)
        return;
    // The key named by the character, so a letter in either case names its key.
    const int key = GetKeyCode(m_label.substr(static_cast<size_t>(m_hotKeyIndex), 1));
    // Only a positive key code is registered. A character that gives no such code leaves the
    // button without a hot key.
    if (key > 0)
        RegisterHotKey({key, HotKey::kAlt, ParentName(parent), Name(), ParentName(parent)});
}

void TextButton::Advance() {
    if (!g_inputManager)
        return;
    const ButtonState& left = g_inputManager->Button(MouseButton::Left);
    if (IsMouseOver()) {
        // Fires only when the press began over the button. Disarming here means the same press
        // cannot fire again.
        if (left.cameUp && m_armed) {
            m_armed = false;
            CommandSender::SendCommand("TextButton", ParentName(Parent()), Name());
        }
        if (left.wentDown || g_inputManager->LeftDoubleClick())
            m_armed = true;
    }
    // Checked whether or not the mouse is over the button. Dragging off an armed button and
    // releasing elsewhere disarms it without sending anything.
    if (!left.held)
        m_armed = false;
}

void TextButton::Render() {
    DrawGradientBoxV(X(), Y(), Width(), Height());
    if (!g_app.propFont)
        return;
    Font& font = *g_app.propFont;
    // The pressed look needs the button armed, the mouse still over it and the left button held.
    // Dragging off while held draws it raised again.
    const bool pressed = m_armed && IsMouseOver() && g_inputManager &&
                         g_inputManager->Button(MouseButton::Left).held;
    const int shift = pressed ? 1 : 0;
    // Centred by integer division. A 60-wide button with a 37-pixel label puts the label at X +
    // 11, or X + 12 while pressed.
    const int labelX = X() + (Width() - GetTextWidth(font, m_label)) / 2 + shift;
    const int labelY = Y() + (Height() - font.Height()) / 2 + shift;
    SetTextColour(kBlack);
    DrawTextSimple(font, static_cast<float>(labelX), static_cast<float>(labelY), m_label);
    if (m_hotKeyIndex < 0)
        return;
    const std::string_view label(m_label);
    // The underline starts after the pixel width of the text before the hot-key byte. It is as
    // wide as that one byte's glyph and sits on the last row of the font height.
    const int before = GetTextWidth(font, label.substr(0, static_cast<size_t>(m_hotKeyIndex)));
    const int width = GetTextWidth(font, label.substr(static_cast<size_t>(m_hotKeyIndex), 1));
    DrawHLine(labelX + before, labelY + font.Height() - 1, width, kBlack);
}
