/*
 * Holds the single tooltip's text, anchor and colour. Widgets call Set while drawing, and Set
 * stores the text only while the mouse is inside the caller's rectangle. Upkeep drops the text
 * once the mouse leaves the anchor column and pushes the show time back on movement. Render draws
 * the tooltip only after that time, so it persists only while some widget keeps raising it for the
 * spot under the mouse.
 */
#include "gui/Tooltip.h"

#include "core/Application.h"
#include "core/Charset.h"
#include "core/Clock.h"
#include "core/StringHelpers.h"
#include "core/TextEncoding.h"
#include "gui/GuiServices.h"
#include "gui/Widget.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/TextDrawing.h"

#include <cstdlib>

Tooltip& GetTooltip() {
    static Tooltip tooltip;
    return tooltip;
}

void Tooltip::Set(int x, int y, int width, int height, const Colour& colour,
                  std::string_view text) {
    if (!g_inputManager)
        return;
    const int mx = g_inputManager->MouseX();
    const int my = g_inputManager->MouseY();
    // Edges count as inside. For x = 10 and width 50, any mouse x from 10 to 60 takes the text.
    if (mx < x || mx > x + width || my < y || my > y + height)
        return;
    // Cut between characters, so that a long UTF-8 text stays UTF-8.
    const size_t length = text.size() <= kMaxLength
                              ? text.size()
                              : static_cast<size_t>(CharacterStart(
                                    text, static_cast<int>(kMaxLength), TextEncoding::Utf8));
    m_text.assign(text.substr(0, length));
    m_anchorX = x;
    m_anchorY = y;
    m_colour = colour;
}

void Tooltip::Upkeep() {
    if (!g_inputManager)
        return;
    const int mx = g_inputManager->MouseX();
    const int my = g_inputManager->MouseY();
    // Without the font the height is 0, so only the anchor row itself keeps the text.
    const int fontHeight = g_app.propFont ? g_app.propFont->Height() : 0;
    if (mx != m_anchorX || my < m_anchorY || my > m_anchorY + fontHeight)
        m_text.clear();
    // Moving one pixel per frame counts as resting. A jump of two or more in either axis restarts
    // the one-second wait.
    if (std::abs(g_inputManager->MouseDeltaX()) > 1 || std::abs(g_inputManager->MouseDeltaY()) > 1)
        m_showTime = GetTimeSeconds() + 1.0;
    // Appearing after the mouse has rested is a change no input asked to draw.
    const bool shown = !m_text.empty() && GetTimeSeconds() > m_showTime;
    if (shown != m_shown) {
        m_shown = shown;
        RequestRedraw();
    }
}

void Tooltip::Render() const {
    const Widget* focused = Gui().FocusedWidget();
    if (focused && EqualsNoCase(focused->Name(), "MenuBar"))
        return;
    if (m_text.empty() || !g_app.propFont || GetTimeSeconds() <= m_showTime)
        return;
    Font& font = *g_app.propFont;
    // Tooltips show file names (UTF-8 in practice) beside texts of the 8-bit set.
    const std::string text = AnyTextToUtf8(m_text);
    const int w = GetUtf8TextWidth(font, text);
    const int h = font.Height();
    // The background is exactly the text's size, and the frame is drawn one pixel outside it on
    // every side.
    FillBox(m_anchorX, m_anchorY, w, h, Gui().GetColour(GuiColour::AlternateBackground));
    DrawBox(m_anchorX - 1, m_anchorY - 1, w + 2, h + 2, Gui().GetColour(GuiColour::FrameShade2));
    SetTextColour(m_colour);
    DrawUtf8Text(font, static_cast<float>(m_anchorX), static_cast<float>(m_anchorY), text);
}
