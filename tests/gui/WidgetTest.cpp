/*
 * Tests of the widget base and its helpers: hidden state kept in the history, hit testing, name
 * lookup, focus neighbours, blank fill, the colour table, tooltips, gradient boxes and icon
 * clicks. Each test builds widgets with no parent or with the fixture's GUI as root, drives input
 * through MoveMouse, PressLeft, ReleaseLeft and Wait, and calls Frame before it reads hover,
 * tooltip or click state. The result is then checked in widget state, the saved history, or pixels
 * read back from the drawing surface.
 */
#include "GuiTestSupport.h"

#include "gui/BlankWidget.h"
#include "gui/GradientBox.h"
#include "gui/Icon.h"
#include "gui/Tooltip.h"
#include "gui/Widget.h"
#include "platform/Drawing.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A widget type that adds nothing to BlankWidget, so tests can build plain widgets with any name,
// parent and width.
class PlainWidget : public BlankWidget {
public:
    using BlankWidget::BlankWidget;
};

// A widget that is its own parent's only child, so focus moves can be seen reaching the parent.
class RecordingParent : public BlankWidget {
public:
    using BlankWidget::BlankWidget;
    // Records which child asked and answers with itself, so a test can see both that the child
    // forwarded the question and that the answer came back unchanged.
    Widget* GetWidgetBefore(Widget* child) override {
        askedBefore = child;
        return this;
    }
    Widget* GetWidgetAfter(Widget* child) override {
        askedAfter = child;
        return this;
    }
    // Both stay null until a child asks; they are public so assertions can read them.
    Widget* askedBefore = nullptr;
    Widget* askedAfter = nullptr;
};

using WidgetBase = GuiTest;

// The stored "<name>Hidden" entry is read when the widget is built: no entry or 0 gives Visible,
// any other integer (5, or -2) gives Hidden, and the key matches regardless of case. The other
// defaults (height 20, resizable, focusable) hold in every case.
TEST_F(WidgetBase, ConstructionReadsTheStoredHiddenState) {
    struct Case {
        const char* stored; // history text, or null for no entry
        HiddenState expected;
    };
    const Case cases[] = {
        {nullptr, HiddenState::Visible},
        {"Pane1Hidden = 0\n", HiddenState::Visible},
        {"Pane1Hidden = 1\n", HiddenState::Hidden},
        {"Pane1Hidden = 5\n", HiddenState::Hidden},
        {"pane1hidden = -2\n", HiddenState::Hidden},
    };
    for (const Case& c : cases) {
        // The case with no entry loads empty text, so the widget finds no "Pane1Hidden" key.
        m_history->LoadText(c.stored ? c.stored : "");
        PlainWidget widget("Pane1", nullptr, 40);
        EXPECT_EQ(widget.GetHiddenState(), c.expected) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(widget.Width(), 40);
        EXPECT_EQ(widget.Height(), 20);
        EXPECT_TRUE(widget.IsResizable());
        EXPECT_TRUE(widget.CanTakeFocus());
    }
}

