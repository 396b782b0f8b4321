#pragma once

#include "core/CommandReceiver.h"

#include <string_view>

// Whether a widget is shown. ShownAgain is visible, and tells the next layout pass to keep the
// widget's current size once (it is the size it had before it was hidden); that pass then sets the
// state back to Visible.
enum class HiddenState { Visible = 0, Hidden = 1, ShownAgain = 2 };

// Every element on screen: a named command receiver with a rectangle in surface pixels, a hidden
// state that survives restarts (kept in the widget history under name + "Hidden") and a parent.
// The tree is laid out (SetRect), advanced (Advance reads the frame's input snapshot and changes
// state) and rendered (Render only draws) once per frame. Names compare without regard to case.
class Widget : public CommandReceiver {
public:
    // Height starts at 20. A non-zero "<name>Hidden" in the widget history starts it hidden.
    Widget(std::string_view name, Widget* parent, int width);
    ~Widget() override = default;

    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Sizes alone; containers keep a child's weight here between layout passes.
    void SetWidth(int width) { m_width = width; }
    void SetHeight(int height) { m_height = height; }

    HiddenState GetHiddenState() const { return m_hidden; }
    void SetHiddenState(HiddenState state) { m_hidden = state; }
    bool IsHidden() const { return m_hidden == HiddenState::Hidden; }

    // A container may stretch a resizable widget and the user may drag the splitter beside it.
    bool IsResizable() const { return m_resizable; }
    void SetResizable(bool resizable) { m_resizable = resizable; }
    // Click-to-focus and the focus commands skip widgets that cannot take the focus.
    bool CanTakeFocus() const { return m_canTakeFocus; }
    void SetCanTakeFocus(bool canTakeFocus) { m_canTakeFocus = canTakeFocus; }

    Widget* Parent() const { return m_parent; }
    void SetParent(Widget* parent) { m_parent = parent; }

    // Understands "toggleHide" (answers "nothing"); anything else is not understood (null).
    // Subclasses handle their own commands first and fall back to this.
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;

    virtual void SetRect(int x, int y, int width, int height);
    // This widget when it is not hidden and (x, y) lies in [X, X+Width) x [Y, Y+Height).
    virtual Widget* GetWidgetAt(int x, int y);
    // This widget when the name is its own (case-blind); containers search their children first.
    virtual Widget* GetWidgetByName(std::string_view name);
    // The neighbours for leftward and rightward focus moves; a plain widget asks its parent.
    virtual Widget* GetWidgetBefore(Widget* child);
    virtual Widget* GetWidgetAfter(Widget* child);
    virtual void Advance() {}
    virtual void Render() = 0;
    // Visible: hides. Hidden: asks the GUI to show this name along the path from the root (so
    // tabbed containers bring it to the front). Shown again: ignored until the next layout.
    virtual void ToggleHidden();
    // Stores 1 under name + "Hidden" and hides the widget.
    virtual void Hide();
    // A hidden widget stores 0 under name + "Hidden" and becomes ShownAgain. A plain widget ignores
    // the name; containers use it to route the call to the child that holds the named widget.
    virtual void Show(std::string_view name);

    // True when the widget is not hidden and the frame's mouse position lies inside it.
    bool IsMouseOver() const;
    // (x, y) in [X, X+Width) x [Y, Y+Height).
    bool Contains(int x, int y) const;

private:
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 20;
    HiddenState m_hidden = HiddenState::Visible;
    bool m_resizable = true;
    bool m_canTakeFocus = true;
    Widget* m_parent = nullptr;
};
