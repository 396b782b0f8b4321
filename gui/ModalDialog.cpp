/*
 * Lays out and draws a modal progress box. AddLine collects text and SetProgress keeps a
 * percentage. Each frame Advance sizes and centres the box from the lines, measured in the
 * proportional font. Render then fills the frame, centres each line and draws a bar filled in
 * proportion to the percentage.
 */
#include "gui/ModalDialog.h"

#include "core/Application.h"
#include "gui/ClipWithin.h"
#include "gui/GuiServices.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/Surface.h"
#include "platform/TextDrawing.h"

#include <algorithm>

ModalDialog::ModalDialog(Widget* parent) : Widget("ModalDialog", parent, 100) {}

void ModalDialog::AddLine(std::string_view text) {
    // Lines longer than kMaxLine bytes are cut; shorter ones are kept whole.
    m_lines.emplace_back(text.substr(0, kMaxLine));
}

void ModalDialog::SetProgress(int percent) {
    const int clamped = std::clamp(percent, 0, 100);
    // Only a change asks for a redraw: SetProgress(150) twice redraws once, on the move to 100.
    if (clamped != m_percent)
        RequestRedraw();
    m_percent = clamped;
}

void ModalDialog::Advance() {
    // The surface is the window's client area.
    const int clientWidth = GetSurface().Width();
    const int clientHeight = GetSurface().Height();
    const int fontHeight = g_app.propFont ? g_app.propFont->Height() : 0;
    int widest = 0;
    if (g_app.propFont)
        for (const std::string& line : m_lines)
            widest = std::max(widest, GetTextWidth(*g_app.propFont, line));
    // A widest line of 300 gives 320, which stands in an 800-wide client where the limit is 750; a
    // 50-pixel line gives 70, raised to 100.
    int width = widest + 20;
    if (width > clientWidth - 50)
        width = clientWidth - 50;
    else if (width < 100)
        width = 100;
    // Ten pixels above the text and 30 below it leave room for the 20-pixel bar, which sits 25
    // above the bottom.
    const int height = static_cast<int>(m_lines.size()) * fontHeight + 40;
    SetRect((clientWidth - width) / 2, (clientHeight - height) / 2, width, height);
}

void ModalDialog::Render() {
    const GuiServices& gui = Gui();
    ClipWithin clip(X(), Y(), Width(), Height());
    FillBox(X(), Y(), Width(), Height(), gui.GetColour(GuiColour::Frame));
    if (g_app.propFont) {
        Font& font = *g_app.propFont;
        SetTextColour(gui.GetColour(GuiColour::TextFrame));
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const int width = GetTextWidth(font, m_lines[i]);
            DrawTextSimple(font, static_cast<float>(X() + Width() / 2 - width / 2),
                           static_cast<float>(Y() + 10 + static_cast<int>(i) * font.Height()),
                           m_lines[i]);
        }
    }
    // The bar is 80% of the box, at most 120, and the fill truncates: a 120-wide bar at 33% fills
    // 39.
    const int barWidth = std::min(120, static_cast<int>(0.8 * Width()));
    const int barX = X() + (Width() - barWidth) / 2;
    const int barY = Y() + Height() - 25;
    DrawBox(barX, barY, barWidth, 20, gui.GetColour(GuiColour::FrameShade2));
    FillBox(barX + 2, barY + 2, barWidth * m_percent / 100, 16,
            gui.GetColour(GuiColour::FrameShade3));
}