// The rectangle (10, 20, 30, 40) covers x 10 to 39 and y 20 to 59; (40, 30) and (20, 60) are one
// past the right and bottom edges and miss.
TEST_F(WidgetBase, GetWidgetAtIncludesTheLeftAndTopEdgesOnly) {
    PlainWidget widget("W", nullptr, 10);
    widget.SetRect(10, 20, 30, 40);
    struct Case {
        int x, y;
        bool found;
    };
    const Case cases[] = {
        {10, 20, true}, {39, 59, true},  {40, 30, false}, {20, 60, false},
        {9, 30, false}, {20, 19, false}, {25, 40, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(widget.GetWidgetAt(c.x, c.y) == &widget, c.found) << c.x << "," << c.y;
        // The hover flag, read after a frame, must agree with the hit test at the same point.
        MoveMouse(c.x, c.y);
        Frame();
        EXPECT_EQ(widget.IsMouseOver(), c.found) << c.x << "," << c.y;
    }
    // A hidden widget is neither hit nor hovered, and the hover flag clears without another frame.
    widget.Hide();
    EXPECT_EQ(widget.GetWidgetAt(10, 20), nullptr);
    EXPECT_FALSE(widget.IsMouseOver());
}

// The whole name must match, only its case may differ: the prefix "FindBa" finds nothing.
TEST_F(WidgetBase, GetWidgetByNameIgnoresCase) {
    PlainWidget widget("FindBar", nullptr, 10);
    EXPECT_EQ(widget.GetWidgetByName("findbar"), &widget);
    EXPECT_EQ(widget.GetWidgetByName("FINDBAR"), &widget);
    EXPECT_EQ(widget.GetWidgetByName("FindBa"), nullptr);
}

// The child forwards the question to its parent and passes itself, not its argument: asking after
// nullptr still records the child. A widget with no parent answers null.
TEST_F(WidgetBase, FocusNeighboursAreAskedOfTheParent) {
    RecordingParent parent("Parent", nullptr, 10);
    PlainWidget child("Child", &parent, 10);
    EXPECT_EQ(child.GetWidgetBefore(&child), &parent);
    EXPECT_EQ(parent.askedBefore, &child);
    EXPECT_EQ(child.GetWidgetAfter(nullptr), &parent);
    EXPECT_EQ(parent.askedAfter, &child);
    EXPECT_EQ(parent.Parent(), nullptr);
    PlainWidget orphan("Orphan", nullptr, 10);
    EXPECT_EQ(orphan.GetWidgetBefore(&orphan), nullptr);
}

// "toggleHide" cycles Visible to Hidden (history 1) and then to ShownAgain (history 0); the
// command name matches regardless of case and the width is kept.
TEST_F(WidgetBase, ToggleHideRoundTripThroughTheHistory) {
    PlainWidget widget("Results", nullptr, 70);
    m_gui.SetRoot(&widget);
    widget.SetRect(0, 0, 70, 30);

    EXPECT_TRUE(widget.ReceiveCommand("test", "toggleHide", std::nullopt).IsNothing());
    EXPECT_EQ(widget.GetHiddenState(), HiddenState::Hidden);
    // The history is read back after saving, so the value shows what was written, not only what is
    // held in memory.
    EXPECT_EQ(ReloadedHistory()->GetInt("ResultsHidden", -1), 1);

    // Hidden: the GUI shows it along the path from the root, and the history says visible.
    EXPECT_TRUE(widget.ReceiveCommand("test", "TOGGLEHIDE", std::nullopt).IsNothing());
    EXPECT_EQ(widget.GetHiddenState(), HiddenState::ShownAgain);
    EXPECT_EQ(ReloadedHistory()->GetInt("ResultsHidden", -1), 0);
    EXPECT_EQ(widget.Width(), 70);

    // A third toggle before any layout has run is ignored.
    widget.ToggleHidden();
    // ShownAgain stays until layout has run, so this toggle leaves the state as it was.
    EXPECT_EQ(widget.GetHiddenState(), HiddenState::ShownAgain);

    // A command the widget does not handle gives a Null result, where a handled one gives Nothing.
    EXPECT_TRUE(widget.ReceiveCommand("test", "Unknown", std::nullopt).IsNull());
}

// Show on a widget that is already visible changes nothing and writes no history entry.
TEST_F(WidgetBase, ShowOnlyActsOnAHiddenWidget) {
    PlainWidget widget("W", nullptr, 10);
    widget.Show("W");
    EXPECT_EQ(widget.GetHiddenState(), HiddenState::Visible);
    EXPECT_FALSE(m_history->GetKind("WHidden").has_value());
}

// The rectangle (5, 6, 7, 8) fills x 5 to 11 and y 6 to 13; (12, 13) and (11, 14) lie just outside
// and keep the white fill.
TEST_F(WidgetBase, BlankWidgetFillsWithTheWindowBackground) {
    GetSurface().Fill(0xFFFFFF);
    PlainWidget widget("Blank", nullptr, 10);
    widget.SetRect(5, 6, 7, 8);
    widget.Render();
    const uint32_t background = ColourPixel(GuiColour::WindowBackground);
    EXPECT_EQ(Pixel(5, 6), background);
    EXPECT_EQ(Pixel(11, 13), background);
    EXPECT_EQ(Pixel(12, 13), 0xFFFFFFu);
    EXPECT_EQ(Pixel(11, 14), 0xFFFFFFu);
}

// Both backgrounds share one grey, and the four frame shades darken in order from 180 to 59.
TEST_F(WidgetBase, DefaultColourTable) {
    struct Case {
        GuiColour colour;
        Colour expected;
    };
    const Case cases[] = {
        {GuiColour::WindowBackground, Colour(50, 50, 50)},
        {GuiColour::AlternateBackground, Colour(50, 50, 50)},
        {GuiColour::Frame, Colour(142, 142, 142)},
        {GuiColour::FrameShade0, Colour(180, 180, 180)},
        {GuiColour::FrameShade1, Colour(120, 120, 120)},
        {GuiColour::FrameShade2, Colour(89, 89, 89)},
        {GuiColour::FrameShade3, Colour(59, 59, 59)},
        {GuiColour::TextFrame, Colour(0, 0, 0)},
        {GuiColour::Highlight, Colour(65, 65, 65)},
    };
    const GuiColourTable table = DefaultGuiColours();
    for (const Case& c : cases)
        EXPECT_EQ(table[static_cast<size_t>(c.colour)], c.expected) << static_cast<int>(c.colour);
}

// Tooltips: the text is shown as written (a path holding "%s" or "%d" is no format), and the
// rectangle that raises it includes its right and bottom edges.
TEST_F(WidgetBase, TooltipIsSetOnlyWithTheMouseInsideEdgesIncluded) {
    struct Case {
        int mouseX, mouseY;
        bool set;
    };
    // The anchor rectangle (10, 10, 40, 13) accepts x 10 to 50 and y 10 to 23, so x + width and y
    // + height count as inside; 51, 9 and 24 fall outside.
    const Case cases[] = {
        {10, 10, true},  {50, 10, true}, {50, 23, true},
        {51, 10, false}, {9, 10, false}, {30, 24, false},
    };
    // The text holds printf directives, and it must come back unchanged, with no directive
    // expanded.
    const std::string text = "/home/user/100%s done %d%n.txt";
    for (const Case& c : cases) {
        // Cleared for each case, so text set in an earlier case cannot pass for this one.
        GetTooltip().Clear();
        MoveMouse(c.mouseX, c.mouseY);
        Frame();
        SetTooltip(10, 10, 40, 13, Colour(1, 2, 3), text);
        EXPECT_EQ(GetTooltip().Text(), c.set ? text : "") << c.mouseX << "," << c.mouseY;
        if (c.set) {
            EXPECT_EQ(GetTooltip().AnchorX(), 10);
            EXPECT_EQ(GetTooltip().AnchorY(), 10);
            EXPECT_EQ(GetTooltip().TextColour(), Colour(1, 2, 3));
        }
    }
    MoveMouse(10, 10);
    Frame();
    // A 400-character text is cut to Tooltip::kMaxLength characters.
    SetTooltip(10, 10, 40, 13, Colour(1, 2, 3), std::string(400, 'x'));
    EXPECT_EQ(GetTooltip().Text().size(), Tooltip::kMaxLength);
}

TEST_F(WidgetBase, TooltipShowsAfterTheMouseRestsForASecond) {
    GetSurface().Fill(0);
    MoveMouse(20, 30);
    Frame();
    // Nothing is drawn yet: the pixel one left of and above the anchor, where the frame would be,
    // stays black.
    GetTooltip().Upkeep(); // the mouse arrived: the show time moves a second ahead
    SetTooltip(20, 30, 50, 13, Colour(255, 255, 0), "Full name");
    RenderTooltip();
    EXPECT_EQ(Pixel(19, 29), 0u) << "drawn before the mouse rested";

    Wait(1.5);
    Frame();
    GetTooltip().Upkeep();
    EXPECT_EQ(GetTooltip().Text(), "Full name") << "the mouse is still on the anchor";
    RenderTooltip();
    EXPECT_EQ(Pixel(19, 29), ColourPixel(GuiColour::FrameShade2));
    // The tooltip body reaches a full font height below the anchor, so its last row at the anchor
    // column is no longer black.
    EXPECT_EQ(Pixel(20, 30 + PropFont().Height() - 1) != 0u, true);

    // A move of one pixel to the right is enough for Upkeep to clear the text.
    MoveMouse(21, 30);
    Frame();
    GetTooltip().Upkeep();
    EXPECT_EQ(GetTooltip().Text(), "") << "the mouse left the anchor column";
}

// With a widget named "MenuBar" holding the focus, nothing is drawn even after a wait longer than
// the one-second delay.
TEST_F(WidgetBase, TooltipIsNotDrawnWhileTheMenuBarHasTheFocus) {
    PlainWidget menuBar("MenuBar", nullptr, 10);
    m_gui.SetFocus(&menuBar);
    GetSurface().Fill(0);
    MoveMouse(20, 30);
    Frame();
    SetTooltip(20, 30, 50, 13, Colour(255, 255, 0), "Full name");
    Wait(2);
    RenderTooltip();
    EXPECT_EQ(Pixel(19, 29), 0u);
}

// Gradient boxes: the border, the two edge lines in the end colours, and the shading between.
struct GradientCase {
    Axis axis;
    int width, height;
};

TEST_F(WidgetBase, GradientBoxes) {
    const Colour first = m_gui.GetColour(GuiColour::FrameShade0);  // 180
    const Colour second = m_gui.GetColour(GuiColour::FrameShade1); // 120
    // FrameShade3 is 59, so the border is 29 in each channel.
    const uint32_t border = ToPixel(m_gui.GetColour(GuiColour::FrameShade3) - Colour(30, 30, 30));
    const GradientCase cases[] = {
        {Axis::Horizontal, 20, 12}, {Axis::Vertical, 12, 20},  {Axis::Horizontal, 2, 10},
        {Axis::Vertical, 10, 2},    {Axis::Horizontal, 60, 5},
    };
    for (const GradientCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.axis == Axis::Horizontal ? "H " : "V ") << c.width << "x" << c.height);
        GetSurface().Fill(0xFF00FF);
        const int x = 30, y = 40;
        DrawGradientBox(c.axis, x, y, c.width, c.height);
        // Corners of the border.
        EXPECT_EQ(Pixel(x, y), border);
        EXPECT_EQ(Pixel(x + c.width - 1, y + c.height - 1), border);
        // One past the right edge on the top row keeps the fill, so the border stays inside the
        // given width.
        EXPECT_EQ(Pixel(x + c.width, y), 0xFF00FFu);
        const bool horizontal = c.axis == Axis::Horizontal;
        const int length = horizontal ? c.width : c.height;
        const int breadth = horizontal ? c.height : c.width;
        auto at = [&](int main, int cross) {
            return horizontal ? Pixel(x + main, y + cross) : Pixel(x + cross, y + main);
        };
        // The two edge lines, in the first and the second colour, exist only when the box is
        // longer than its border.
        if (length > 2) {
            EXPECT_EQ(at(1, 1), ToPixel(first));
            EXPECT_EQ(at(length - 2, breadth - 2), ToPixel(second));
        }
        // The shading: line i is first + trunc(i * (second - first) / length).
        for (int i = 1; i <= length - 2 && breadth > 4; ++i) {
            const int level =
                first.r + static_cast<int>(i * (second.r - first.r) / static_cast<double>(length));
            EXPECT_EQ(at(i, 2), ToPixel(Colour(level, level, level))) << "line " << i;
            EXPECT_EQ(at(i, breadth - 3), ToPixel(Colour(level, level, level))) << "line " << i;
        }
        // A box of length 2 has no inside column, so every one of its pixels is border.
        if (length == 2) {
            // Only the border: nothing inside it changed.
            int painted = 0;
            for (int yy = y; yy < y + c.height; ++yy)
                for (int xx = x; xx < x + c.width; ++xx)
                    painted += Pixel(xx, yy) != border;
            EXPECT_EQ(painted, 0);
        }
    }
}

