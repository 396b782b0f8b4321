#include "GuiTestSupport.h"
#include "TestWidgets.h"

#include "core/RecordedBoxes.h"
#include "gui/HScrollBar.h"
#include "gui/VScrollBar.h"
#include "platform/Drawing.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class ScrollBars : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        g_frameTime = 0.0;
        m_vertical.SetRect(100, 20, 15, 200);
        m_horizontal.SetRect(20, 220, 200, 15);
    }
    void TearDown() override {
        g_keyHeld[kKeyShift] = 0;
        g_frameTime = 0.0;
        GuiTest::TearDown();
    }
    // One frame: input published, then the bar advanced.
    void Step(ScrollBar& bar) {
        Frame();
        bar.Advance();
    }

    RecordingOwner m_owner;
    VScrollBar m_vertical{&m_owner};
    HScrollBar m_horizontal{&m_owner};
};

struct ThumbCase {
    Axis axis;
    int total, visible, position;
    int start, end; // from the bar's own x or y
};

TEST_F(ScrollBars, ThumbSizeAndPosition) {
    const ThumbCase cases[] = {
        // 200 high, 15-pixel buttons: 167 pixels of track for the content.
        {Axis::Vertical, 1000, 10, 0, 15, 31}, // at least 16 long, not 1.67
        {Axis::Vertical, 1000, 10, 500, 98, 114},
        {Axis::Vertical, 1000, 600, 0, 15, 115},
        {Axis::Vertical, 100, 100, 0, 15, 182},
        {Axis::Vertical, 0, 0, 0, 15, 31},    // an emptied view: the content counts as 1
        {Axis::Vertical, 0, 5, 3, 516, 1351}, // scrolled, then emptied
        {Axis::Vertical, -7, 5, 0, 15, 850},
        {Axis::Vertical, 1, 2000000000, 2000000000, 1000000015, 2000000015},
        // 200 wide: 170 pixels of track, a quarter pixel per unit.
        {Axis::Horizontal, 680, 100, 0, 15, 39},
        {Axis::Horizontal, 680, 100, 400, 115, 139},
        {Axis::Horizontal, 0, 0, 0, 15, 14},
        {Axis::Horizontal, 0, 10, 4, 695, 2394},
    };
    for (const ThumbCase& c : cases) {
        ScrollBar& bar = c.axis == Axis::Vertical ? static_cast<ScrollBar&>(m_vertical)
                                                  : static_cast<ScrollBar&>(m_horizontal);
        bar.SetTotal(c.total);
        bar.SetVisible(c.visible);
        bar.SetPosition(c.position);
        const int origin = c.axis == Axis::Vertical ? bar.Y() : bar.X();
        SCOPED_TRACE(testing::Message() << (c.axis == Axis::Vertical ? "V " : "H ") << c.total
                                        << " " << c.visible << " " << c.position);
        EXPECT_EQ(bar.ThumbStart() - origin, c.start);
        EXPECT_EQ(bar.ThumbEnd() - origin, c.end);
        // Neither advancing nor drawing may divide by zero or misbehave on such numbers.
        MoveMouse(bar.X() + 5, bar.Y() + 60);
        PressLeft();
        Step(bar);
        ReleaseLeft();
        Step(bar);
        bar.Render();
        Wait(1);
    }
}

TEST_F(ScrollBars, WheelAcceleratesWhileTheOwnerIsFocused) {
    m_vertical.SetTotal(10000);
    m_vertical.SetVisible(40);
    m_vertical.SetPosition(0);
    m_vertical.SetStep(390);

    // Not focused: the wheel is not the bar's.
    Wheel(-1);
    Step(m_vertical);
    EXPECT_EQ(m_owner.Take(), Strings{});

    // Focused through the GUI (the owner's own HasFocus is false): one notch toward the user
    // scrolls 390 * 0.075 = 29 units, the next one in the following frame further.
    m_gui.SetFocus(&m_owner);
    EXPECT_FALSE(m_owner.HasFocus());
    Wheel(-1);
    Step(m_vertical);
    EXPECT_EQ(m_owner.Take(), Strings{"VScroll 29"});
    g_frameTime = 0.016;
    Wheel(-1);
    Step(m_vertical);
    const Strings second = m_owner.Take();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_GT(std::stoi(second[0].substr(8)), 29);

    // The speed fades: after a long pause a notch is back near the first amount.
    g_frameTime = 1.0;
    Step(m_vertical);
    g_frameTime = 0.016;
    Wheel(1);
    m_vertical.SetPosition(500);
    Step(m_vertical);
    EXPECT_EQ(m_owner.Take(), Strings{"VScroll -29"});

    // With Shift a notch is exactly one step.
    g_frameTime = 1.0;
    Step(m_vertical);
    g_keyHeld[kKeyShift] = 1;
    Wheel(-1);
    Step(m_vertical);
    EXPECT_EQ(m_owner.Take(), Strings{"VScroll 390"});
}

