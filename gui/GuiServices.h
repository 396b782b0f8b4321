#pragma once

#include "core/Colour.h"
#include "platform/MouseCursor.h"

#include <array>
#include <cstddef>
#include <string_view>

class Widget;
class WidgetHistory;

// The interface colours every widget paints with, by the names the GUI's colour table gives them.
enum class GuiColour {
    AlternateBackground,
    WindowBackground,
    Frame,
    FrameShade0,
    FrameShade1,
    FrameShade2,
    FrameShade3,
    Selection,
    SelectionBlend,
    Highlight,
    StrongHighlight,
    TextNormal,
    TextComment,
    TextKeyword,
    TextString,
    TextNumber,
    TextFrame,
    FocusBox,
    Count
};

using GuiColourTable = std::array<Colour, static_cast<size_t>(GuiColour::Count)>;

// The table of the default (dark) settings: window background (50, 50, 50), frame colour
// (142, 142, 142) and the shades, text and highlight colours derived from them.
GuiColourTable DefaultGuiColours();

// What widgets need of the GUI manager that owns the tree: the colour table, the mouse pointer
// requests and the cursor lock, the focused widget, name lookups from the root, showing a hidden
// widget along its path, the current document view and the modal dialog. The GUI manager
// implements it and installs itself with SetGuiServices; until then (and in tests)
// DefaultGuiServices answers.
class GuiServices {
public:
    virtual ~GuiServices() = default;

    virtual const Colour& GetColour(GuiColour colour) const = 0;

    // A widget asks for a pointer shape during its Advance; while the cursor lock is held the
    // request is ignored (the shape of the lock's holder stays).
    virtual void RequestCursor(PointerShape shape) = 0;
    virtual PointerShape RequestedCursor() const = 0;
    // The cursor lock: a widget dragging with the mouse takes it so that no other widget reacts
    // to the mouse until the left button comes up (the GUI manager then clears it).
    virtual bool IsCursorLocked() const = 0;
    virtual const Widget* CursorLockHolder() const = 0;
    virtual void LockCursor(const Widget* holder) = 0;
    virtual void UnlockCursor() = 0;

    virtual Widget* FocusedWidget() const = 0;
    // Focuses the widget and makes it and every ancestor visible (without touching the history).
    virtual void SetFocus(Widget* widget) = 0;

    // The widget of that name in the tree (case-blind), or null.
    virtual Widget* FindWidget(std::string_view name) = 0;
    // Shows the named widget along the path from the root (containers route the call).
    virtual void Show(std::string_view name) = 0;
    // The document manager's current document view, or null.
    virtual Widget* CurrentDocView() = 0;

    // While a modal dialog is open only it is advanced and its widgets are found first.
    // Opening saves the focused widget and focuses the dialog; closing gives the focus back.
    virtual void OpenModal(Widget* dialog) = 0;
    virtual void CloseModal() = 0;
    virtual Widget* OpenDialog() const = 0;

    // The frame around a child of a container: four bars in the frame colour, 3 pixels visible on
    // every side of (x, y, width, height), drawn only where the frame's own rectangle and the
    // current clip meet.
    void DrawChildFrame(int x, int y, int width, int height) const;
    // The standard panel background of views: a box in frame shade 3 filled with the window
    // background, or with the alternate background when highlighted.
    void FillBackground(int x, int y, int width, int height, bool highlighted) const;
};

// The installed services; DefaultGuiServices while none is installed.
GuiServices& Gui();
// Installs the GUI manager (null goes back to the default services).
void SetGuiServices(GuiServices* services);

// The widget history widgets keep their state in: g_app.widgetHistory once start-up made it, else
// one private store (tests that do not care about persistence).
WidgetHistory& GuiHistory();

// Services for a tree without a GUI manager: the default colour table (replaceable), focus,
// cursor and modal state kept as plain fields, and lookups and Show routed to a root widget the
// owner sets.
class DefaultGuiServices : public GuiServices {
public:
    DefaultGuiServices();

    const Colour& GetColour(GuiColour colour) const override;
    void SetColour(GuiColour colour, const Colour& value);

    void RequestCursor(PointerShape shape) override;
    PointerShape RequestedCursor() const override { return m_cursor; }
    bool IsCursorLocked() const override { return m_lockHolder != nullptr; }
    const Widget* CursorLockHolder() const override { return m_lockHolder; }
    void LockCursor(const Widget* holder) override { m_lockHolder = holder; }
    void UnlockCursor() override { m_lockHolder = nullptr; }
    // What the GUI manager does at the start of each frame: a released left button frees the
    // lock, and without a lock the pointer goes back to the arrow.
    void BeginFrame(bool leftReleased);

    Widget* FocusedWidget() const override { return m_focused; }
    void SetFocus(Widget* widget) override;

    void SetRoot(Widget* root) { m_root = root; }
    Widget* FindWidget(std::string_view name) override;
    void Show(std::string_view name) override;
    Widget* CurrentDocView() override { return m_currentDocView; }
    void SetCurrentDocView(Widget* view) { m_currentDocView = view; }

    void OpenModal(Widget* dialog) override;
    void CloseModal() override;
    Widget* OpenDialog() const override { return m_dialog; }

private:
    GuiColourTable m_colours;
    PointerShape m_cursor = PointerShape::Arrow;
    const Widget* m_lockHolder = nullptr;
    Widget* m_focused = nullptr;
    Widget* m_savedFocus = nullptr;
    Widget* m_root = nullptr;
    Widget* m_currentDocView = nullptr;
    Widget* m_dialog = nullptr;
};