// A gradient box has the pixels of drawing it line by line: the border, the two edges, and one
// line of each shade across the box, whatever its size and clip.
TEST_F(WidgetBase, GradientBoxesMatchTheirLineByLineDrawing) {
    // The reference drawing: the border box, the two edge lines along the length at cross 1 and
    // breadth - 2, then one line across at each step i, from cross 2, breadth - 4 pixels long.
    const auto lineByLine = [this](Axis axis, int x, int y, int width, int height) {
        const Colour border = m_gui.GetColour(GuiColour::FrameShade3) - Colour(30, 30, 30);
        const Colour first = m_gui.GetColour(GuiColour::FrameShade0);
        const Colour second = m_gui.GetColour(GuiColour::FrameShade1);
        const bool horizontal = axis == Axis::Horizontal;
        const int length = horizontal ? width : height;
        const int breadth = horizontal ? height : width;
        const auto line = [&](bool alongX, int main, int cross, int count, const Colour& colour) {
            const int px = x + (horizontal ? main : cross);
            const int py = y + (horizontal ? cross : main);
            if (alongX)
                DrawHLine(px, py, count, colour);
            else
                DrawVLine(px, py, count, colour);
        };
        DrawBox(x, y, width, height, border);
        line(horizontal, 1, 1, length - 2, first);
        line(horizontal, 1, breadth - 2, length - 2, second);
        for (int i = 1; i <= length - 2; ++i) {
            // One channel at step i, truncated toward zero and clamped to 0..255. From 180 to 120
            // over length 9, the step per line is -6.67: i = 1 gives 174, and i = 4 gives 180 - 26
            // = 154.
            const auto step = [&](uint8_t from, uint8_t to) {
                const double per = (to - from) / static_cast<double>(length);
                return static_cast<uint8_t>(std::clamp(from + static_cast<int>(i * per), 0, 255));
            };
            line(!horizontal, i, 2, breadth - 4,
                 Colour(step(first.r, second.r), step(first.g, second.g), step(first.b, second.b)));
        }
    };
    struct Case {
        Axis axis;
        int width, height;
        ClipRect clip;
    };
    // Some cases clip the surface to a small window through the box, so clipping is compared as
    // well; the reference drawing runs under the same clip.
    const Case cases[] = {
        {Axis::Horizontal, 16, 300, {0, 0, 200, 400}}, {Axis::Horizontal, 16, 300, {35, 50, 7, 33}},
        {Axis::Horizontal, 60, 5, {0, 0, 200, 400}},   {Axis::Horizontal, 9, 4, {0, 0, 200, 400}},
        {Axis::Horizontal, 9, 3, {0, 0, 200, 400}},    {Axis::Horizontal, 2, 10, {0, 0, 200, 400}},
        {Axis::Vertical, 16, 40, {0, 0, 200, 400}},    {Axis::Vertical, 40, 16, {31, 41, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.axis == Axis::Horizontal ? "H " : "V ") << c.width << "x" << c.height
                     << " clip " << c.clip.x << "," << c.clip.y);
        Surface& surface = GetSurface();
        // The whole surface is copied, so a stray pixel anywhere, not only inside the box, fails
        // the comparison.
        const auto picture = [&] {
            return std::vector<uint32_t>(surface.Pixels(),
                                         surface.Pixels() + static_cast<size_t>(surface.Width()) *
                                                                surface.Height());
        };
        surface.Fill(0xFF00FF);
        surface.SetClip(c.clip);
        lineByLine(c.axis, 30, 40, c.width, c.height);
        const std::vector<uint32_t> expected = picture();
        surface.Fill(0xFF00FF);
        DrawGradientBox(c.axis, 30, 40, c.width, c.height);
        EXPECT_TRUE(picture() == expected);
        // The clip is reset to the whole surface before the next case.
        surface.SetClip({0, 0, surface.Width(), surface.Height()});
    }
}

} // namespace