TEST_F(ScrollBars, TrackPressPagesAndRepeats) {
    m_vertical.SetTotal(1000);
    m_vertical.SetVisible(40);
    m_vertical.SetPosition(0);
    // Below the thumb (which ends at y + 31).
    ClickAt(105, 20 + 150);
    m_vertical.Advance();
    EXPECT_EQ(m_owner.Take(), Strings{"VScroll 40"});

    // Held: nothing more until 0.28 seconds after the press, then every 70 ms.
    struct Tick {
        double after; // seconds since the previous frame
        bool repeats;
    };
    const Tick ticks[] = {{0.1, false}, {0.1, false}, {0.07, false},  {0.015, true}, {0.03, false},
                          {0.04, true}, {0.07, true}, {0.035, false}, {0.035, true}};
    double elapsed = 0;
    for (const Tick& t : ticks) {
        Wait(t.after);
        elapsed += t.after;
        Step(m_vertical);
        EXPECT_EQ(m_owner.Take(), t.repeats ? Strings{"VScroll 40"} : Strings{})
            << elapsed << " s after the press";
    }

    // Above the thumb pages up (the owner has moved it down meanwhile).
    ReleaseAt(105, 170);
    m_vertical.Advance();
    m_owner.Take();
    m_vertical.SetPosition(500);
    Wait(1);
    ClickAt(105, 40);
    m_vertical.Advance();
    EXPECT_EQ(m_owner.Take(), Strings{"VScroll -40"});
}

TEST_F(ScrollBars, ArrowsScrollStepUnitsPerSecond) {
    m_vertical.SetTotal(1000);
    m_vertical.SetVisible(40);
    m_vertical.SetPosition(100);
    m_vertical.SetStep(300);
    g_frameTime = 0.1;
    ClickAt(105, 25);
    m_vertical.Advance();
    EXPECT_EQ(m_owner.Take(), Strings{"VScroll -30"});
    ReleaseAt(105, 25);
    m_vertical.Advance();
    Wait(1);
    ClickAt(105, 20 + 195);
    m_vertical.Advance();
    EXPECT_EQ(m_owner.Take(), Strings{"VScroll 30"});

    // At the top the arrow cannot go further up.
    ReleaseAt(105, 25);
    m_vertical.SetPosition(2);
    Wait(1);
    ClickAt(105, 25);
    m_vertical.Advance();
    EXPECT_EQ(m_owner.Take(), Strings{"VScroll -2"});
}

TEST_F(ScrollBars, VerticalThumbDrag) {
    m_vertical.SetTotal(1670); // 10 units a pixel
    m_vertical.SetVisible(100);
    m_vertical.SetPosition(0);
    ClickAt(105, 40); // on the thumb (35 .. 51)
    m_vertical.Advance();
    EXPECT_TRUE(m_vertical.IsDragging());
    EXPECT_EQ(m_gui.CursorLockHolder(), &m_vertical);
    EXPECT_EQ(m_owner.Take(), Strings{});

    MoveMouse(105, 52);
    Step(m_vertical);
    EXPECT_EQ(m_owner.Take(), Strings{"VScroll 120"});
    // The owner scrolls and tells the bar, which moves its anchor along: no second delta.
    m_vertical.SetPosition(120);
    Step(m_vertical);
    EXPECT_EQ(m_owner.Take(), Strings{});
    // Far past the bottom: stops at the total.
    MoveMouse(105, 900);
    Step(m_vertical);
    EXPECT_EQ(m_owner.Take(), Strings{"VScroll 1550"});

    ReleaseAt(105, 900);
    m_vertical.Advance();
    EXPECT_FALSE(m_vertical.IsDragging());
    EXPECT_FALSE(m_gui.IsCursorLocked());
}

