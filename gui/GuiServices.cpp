/*
 * Supplies the colour table and the services widgets use when no GUI manager is installed. Gui()
 * returns whatever SetGuiServices last installed, and otherwise one function-local
 * DefaultGuiServices made on first use, so SetGuiServices(nullptr) returns to it.
 * DefaultGuiColours derives the frame shades, highlights and selection blend from one background
 * and one frame colour. The two drawing helpers read colours through the virtual GetColour, so
 * they paint with whichever table the installed implementation holds. GuiHistory likewise prefers
 * the application's history and falls back to a private store.
 */
#include "gui/GuiServices.h"

#include "core/Application.h"
#include "core/WidgetHistory.h"
#include "gui/ClipWithin.h"
#include "gui/Widget.h"
#include "platform/Drawing.h"

namespace {

GuiServices* g_installedServices = nullptr;

DefaultGuiServices& FallbackServices() {
    static DefaultGuiServices services;
    return services;
}

size_t IndexOf(GuiColour colour) {
    return static_cast<size_t>(colour);
}

} // namespace

GuiColourTable DefaultGuiColours() {
    GuiColourTable table;
    auto set = [&table](GuiColour colour, const Colour& value) { table[IndexOf(colour)] = value; };
    const Colour background(50, 50, 50, 255);
    // The header gives this as (142, 142, 142); the shades below are multiples of it.
    const Colour frame = Colour(200, 200, 200, 255) / 1.4;
    set(GuiColour::AlternateBackground, background);
    set(GuiColour::WindowBackground, background);
    set(GuiColour::Frame, frame);
    set(GuiColour::FrameShade0, frame * 1.27);
    set(GuiColour::FrameShade1, frame * 0.85);
    set(GuiColour::FrameShade2, frame * 0.63);
    set(GuiColour::FrameShade3, frame * 0.42);
    // The highlight entries below are offsets from the background.
    const Colour selection(60, 60, 155, 64);
    set(GuiColour::Selection, selection);
    set(GuiColour::SelectionBlend, selection.Blend(background, 0.5));
    set(GuiColour::Highlight, background + Colour(15, 15, 15));
    set(GuiColour::StrongHighlight, background + Colour(35, 35, 35));
    set(GuiColour::TextNormal, Colour(200, 200, 200, 255));
    set(GuiColour::TextComment, Colour(120, 235, 120, 255));
    set(GuiColour::TextKeyword, Colour(148, 205, 255, 255));
    set(GuiColour::TextString, Colour(255, 128, 128, 255));
    set(GuiColour::TextNumber, Colour(255, 180, 128, 255));
    set(GuiColour::TextFrame,
        frame.GreyLevel() < 80 ? Colour(200, 200, 200, 255) : Colour(0, 0, 0, 255));
    set(GuiColour::FocusBox, Colour(255, 120, 120, 255));
    return table;
}

void GuiServices::DrawChildFrame(int x, int y, int width, int height) const {
    const Colour& frame = GetColour(GuiColour::Frame);
    ClipWithin clip(x - 3, y - 3, width + 7, height + 7);
    // The top and bottom bars run width + 8 from x - 3, covering the corners, so the side bars
    // need only span the height.
    FillBox(x - 3, y - 3, width + 8, 3, frame);
    FillBox(x - 3, y + height, width + 8, 4, frame);
    FillBox(x - 3, y, 4, height, frame);
    FillBox(x + width, y, 4, height, frame);
}

void GuiServices::FillBackground(int x, int y, int width, int height, bool highlighted) const {
    ClipWithin clip(x, y, width, height);
    FillFramedBox(
        x, y, width, height, GetColour(GuiColour::FrameShade3),
        GetColour(highlighted ? GuiColour::AlternateBackground : GuiColour::WindowBackground));
}

GuiServices& Gui() {
    return g_installedServices ? *g_installedServices : FallbackServices();
}

void SetGuiServices(GuiServices* services) {
    g_installedServices = services;
}

WidgetHistory& GuiHistory() {
    if (g_app.widgetHistory)
        return *g_app.widgetHistory;
    // One store shared by every caller while the application has no history, so state kept there
    // persists only for this process.
    static WidgetHistory privateHistory;
    return privateHistory;
}

DefaultGuiServices::DefaultGuiServices() : m_colours(DefaultGuiColours()) {}

const Colour& DefaultGuiServices::GetColour(GuiColour colour) const {
    return m_colours[IndexOf(colour)];
}

void DefaultGuiServices::SetColour(GuiColour colour, const Colour& value) {
    m_colours[IndexOf(colour)] = value;
}

void DefaultGuiServices::RequestCursor(PointerShape shape) {
    if (!IsCursorLocked())
        m_cursor = shape;
}

// The lock is freed before the pointer reset, so the frame in which the button comes up already
// returns to the arrow.
void DefaultGuiServices::BeginFrame(bool leftReleased) {
    if (leftReleased)
        m_lockHolder = nullptr;
    if (!IsCursorLocked())
        m_cursor = PointerShape::Arrow;
}

void DefaultGuiServices::SetFocus(Widget* widget) {
    m_focused = widget;
    // The walk goes all the way to the root, because no manager sits above the tree here.
    for (Widget* w = widget; w; w = w->Parent())
        w->SetHiddenState(HiddenState::Visible);
}

Widget* DefaultGuiServices::FindWidget(std::string_view name) {
    // The open dialog's widgets are found before any of the same name in the tree.
    if (m_dialog)
        if (Widget* found = m_dialog->GetWidgetByName(name))
            return found;
    return m_root ? m_root->GetWidgetByName(name) : nullptr;
}

void DefaultGuiServices::Show(std::string_view name) {
    if (m_root)
        m_root->Show(name);
}

void DefaultGuiServices::OpenModal(Widget* dialog) {
    m_savedFocus = m_focused;
    m_focused = dialog;
    m_dialog = dialog;
}

void DefaultGuiServices::CloseModal() {
    // The saved focus may be null; unlike the GUI manager, nothing falls back to another widget.
    m_focused = m_savedFocus;
    m_savedFocus = nullptr;
    m_dialog = nullptr;
}