namespace {

using IconTest = GuiTest;

// The constructor is given no size, yet the icon must come out 16 by 16.
TEST_F(IconTest, ClickAndPressedLook) {
    Icon icon("Close", "close_16x16.bmp", nullptr);
    EXPECT_EQ(icon.Width(), 16);
    EXPECT_EQ(icon.Height(), 16);
    icon.SetRect(40, 40, 16, 16);
    GetSurface().Fill(0xFF00FF);
    icon.Render();
    // The unpressed look: a 19 by 19 area starting one pixel above and left of the icon, with the
    // magenta background written as '.'.
    const auto up = Picture(39, 39, 19, 19, {{'.', 0xFF00FF}});

    // Each step moves, optionally presses or releases, runs a frame, then checks the click and
    // armed flags. A press on the icon arms it, and it stays armed while the held button wanders
    // off. A release back on it gives one click and disarms it. A press off the icon arms nothing,
    // so the later release on it gives no click.
    struct Step {
        int x, y;
        bool press, release;
        bool clicked;
        bool armed;
    };
    // Press on the icon, wander off and back with the button held, release on it: one click.
    const Step steps[] = {
        {45, 45, true, false, false, true},  {80, 80, false, false, false, true},
        {46, 46, false, false, false, true}, {46, 46, false, true, true, false},
        {90, 90, true, false, false, false}, {45, 45, false, true, false, false},
    };
    for (const Step& s : steps) {
        MoveMouse(s.x, s.y);
        if (s.press)
            PressLeft();
        if (s.release)
            ReleaseLeft();
        Frame();
        EXPECT_EQ(icon.WasClicked(), s.clicked) << s.x << "," << s.y;
        EXPECT_EQ(icon.IsArmed(), s.armed) << s.x << "," << s.y;
        // Only the first step both presses and arms. The icon consumes the press, so the left
        // button's wentDown flag is clear afterwards.
        if (s.press && s.armed) {
            EXPECT_FALSE(m_input->Button(MouseButton::Left).wentDown) << "the press is taken";
            // Pressed: the same picture one pixel right and down.
            GetSurface().Fill(0xFF00FF);
            icon.Render();
            // The area is taken from one pixel further right and down; matching the unpressed
            // picture shows the whole icon moved by one pixel.
            auto down = Picture(40, 40, 19, 19, {{'.', 0xFF00FF}});
            EXPECT_EQ(down, up);
        }
        Wait(1);
    }
}

} // namespace