TEST_F(ScrollBars, ClicksAreIgnoredWhileAnotherWidgetHoldsTheLock) {
    m_vertical.SetTotal(1000);
    m_vertical.SetVisible(40);
    m_vertical.SetPosition(0);
    RecordingOwner other("Other");
    m_gui.LockCursor(&other);
    ClickAt(105, 170);
    m_vertical.Advance();
    EXPECT_EQ(m_owner.Take(), Strings{});
}

TEST_F(ScrollBars, UnconfiguredBarDoesNothing) {
    m_gui.SetFocus(&m_owner);
    Wheel(-3);
    ClickAt(105, 170);
    m_vertical.Advance();
    m_horizontal.Advance();
    EXPECT_EQ(m_owner.Take(), Strings{});
}

TEST_F(ScrollBars, HorizontalPresses) {
    struct Case {
        int total, visible, position;
        int mouseX; // from the bar's x
        const char* expected;
    };
    const Case cases[] = {
        {680, 100, 340, 3, "HScroll -30"},  {5, 1, 0, 3, "HScroll -30"},
        {0, 0, 0, 3, "HScroll -30"},        {680, 100, 340, 197, "HScroll 30"},
        {680, 100, 340, 50, "HScroll -24"}, {680, 100, 0, 150, "HScroll 24"},
    };
    for (const Case& c : cases) {
        m_horizontal.SetTotal(c.total);
        m_horizontal.SetVisible(c.visible);
        m_horizontal.SetPosition(c.position);
        Wait(1);
        ClickAt(20 + c.mouseX, 225);
        m_horizontal.Advance();
        EXPECT_EQ(m_owner.Take(), Strings{c.expected}) << c.mouseX;
        ReleaseAt(20 + c.mouseX, 225);
        m_horizontal.Advance();
    }
}

TEST_F(ScrollBars, HorizontalDragStopsAtTotalLess180) {
    m_horizontal.SetTotal(680); // four units a pixel
    m_horizontal.SetVisible(100);
    m_horizontal.SetPosition(0);
    ClickAt(20 + 20, 225); // on the thumb (15 .. 39 from x), 5 pixels in
    m_horizontal.Advance();
    EXPECT_TRUE(m_horizontal.IsDragging());
    MoveMouse(20 + 40, 225);
    Step(m_horizontal);
    EXPECT_EQ(m_owner.Take(), Strings{"HScroll 80"});
    EXPECT_EQ(m_horizontal.Position(), 80);
    MoveMouse(2000, 225);
    Step(m_horizontal);
    EXPECT_EQ(m_owner.Take(), Strings{"HScroll 420"});
    EXPECT_EQ(m_horizontal.Position(), 500);
    MoveMouse(-500, 225);
    Step(m_horizontal);
    EXPECT_EQ(m_owner.Take(), Strings{"HScroll -500"});
    ReleaseAt(-500, 225);
    m_horizontal.Advance();
    EXPECT_FALSE(m_horizontal.IsDragging());
}

// The drawn bars: track, thumb, buttons and arrows, as small pictures of which colour lies where.
TEST_F(ScrollBars, VerticalBarPicture) {
    m_vertical.SetRect(10, 10, 15, 60);
    m_vertical.SetTotal(100);
    m_vertical.SetVisible(10);
    m_vertical.SetPosition(0);
    GetSurface().Fill(0xFF00FF);
    m_vertical.Render();
    const uint32_t shade2 = ColourPixel(GuiColour::FrameShade2);
    const uint32_t shade3 = ColourPixel(GuiColour::FrameShade3);
    const uint32_t border = ToPixel(m_gui.GetColour(GuiColour::FrameShade3) - Colour(30, 30, 30));
    // Up arrow tip and its shade above it; down arrow tip below.
    EXPECT_EQ(Pixel(10 + 7, 10 + 7), 0u);
    EXPECT_EQ(Pixel(10 + 7, 10 + 6), shade3);
    EXPECT_EQ(Pixel(10 + 7, 10 + 44 + 8), 0u);
    EXPECT_EQ(Pixel(10 + 7, 10 + 44 + 9), shade3);
    // Buttons are gradient boxes 16 high at both ends.
    EXPECT_EQ(Pixel(10, 10), border);
    EXPECT_EQ(Pixel(10, 10 + 15), border);
    EXPECT_EQ(Pixel(10, 10 + 44), border);
    // Thumb from y + 15, 16 long; the empty track below it in frame shade 2.
    EXPECT_EQ(Pixel(10, 10 + 15 + 15), border);
    EXPECT_EQ(Pixel(12, 10 + 40), shade2);
    EXPECT_EQ(Pixel(10, 10 + 40), shade3);
    EXPECT_EQ(PixelsChangedOutside(10, 10, 15, 60, 0xFF00FF), 0);
}

