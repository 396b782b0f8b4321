/*
 * Tests the profiler overlay by driving the profiler with a hand-set section clock and closing
 * periods by hand. Each test then checks the rows the window lays out, how a click expands a
 * section, how the hide toggle starts and stops flushing, and a rendered picture. SetUp installs a
 * clock that reads g_sectionNow and resets the profiler; TearDown resets it again and clears the
 * clock, so each test starts from an empty tree. Work adds the same fixed sections each time, and
 * ClosePeriod ends a period one application second later.
 */
#include "gui/GuiTestSupport.h"

#include "auxiliary/ProfileWindow.h"
#include "core/Profiler.h"
#include "platform/BitmapWriter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The section clock. Only SetUp, Section and Work change it, so every section lasts exactly the
// seconds added, whatever the real time.
double g_sectionNow = 0.0;

// The overlay over a profiler driven by hand: sections read g_sectionNow, periods the widget
// tests' application clock.
class ProfileWindowTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The font is shared by the process, so it is created only when no earlier test has made
        // it.
        if (!MainFont().IsValid()) {
            ASSERT_TRUE(MainFont().Create("DejaVu Sans Mono", 8, true));
        }
        g_sectionNow = 0.0;
        // From here on, sections begin and end at g_sectionNow, which makes the 2 ms and 5 ms
        // totals in the expected rows exact.
        SetProfilerClockForTests([] { return g_sectionNow; });
        ResetProfilerForTests();
    }
    void TearDown() override {
        ResetProfilerForTests();
        SetProfilerClockForTests(nullptr);
        GuiTest::TearDown();
    }

    // Moves the clock by `seconds` between begin and end, so the section lasts exactly that long.
    static void Section(const char* name, double seconds) {
        ProfileBegin(name);
        g_sectionNow += seconds;
        ProfileEnd();
    }
    // One second of work: three "Sleep" sections of 2 ms, and "Render" (5 ms) holding "Text".
    static void Work() {
        for (int i = 0; i < 3; ++i)
            Section("Sleep", 0.002);
        // Render lasts 0.004 + 0.001 = 5 ms, and Text holds 1 ms of it, which is why the expanded
        // tree shows "Other 4" under Render.
        ProfileBegin("Render");
        g_sectionNow += 0.004;
        Section("Text", 0.001);
        ProfileEnd();
    }
    void ClosePeriod() {
        // Moves the application clock one second, so the period closed by the roll-over is 1000 ms
        // long: 1000 - 6 - 5 leaves 989 ms of "Other".
        Wait(1.0);
        ASSERT_TRUE(RollOverProfiler(GetTimeSeconds()));
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const ProfileWindow::Row& row : m_window.LayOutRows())
            texts.push_back(row.text + (row.otherValue.empty() ? "" : " " + row.otherValue));
        return texts;
    }

    ProfileWindow m_window;
};

TEST_F(ProfileWindowTest, ShowsTheLastPeriodAsATreeThatExpandsOnAClick) {
    Work();
    ClosePeriod();
    // The parent's time not covered by the listed sections is "Other": 1000 - 6 - 5 ms.
    const std::vector<std::string> collapsed = {
        "+Render                      1 x 5.00 =    5",
        "|Sleep                       3 x 2.00 =    6",
        "|Other  989",
    };
    EXPECT_EQ(Texts(), collapsed);

    // A press on the "Render" row expands it; its children are timed from then on.
    m_window.ToggleHidden();
    const std::vector<ProfileWindow::Row> rows = m_window.LayOutRows();
    ClickAt(m_window.X() + 40, rows[0].y + 6);
    m_window.Advance();
    EXPECT_TRUE(ProfilerRoot().FindChild("Render")->IsExpanded());
    // A second period is needed because the children are timed only after the expansion.
    Work();
    ClosePeriod();
    const std::vector<std::string> expanded = {
        "-Render                      1 x 5.00 =    5",
        "  |Text                      1 x 1.00 =    1",
        "|Other    4",
        "|Sleep                       3 x 2.00 =    6",
        "|Other  989",
    };
    EXPECT_EQ(Texts(), expanded);
    const std::vector<ProfileWindow::Row> nested = m_window.LayOutRows();
    struct Expect {
        size_t row;
        int depth;
        int offset;
    };
    // Rows are 12 pixels apart, with 6 more around an expanded element's children.
    const Expect places[] = {{0, 0, 22}, {1, 2, 40}, {2, 2, 52}, {3, 0, 70}, {4, 0, 82}};
    for (const Expect& place : places) {
        SCOPED_TRACE(place.row);
        EXPECT_EQ(nested[place.row].depth, place.depth);
        EXPECT_EQ(nested[place.row].y - m_window.Y(), place.offset);
    }
    // The height is the last row's offset plus 15.
    EXPECT_EQ(m_window.Height(), 82 + 15);
}

TEST_F(ProfileWindowTest, ToggleHideShowsTheWindowAndFlushesWhileShown) {
    struct Step {
        bool hidden;
        bool flushing;
    };
    EXPECT_TRUE(m_window.IsHidden());
    // The window starts hidden, and each toggle flips it; the profiler flushes exactly while the
    // window is shown.
    const Step steps[] = {{false, true}, {true, false}, {false, true}};
    for (const Step& step : steps) {
        EXPECT_EQ(m_window.ReceiveCommand("KeyMap", "toggleHide", {}), CommandResult::Nothing());
        EXPECT_EQ(m_window.IsHidden(), step.hidden);
        EXPECT_EQ(IsProfilerFlushing(), step.flushing);
    }
}

TEST_F(ProfileWindowTest, PressesOutsideTheRowsChangeNothing) {
    Work();
    ClosePeriod();
    m_window.ToggleHidden();
    const std::vector<ProfileWindow::Row> rows = m_window.LayOutRows();
    // The presses are exactly on the left and right edges at the first row's middle, on the first
    // row's top line, and on the last row's middle; none of them may expand Render.
    const int pressAt[][2] = {{m_window.X(), rows[0].y + 6},
                              {m_window.X() + m_window.Width(), rows[0].y + 6},
                              {m_window.X() + 40, rows[0].y},
                              {m_window.X() + 40, rows.back().y + 6}};
    for (const auto& point : pressAt) {
        ClickAt(point[0], point[1]);
        m_window.Advance();
        ReleaseAt(point[0], point[1]);
    }
    EXPECT_FALSE(ProfilerRoot().FindChild("Render")->IsExpanded());
}

// The picture build/profiler.bmp: the overlay over a grey window after two periods.
TEST_F(ProfileWindowTest, Picture) {
    Surface& surface = GetSurface();
    surface.Resize(700, 400);
    surface.Fill(0x808080);
    Work();
    ClosePeriod();
    // Expanding before the second period puts Text in the picture as Render's child.
    ProfilerRoot().FindChild("Render")->SetExpanded(true);
    Work();
    ClosePeriod();
    m_window.ToggleHidden();
    m_window.Render();
    const int height = m_window.Height();
    // The window's bottom line is white, and the pixel just right of it keeps the grey fill.
    EXPECT_EQ(Pixel(m_window.X() + 1, m_window.Y() + height - 1), 0xFFFFFFu);
    EXPECT_EQ(Pixel(m_window.X() + m_window.Width() + 1, m_window.Y() + 1), 0x808080u);
    const std::string path = std::string(SCRIVLET_BINARY_DIR) + "/profiler.bmp";
    std::string error;
    ASSERT_TRUE(WriteSurfaceBitmap(surface, path, error)) << error;
    std::printf("picture: %s\n", path.c_str());
}

} // namespace