// The vertical bar leaves out the track where its thumb covers it; every pixel of the bar is
// still its own: drawn over two different backgrounds, it gives the same pixels, and the track's
// colours show around the thumb.
TEST_F(ScrollBars, VerticalBarOwnsEveryPixelWhateverTheThumb) {
    struct Case {
        const char* name;
        int height, total, visible, position;
    };
    const Case cases[] = {
        {"thumb at the top", 120, 100, 10, 0},
        {"thumb in the middle", 120, 100, 20, 40},
        {"thumb at the bottom", 120, 100, 20, 80},
        {"thumb filling the track", 120, 100, 100, 0},
        {"thumb longer than the track", 120, 100, 400, 0},
        {"no thumb", 120, 100, -1, 0},
        {"bar too short for its buttons", 20, 100, 10, 0},
        {"bar of a few rows", 35, 100, 10, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_vertical.SetRect(10, 10, 15, c.height);
        m_vertical.SetTotal(c.total);
        m_vertical.SetVisible(c.visible);
        m_vertical.SetPosition(c.position);
        std::vector<std::vector<uint32_t>> drawn;
        for (const uint32_t background : {0xFF00FFu, 0x00FF00u}) {
            GetSurface().Fill(background);
            m_vertical.Render();
            std::vector<uint32_t> pixels;
            for (int y = 10; y < 10 + c.height; ++y)
                for (int x = 10; x < 25; ++x)
                    pixels.push_back(Pixel(x, y));
            drawn.push_back(pixels);
        }
        EXPECT_EQ(drawn[0], drawn[1]);
    }
    // Around a thumb in the middle, the track in frame shade 2 inside its frame shade 3 edges.
    m_vertical.SetRect(10, 10, 15, 120);
    m_vertical.SetTotal(100);
    m_vertical.SetVisible(20);
    m_vertical.SetPosition(40);
    GetSurface().Fill(0);
    m_vertical.Render();
    const uint32_t shade2 = ColourPixel(GuiColour::FrameShade2);
    const uint32_t shade3 = ColourPixel(GuiColour::FrameShade3);
    for (const int y : {10 + 17, 10 + 120 - 18}) {
        EXPECT_EQ(Pixel(10, y), shade3) << y;
        EXPECT_EQ(Pixel(17, y), shade2) << y;
        EXPECT_EQ(Pixel(24, y), shade3) << y;
    }
}

TEST_F(ScrollBars, HorizontalBarPicture) {
    m_horizontal.SetRect(10, 10, 100, 15);
    m_horizontal.SetTotal(140);
    m_horizontal.SetVisible(70);
    m_horizontal.SetPosition(0);
    GetSurface().Fill(0xFF00FF);
    m_horizontal.Render();
    const uint32_t shade2 = ColourPixel(GuiColour::FrameShade2);
    const uint32_t shade3 = ColourPixel(GuiColour::FrameShade3);
    const uint32_t border = ToPixel(m_gui.GetColour(GuiColour::FrameShade3) - Colour(30, 30, 30));
    EXPECT_EQ(Pixel(10 + 6, 10 + 7), 0u); // left arrow tip
    EXPECT_EQ(Pixel(10 + 5, 10 + 7), shade3);
    EXPECT_EQ(Pixel(10 + 85 + 8, 10 + 7), 0u); // right arrow tip
    EXPECT_EQ(Pixel(10 + 85 + 9, 10 + 7), shade3);
    // Thumb: the box from x + 15 - 1 to the thumb end x + 15 + 35 - 1 (half the track).
    EXPECT_EQ(Pixel(10 + 14, 12), border);
    EXPECT_EQ(Pixel(10 + 14 + 35, 12), border);
    EXPECT_EQ(Pixel(10 + 14 + 36, 12), shade2);
    EXPECT_EQ(Pixel(10 + 60, 10), shade3);
}

} // namespace
