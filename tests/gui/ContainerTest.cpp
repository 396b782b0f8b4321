/*
 * Tests the split containers (the row, the column and SplitContainer along either axis) and the
 * tabbed container through the shared GuiTest fixture. Each test adds Pane children with AddChild
 * or AddTab, then lays them out with SetRect. It reads back positions, sizes, hidden states and
 * values from a history that has been saved and reloaded. Mouse input goes through MoveMouse,
 * Frame, ClickAt and ReleaseAt, followed by an Advance call, because the containers react to input
 * only when advanced. Rendering is checked on the test surface, either pixel by pixel or as a
 * small picture.
 */
#include "GuiTestSupport.h"
#include "TestWidgets.h"

#include "core/RecordedBoxes.h"
#include "gui/ContainerHori.h"
#include "gui/ContainerTabbed.h"
#include "gui/ContainerVert.h"
#include "platform/ClipScope.h"
#include "platform/Drawing.h"
#include "platform/TextDrawing.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Containers = GuiTest;

// How one child is built for a layout case: its starting size along the axis (also its weight when
// resizable), whether it may be resized, and the hidden state it starts in.
struct ChildSetup {
    int size;
    bool resizable;
    HiddenState state;
};

// Where one laid-out child should land along the container's axis.
struct Placed {
    int offset; // from the container's start along the axis
    int size;
};

// One layout scenario: the axis, the container's length along that axis, the children in insertion
// order and their expected placements.
struct LayoutCase {
    const char* what;
    Axis axis;
    int mainSize;
    std::vector<ChildSetup> children;
    std::vector<Placed> expected; // one per child that is not hidden
};

// Short names so that the case tables stay on one line per child.
constexpr HiddenState kVisible = HiddenState::Visible;
constexpr HiddenState kHidden = HiddenState::Hidden;
constexpr HiddenState kShownAgain = HiddenState::ShownAgain;

TEST_F(Containers, ProportionalLayout) {
    // Every case implies a 4-pixel gap between placed children. In the first case, 600 - 4 = 596
    // is split by weight 100:300, so the first child gets 596 * 100 / 400 = 149 and the second
    // starts at 149 + 4 = 153 and takes the rest, 447. When a fixed 200 goes into 150, the
    // resizable child gets 150 - 4 - 200 = -54; horizontally this shows as 0, vertically it stays
    // -54. With weights 0 and 0, the 296 is split evenly into 148 and 148. With -4, 0 and a fixed
    // 20 in 204, 204 - 8 - 20 = 176 is split into 88 and 88, and the fixed child sits at 92 + 88 +
    // 4 = 184.
    const LayoutCase cases[] = {
        {"two resizable children share 596 as 1:3",
         Axis::Horizontal,
         600,
         {{100, true, kVisible}, {300, true, kVisible}},
         {{0, 149}, {153, 447}}},
        {"the same stacked",
         Axis::Vertical,
         600,
         {{100, true, kVisible}, {300, true, kVisible}},
         {{0, 149}, {153, 447}}},
        {"a fixed child wider than the row squeezes the resizable one to 0",
         Axis::Horizontal,
         150,
         {{200, false, kVisible}, {50, true, kVisible}},
         {{0, 200}, {204, 0}}},
        {"stacked, the resizable child's share goes negative",
         Axis::Vertical,
         150,
         {{200, false, kVisible}, {50, true, kVisible}},
         {{0, 200}, {204, -54}}},
        {"a hidden child takes no room",
         Axis::Horizontal,
         600,
         {{100, true, kVisible}, {500, true, kHidden}, {300, true, kVisible}},
         {{0, 149}, {153, 447}}},
        {"a child shown again keeps its size once",
         Axis::Horizontal,
         600,
         {{100, true, kVisible}, {300, true, kShownAgain}},
         {{0, 296}, {300, 300}}},
        {"with no weight left the free space is shared equally",
         Axis::Horizontal,
         300,
         {{0, true, kVisible}, {0, true, kVisible}},
         {{0, 148}, {152, 148}}},
        {"negative weights alone also share equally",
         Axis::Vertical,
         204,
         {{-4, true, kVisible}, {0, true, kVisible}, {20, false, kVisible}},
         {{0, 88}, {92, 88}, {184, 20}}},
        {"fixed children only keep their sizes",
         Axis::Vertical,
         100,
         {{13, false, kVisible}, {20, false, kVisible}},
         {{0, 13}, {17, 20}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The panes are created with this container as their parent and also added to it, so both
        // links are in place before the layout runs.
        SplitContainer container(c.axis, "Box", nullptr, 10);
        std::vector<std::unique_ptr<Pane>> panes;
        for (size_t i = 0; i < c.children.size(); ++i) {
            const ChildSetup& setup = c.children[i];
            panes.push_back(std::make_unique<Pane>("P" + std::to_string(i), setup.size,
                                                   setup.resizable, &container));
            // The state is set before AddChild, so the layout sees a hidden or shown-again child
            // from the start.
            panes.back()->SetHiddenState(setup.state);
            container.AddChild(panes.back().get());
        }
        // The container is placed away from the origin, so offsets are checked relative to its
        // start and not to the surface.
        const int x = 10, y = 20, cross = 40;
        if (c.axis == Axis::Horizontal)
            container.SetRect(x, y, c.mainSize, cross);
        else
            container.SetRect(x, y, cross, c.mainSize);
        // Hidden children have no entry in expected, so this index lags behind i whenever a hidden
        // child is skipped.
        size_t placed = 0;
        for (size_t i = 0; i < panes.size(); ++i) {
            const Pane& pane = *panes[i];
            // A hidden child must keep its state through the layout; its geometry is not checked.
            if (c.children[i].state == kHidden) {
                EXPECT_EQ(pane.GetHiddenState(), kHidden);
                continue;
            }
            // Stops the case before expected is read past its end if more children are placed than
            // the table lists.
            ASSERT_LT(placed, c.expected.size());
            const Placed& want = c.expected[placed++];
            const bool horizontal = c.axis == Axis::Horizontal;
            EXPECT_EQ(horizontal ? pane.X() : pane.Y(), (horizontal ? x : y) + want.offset)
                << "child " << i;
            EXPECT_EQ(horizontal ? pane.Width() : pane.Height(), want.size) << "child " << i;
            // Across the axis, every placed child takes the container's full cross size at the
            // container's own start.
            EXPECT_EQ(horizontal ? pane.Y() : pane.X(), horizontal ? y : x) << "child " << i;
            EXPECT_EQ(horizontal ? pane.Height() : pane.Width(), cross) << "child " << i;
            // A child that starts as ShownAgain is expected to be Visible after a single layout,
            // which is why its saved size counts only once.
            EXPECT_EQ(pane.GetHiddenState(), kVisible) << "child " << i;
        }
        // Catches a table that lists more placements than there are visible children.
        EXPECT_EQ(placed, c.expected.size());
    }
}

TEST_F(Containers, ChildSizesComeFromTheHistory) {
    // Stored sizes are looked up by child name plus Width in a row and plus Height in a column.
    // Right has no entry, so it keeps its constructor size of 100.
    m_history->LoadText("LeftWidth = 250\nTopHeight = 70\n");
    ContainerHori row("Row", nullptr, 10);
    Pane left("Left", 100), right("Right", 100);
    row.AddChild(&left);
    row.AddChild(&right);
    EXPECT_EQ(left.Width(), 250);
    EXPECT_EQ(right.Width(), 100);
    EXPECT_EQ(left.Parent(), &row);

    ContainerVert column("Column", nullptr, 10);
    Pane top("Top", 30);
    column.AddChild(&top);
    EXPECT_EQ(top.Height(), 70);
    // A container is not expected to take the keyboard focus itself.
    EXPECT_FALSE(column.CanTakeFocus());
}

TEST_F(Containers, HidingAndShowingRestoresThePreviousSizeOnce) {
    ContainerHori row("Row", nullptr, 10);
    Pane a("A", 100), b("B", 300);
    row.AddChild(&a);
    row.AddChild(&b);
    m_gui.SetRoot(&row);
    row.SetRect(0, 0, 600, 50);
    // 600 minus the 4-pixel gap is split 1:3, which gives 149 and 447.
    ASSERT_EQ(b.Width(), 447);

    EXPECT_TRUE(b.ReceiveCommand("test", "toggleHide", std::nullopt).IsNothing());
    row.SetRect(0, 0, 600, 50);
    // With B hidden there is no gap either, so A takes all 600.
    EXPECT_EQ(a.Width(), 600) << "the hidden pane's room goes to the other";
    // The hidden flag is saved under the pane name plus Hidden, and it is read back from the
    // reloaded history.
    EXPECT_EQ(ReloadedHistory()->GetInt("BHidden", -1), 1);

    EXPECT_TRUE(b.ReceiveCommand("test", "toggleHide", std::nullopt).IsNothing());
    EXPECT_EQ(b.GetHiddenState(), kShownAgain);
    EXPECT_EQ(ReloadedHistory()->GetInt("BHidden", -1), 0);
    // At this layout B is ShownAgain, so it keeps its 447 and A gets 600 - 4 - 447 = 149. That
    // happens to match the proportional split.
    row.SetRect(0, 0, 600, 50);
    EXPECT_EQ(b.Width(), 447) << "shown again at the size it had";
    EXPECT_EQ(a.Width(), 149);
    EXPECT_EQ(b.GetHiddenState(), kVisible);
    // B is Visible again, so this layout is proportional; the 1:3 weights keep it at 149 and 447.
    row.SetRect(0, 0, 600, 50);
    EXPECT_EQ(b.Width(), 447) << "and from then on it shares the room again";
    EXPECT_EQ(a.Width(), 149);
}

TEST_F(Containers, GetWidgetAtSearchesChildrenFirstAndTestsEdges) {
    ContainerVert column("Column", nullptr, 10);
    Pane top("Top", 40), bottom("Bottom", 40);
    column.AddChild(&top);
    column.AddChild(&bottom);
    // x runs from 10 to 59. The children are 40 high, so with the 4-pixel gap the column uses
    // exactly 84.
    column.SetRect(10, 10, 50, 84); // top 10..49, gap 50..53, bottom 54..93
    struct Case {
        int x, y;
        Widget* expected;
    };
    // Points in the gap return the column itself; points beyond x 59 or y 93, or left of x 10,
    // return null. Both the first and the last pixel of each child are tested.
    const Case cases[] = {
        {10, 10, &top},    {59, 49, &top},    {60, 20, nullptr},
        {30, 50, &column}, {30, 53, &column}, {30, 54, &bottom},
        {30, 93, &bottom}, {30, 94, nullptr}, {9, 30, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(column.GetWidgetAt(c.x, c.y), c.expected) << c.x << "," << c.y;
    // With top hidden, its area falls through to the column.
    top.Hide();
    EXPECT_EQ(column.GetWidgetAt(20, 20), &column);
    // Once the column is hidden, nothing inside it is found, not even its visible bottom child.
    column.Hide();
    EXPECT_EQ(column.GetWidgetAt(30, 60), nullptr);
}

// Names match regardless of case. The nested first pane is found before the later pane with the
// same name, and a container answers to its own name after its children have been searched.
TEST_F(Containers, GetWidgetByNameSearchesDepthFirstInOrder) {
    ContainerVert outer("Outer", nullptr, 10);
    ContainerHori inner("Inner", &outer, 10);
    Pane first("Same", 10), second("Same", 10), other("Other", 10);
    inner.AddChild(&first);
    outer.AddChild(&inner);
    outer.AddChild(&second);
    outer.AddChild(&other);
    EXPECT_EQ(outer.GetWidgetByName("same"), &first);
    EXPECT_EQ(outer.GetWidgetByName("OTHER"), &other);
    EXPECT_EQ(outer.GetWidgetByName("inner"), &inner);
    EXPECT_EQ(outer.GetWidgetByName("outer"), &outer);
    EXPECT_EQ(outer.GetWidgetByName("none"), nullptr);
}

// Splitter drags driven by the mouse, with the sizes read back from a saved and reloaded history.
struct DragCase {
    const char* what;
    Axis axis;
    // Drag positions and sizes are measured in pixels along the drag axis.
    int dragTo;        // mouse position along the axis, from the container's start
    int expectedFirst; // sizes after the drag
    int expectedSecond;
};

TEST_F(Containers, SplitterDrag) {
    // Both children start at 148 in 300, with the 4-pixel gap at 148 to 151. The second child
    // always gets 300 - 4 - first. Vertical drags are limited so that each child keeps at least
    // 50; for example, a drag to 10 gives 50 and 246, and a drag to 290 gives 246 and 50.
    // Horizontal drags keep at least 30, which gives 30 and 266.
    const DragCase cases[] = {
        {"vertical: 10 pixels below the upper child's top stops at 50", Axis::Vertical, 10, 50,
         246},
        {"vertical: a drag within the limits", Axis::Vertical, 120, 120, 176},
        {"vertical: near the bottom keeps 50 below", Axis::Vertical, 290, 246, 50},
        {"horizontal: stops at 30", Axis::Horizontal, 5, 30, 266},
        {"horizontal: near the end keeps 30", Axis::Horizontal, 299, 266, 30},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty history, so the sizes read back below come from this drag
        // only.
        m_history->LoadText("");
        Wait(1); // the previous case's press must not make this one a double click
        SplitContainer box(c.axis, "Box", nullptr, 10);
        Pane first("First", 148), second("Second", 148);
        box.AddChild(&first);
        box.AddChild(&second);
        const int x = 20, y = 30;
        const bool horizontal = c.axis == Axis::Horizontal;
        if (horizontal)
            box.SetRect(x, y, 300, 100);
        else
            box.SetRect(x, y, 100, 300);
        // Confirms that the drag starts from the even split and not from a size left over from an
        // earlier case.
        ASSERT_EQ(horizontal ? first.Width() : first.Height(), 148);
        // Turns a distance along the axis into a screen point, crossing at 50 into the middle of
        // the 100-pixel cross size.
        auto at = [&](int main) {
            return horizontal ? std::pair{x + main, y + 50} : std::pair{x + 50, y + main};
        };

        // Hovering the gap asks for the resize pointer; pressing there starts the drag.
        const auto [gx, gy] = at(150);
        MoveMouse(gx, gy);
        Frame();
        box.Advance();
        EXPECT_EQ(m_gui.RequestedCursor(),
                  horizontal ? PointerShape::ResizeHorizontal : PointerShape::ResizeVertical);
        ClickAt(gx, gy);
        box.Advance();
        EXPECT_EQ(box.DragChild(), &first);

        const auto [dx, dy] = at(c.dragTo);
        MoveMouse(dx, dy);
        Frame();
        box.Advance();
        EXPECT_EQ(horizontal ? first.Width() : first.Height(), c.expectedFirst);
        EXPECT_EQ(horizontal ? second.Width() : second.Height(), c.expectedSecond);
        ReleaseAt(dx, dy);
        box.Advance();
        // The release ends the drag.
        EXPECT_EQ(box.DragChild(), nullptr);

        // The sizes reached by the drag must have been saved under the child name plus Width or
        // Height.
        const auto reloaded = ReloadedHistory();
        const char* suffix = horizontal ? "Width" : "Height";
        EXPECT_EQ(reloaded->GetInt(std::string("First") + suffix, -1), c.expectedFirst);
        EXPECT_EQ(reloaded->GetInt(std::string("Second") + suffix, -1), c.expectedSecond);
        // Advance was called on the box four times in this case, and each call advanced the first
        // child once.
        EXPECT_EQ(first.advanced, 4);
    }
}

// A gap next to a child that cannot be resized gives neither a drag nor a resize pointer.
TEST_F(Containers, NoSplitterBesideAFixedChild) {
    ContainerVert column("Column", nullptr, 10);
    Pane top("Top", 100), fixed("Fixed", 13, false);
    column.AddChild(&top);
    column.AddChild(&fixed);
    column.SetRect(0, 0, 100, 200);
    // One pixel below top, which is inside the gap before the fixed child.
    ClickAt(50, top.Height() + 1);
    column.Advance();
    EXPECT_EQ(column.DragChild(), nullptr);
    EXPECT_EQ(m_gui.RequestedCursor(), PointerShape::Arrow);
}

// The frames around two children side by side, as a small picture: F frame colour, B the
// children's background, '.' untouched.
TEST_F(Containers, ChildFramesPicture) {
    // The row is 14 by 4 at (4, 4); two 5-wide children with a 4-pixel gap fill it exactly.
    ContainerHori row("Row", nullptr, 10);
    Pane a("A", 5), b("B", 5);
    row.AddChild(&a);
    row.AddChild(&b);
    GetSurface().Fill(0);
    // In the picture, the frame reaches 3 pixels left of and above the row, and 4 pixels right of
    // and below it; the gap between the children is frame colour too.
    row.SetRect(4, 4, 14, 4);
    row.Render();
    const std::vector<std::pair<char, uint32_t>> legend = {
        {'F', ColourPixel(GuiColour::Frame)},
        {'B', ColourPixel(GuiColour::WindowBackground)},
        {'.', 0}};
    const std::vector<std::string> expected = {
        ".......................", ".FFFFFFFFFFFFFFFFFFFFF.", ".FFFFFFFFFFFFFFFFFFFFF.",
        ".FFFFFFFFFFFFFFFFFFFFF.", ".FFFBBBBBFFFFBBBBBFFFF.", ".FFFBBBBBFFFFBBBBBFFFF.",
        ".FFFBBBBBFFFFBBBBBFFFF.", ".FFFBBBBBFFFFBBBBBFFFF.", ".FFFFFFFFFFFFFFFFFFFFF.",
        ".FFFFFFFFFFFFFFFFFFFFF.", ".FFFFFFFFFFFFFFFFFFFFF.", ".FFFFFFFFFFFFFFFFFFFFF.",
        ".......................",
    };
    EXPECT_EQ(Picture(0, 0, 23, 13, legend), expected);
}

// A fixed 200 in a box that is too short forces a negative size on the other child. Each case,
// including zero, negative and 2-high boxes, must leave every pixel outside the box untouched.
TEST_F(Containers, NegativeSizesNeverPaintOutsideTheClip) {
    const uint32_t background = 0x123456;
    struct Case {
        Axis axis;
        int width, height;
    };
    const Case cases[] = {
        {Axis::Vertical, 60, 150},    {Axis::Horizontal, 150, 60}, {Axis::Vertical, 0, 0},
        {Axis::Horizontal, -20, -20}, {Axis::Vertical, 60, 2},
    };
    for (const Case& c : cases) {
        SplitContainer box(c.axis, "Box", nullptr, 10);
        Pane fixed("Fixed", 200, false), flexible("Flexible", 50);
        box.AddChild(&fixed);
        box.AddChild(&flexible);
        GetSurface().Fill(background);
        box.SetRect(50, 40, c.width, c.height);
        {
            // The clip is limited to this block, so it covers only the Render call and not the
            // pixel count below.
            ClipScope clip(50, 40, c.width, c.height);
            box.Render();
        }
        EXPECT_EQ(PixelsChangedOutside(50, 40, c.width, c.height, background), 0)
            << c.width << "x" << c.height;
    }
}

// The tabbed container.

class OutputWindowTest : public GuiTest {
protected:
    // Loads the history from m_stored. Tests that need a stored value set m_stored and call SetUp
    // again before Build.
    void SetUp() override {
        GuiTest::SetUp();
        m_history->LoadText(m_stored);
    }
    // Tab 1 is added with no label, so its tab shows the child's name; the other tabs use their
    // kLabels entry.
    void Build(int tabs) {
        m_window = std::make_unique<ContainerTabbed>("AnyName", nullptr, 10);
        for (int i = 0; i < tabs; ++i) {
            m_tabs.push_back(std::make_unique<Pane>("Tab" + std::to_string(i), 10));
            m_window->AddTab(m_tabs.back().get(),
                             i == 1 ? std::optional<std::string_view>() : kLabels[i]);
        }
        m_gui.SetRoot(m_window.get());
    }
    // Indexed by tab number. Entry 1 is never passed to AddTab because that tab gets no label.
    static constexpr const char* kLabels[] = {"Search results", "", "Settings", "Commands"};
    const char* m_stored = "";
    std::unique_ptr<ContainerTabbed> m_window;
    std::vector<std::unique_ptr<Pane>> m_tabs;
};

TEST_F(OutputWindowTest, NameSizeAndStrip) {
    Build(2);
    // The container reports this fixed name no matter what name was passed in.
    EXPECT_EQ(m_window->Name(), "OutputWindow");
    EXPECT_EQ(m_window->Height(), 150);
    EXPECT_EQ(m_window->Tabs()[0].label, "Search results");
    EXPECT_EQ(m_window->Tabs()[1].label, "Tab1") << "no label: the child's name";
    EXPECT_EQ(m_window->ForegroundIndex(), 0);
    m_window->SetRect(10, 20, 300, 150);
    for (const auto& tab : m_tabs) {
        EXPECT_EQ(tab->X(), 10);
        EXPECT_EQ(tab->Y(), 20);
        EXPECT_EQ(tab->Width(), 300);
        // Each tab child fills the container's width and all but the bottom 18 rows, which are
        // left for the tab strip.
        EXPECT_EQ(tab->Height(), 132);
    }
    // The hide icon sits 35 pixels in from the right edge and 4 pixels below the top.
    EXPECT_EQ(m_window->HideIcon().X(), 10 + 300 - 35);
    EXPECT_EQ(m_window->HideIcon().Y(), 24);
}

TEST_F(OutputWindowTest, TabPlacement) {
    Build(4);
    m_window->SetRect(10, 20, 600, 150);
    m_window->Advance();
    const int f = PropFont().Height();
    // The first tab starts 2 pixels in from the container's left edge. Each tab is text + 7 wide,
    // and the next tab starts text + 20 further along, which leaves 13 pixels between tabs.
    int expectedX = 12;
    for (size_t i = 0; i < 4; ++i) {
        const ContainerTabbed::Tab& tab = m_window->Tabs()[i];
        const int textWidth = GetTextWidth(PropFont(), tab.label);
        EXPECT_EQ(tab.x, expectedX) << i;
        // The tabs sit f + 4 rows above the container's bottom and are f + 2 high.
        EXPECT_EQ(tab.y, 20 + 150 - f - 4) << i;
        EXPECT_EQ(tab.width, textWidth + 7) << i;
        EXPECT_EQ(tab.height, f + 2) << i;
        expectedX += textWidth + 20;
    }
    // With the 13-pixel font of the examples: the tabs sit 17 rows above the bottom, 15 high.
    if (f == 13) {
        EXPECT_EQ(m_window->Tabs()[0].y, 20 + 150 - 17);
        EXPECT_EQ(m_window->Tabs()[0].height, 15);
    }
}

TEST_F(OutputWindowTest, FocusMovesStepThroughTheTabsFromTheFocusedOne) {
    Build(4);
    ContainerVert root("Root", nullptr, 10);
    Pane after("After", 10);
    root.AddChild(m_window.get());
    root.AddChild(&after);
    // The front tab is 0, but focus sits on tab 3 (a click on a tab focuses the old front child
    // before the tab comes forward): moving right leaves the container instead of reaching a
    // fifth tab.
    struct Case {
        int front;
        int from;
        bool right;
        Widget* expected; // null: ask the parent, which answers itself here
        int frontAfter;
    };
    // Steps are counted from the focused tab and not from the front one. For example, with front 0
    // and focus on tab 2, moving right reaches tab 3 and brings it forward. With front 0 and focus
    // on tab 3, there is nothing to the right, so the answer is null and the front tab stays 0.
    const Case cases[] = {
        {0, 3, true, nullptr, 0},          {0, 2, true, m_tabs[3].get(), 3},
        {3, 1, false, m_tabs[0].get(), 0}, {2, 0, false, nullptr, 2},
        {1, 3, false, m_tabs[2].get(), 2},
    };
    for (const Case& c : cases) {
        m_window->SetForeground(c.front);
        Widget* from = m_tabs[static_cast<size_t>(c.from)].get();
        Widget* found = c.right ? m_window->GetWidgetAfter(from) : m_window->GetWidgetBefore(from);
        // The vertical root has no neighbour of its own to give; it asks its (absent) parent.
        EXPECT_EQ(found, c.expected) << c.from << (c.right ? " right" : " left");
        EXPECT_EQ(m_window->ForegroundIndex(), c.frontAfter);
        // Every change of the front tab is saved under this key, and an unchanged front tab leaves
        // the saved value equal to it.
        EXPECT_EQ(ReloadedHistory()->GetInt("OutputWindowForegroundWidgetIndex", -9), c.frontAfter);
    }
}

TEST_F(OutputWindowTest, ForegroundIndexIsRangeChecked) {
    m_stored = "OutputWindowForegroundWidgetIndex = 7\n";
    SetUp();
    Build(4);
    // 7 has no tab among four, so the container starts with tab 0 in front.
    EXPECT_EQ(m_window->ForegroundIndex(), 0) << "a stored index without a tab";
    // Indices outside 0 to 3 are ignored: the front tab stays 0, and the stored 7 is not
    // overwritten.
    m_window->SetForeground(4);
    m_window->SetForeground(-1);
    EXPECT_EQ(m_window->ForegroundIndex(), 0);
    EXPECT_EQ(ReloadedHistory()->GetInt("OutputWindowForegroundWidgetIndex", -9), 7);
    m_window->SetForeground(2);
    EXPECT_EQ(m_window->ForegroundChild(), m_tabs[2].get());
}

TEST_F(OutputWindowTest, StoredForegroundIsRestored) {
    m_stored = "OutputWindowForegroundWidgetIndex = 2\n";
    SetUp();
    Build(4);
    EXPECT_EQ(m_window->ForegroundIndex(), 2);
}

TEST_F(OutputWindowTest, ATabClickBringsItForwardAndFocusesIt) {
    Build(4);
    m_window->SetRect(10, 20, 600, 150);
    m_window->Advance();
    m_gui.SetFocus(m_tabs[0].get());
    const ContainerTabbed::Tab& tab = m_window->Tabs()[2];
    // The point (x + width, y + height) lies one past the tab's last pixel in both directions, and
    // it still selects the tab.
    ClickAt(tab.x + tab.width, tab.y + tab.height); // the far corner counts
    m_window->Advance();
    EXPECT_EQ(m_window->ForegroundIndex(), 2);
    EXPECT_EQ(m_gui.FocusedWidget(), m_tabs[2].get());
    EXPECT_EQ(m_tabs[2]->advanced, 0) << "the old front child was advanced this frame";
    // Advance was called twice, and both times tab 0 was still in front, so only tab 0 was
    // advanced.
    EXPECT_EQ(m_tabs[0]->advanced, 2);
}

TEST_F(OutputWindowTest, HitTestsGoToTheFrontChild) {
    Build(2);
    m_window->SetRect(10, 20, 300, 150);
    m_window->SetForeground(1);
    struct Case {
        int x, y;
        Widget* expected;
    };
    // The tab child covers x 10 to 309 and y 20 to 151, and these points hit it; x 310 is past the
    // right edge. Every answer given is the front tab or null, never the other tab.
    const Case cases[] = {
        {10, 20, m_tabs[1].get()}, {309, 151, m_tabs[1].get()}, {310, 100, nullptr},
        {100, 152, nullptr},       {100, 153, m_tabs[1].get()}, {900, 400, m_tabs[1].get()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_window->GetWidgetAt(c.x, c.y), c.expected) << c.x << "," << c.y;
    m_window->Hide();
    EXPECT_EQ(m_window->GetWidgetAt(100, 100), nullptr);

    // A container with no tabs has no front child, so neither its body nor its strip area returns
    // a widget.
    ContainerTabbed empty("Empty", nullptr, 10);
    empty.SetRect(0, 0, 100, 100);
    EXPECT_EQ(empty.GetWidgetAt(50, 50), nullptr);
    EXPECT_EQ(empty.GetWidgetAt(50, 95), nullptr);
}

TEST_F(OutputWindowTest, ShowBringsTheTabForwardAndShowsTheContainer) {
    Build(3);
    m_window->Hide();
    m_tabs[2]->Hide();
    // The tab is found by name regardless of case. Showing it brings it forward, shows both it and
    // the container as ShownAgain, and saves the container as not hidden.
    m_window->Show("tab2");
    EXPECT_EQ(m_window->GetHiddenState(), kShownAgain);
    EXPECT_EQ(m_tabs[2]->GetHiddenState(), kShownAgain);
    EXPECT_EQ(m_window->ForegroundIndex(), 2);
    EXPECT_EQ(ReloadedHistory()->GetInt("OutputWindowHidden", -1), 0);
}

TEST_F(OutputWindowTest, HidingMovesTheFocusToTheDocument) {
    Build(2);
    Pane document("Doc", 10);
    m_gui.SetCurrentDocView(&document);
    m_gui.SetFocus(m_tabs[0].get());
    // Hiding the container while one of its tabs has the focus moves the focus to the current
    // document view.
    m_window->ToggleHidden();
    EXPECT_TRUE(m_window->IsHidden());
    EXPECT_EQ(m_gui.FocusedWidget(), &document);
    m_window->ToggleHidden();
    EXPECT_EQ(m_window->GetHiddenState(), kShownAgain);
}

TEST_F(OutputWindowTest, HideIconClickHidesTheWindow) {
    Build(2);
    m_window->SetRect(0, 0, 300, 150);
    const Icon& icon = m_window->HideIcon();
    ClickAt(icon.X() + 3, icon.Y() + 3);
    m_window->Advance();
    // The icon consumes the press, so the left button no longer reports wentDown to others; the
    // hide itself happens on the release.
    EXPECT_FALSE(m_input->Button(MouseButton::Left).wentDown) << "the icon took the press";
    ReleaseAt(icon.X() + 3, icon.Y() + 3);
    m_window->Advance();
    EXPECT_TRUE(m_window->IsHidden());
}

TEST_F(OutputWindowTest, StripPicture) {
    Build(2);
    m_window->SetRect(0, 0, 200, 60);
    m_window->Advance();
    GetSurface().Fill(0);
    m_window->Render();
    const uint32_t background = ColourPixel(GuiColour::WindowBackground);
    const uint32_t line = ColourPixel(GuiColour::FrameShade1);
    const uint32_t focus = ColourPixel(GuiColour::FocusBox);
    // In the 60-high window, the strip's top line is row 42, that is 60 - 18, and it runs across
    // the full width; below it is background.
    EXPECT_EQ(Pixel(0, 42), line);
    EXPECT_EQ(Pixel(199, 42), line);
    EXPECT_EQ(Pixel(100, 59), background);
    EXPECT_EQ(Pixel(199, 43), background);
    const ContainerTabbed::Tab& front = m_window->Tabs()[0];
    const ContainerTabbed::Tab& back = m_window->Tabs()[1];
    // The front tab is outlined in the focus colour and the back tab is not.
    EXPECT_EQ(Pixel(front.x, front.y), focus);
    EXPECT_EQ(Pixel(front.x + front.width - 1, front.y + front.height - 1), focus);
    EXPECT_NE(Pixel(back.x, back.y), focus);
    // Some label text in the normal text colour sits inside the front tab.
    int textPixels = 0;
    for (int y = front.y; y < front.y + front.height; ++y)
        for (int x = front.x + 1; x < front.x + front.width - 1; ++x)
            textPixels += Pixel(x, y) == ColourPixel(GuiColour::TextNormal);
    EXPECT_GT(textPixels, 10);
    // The hide icon is drawn at its place in the top right corner.
    int iconPixels = 0;
    // The icon sits at 200 - 35 = 165 and 4 rows down. This loop scans a 16 by 16 square from
    // there.
    for (int y = 4; y < 20; ++y)
        for (int x = 165; x < 181; ++x)
            iconPixels += Pixel(x, y) != background;
    EXPECT_GT(iconPixels, 0);
}

TEST_F(OutputWindowTest, TooShortIsReportedOnceAndStaysInside) {
    Build(2);
    RecordedBoxes boxes;
    const uint32_t background = 0x654321;
    // Every height, down to zero and negative ones, must paint nothing outside the rectangle
    // given.
    for (int height : {40, 30, 10, 0, -5}) {
        // Rearmed before every height, yet exactly one report is expected across all five, so the
        // too-short warning is shown only once.
        boxes.ReArm();
        GetSurface().Fill(background);
        m_window->SetRect(30, 30, 120, height);
        m_window->Advance();
        m_window->Render();
        EXPECT_EQ(PixelsChangedOutside(30, 30, 120, height, background), 0) << height;
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].find("ContainerTabbed to short"), std::string::npos);
}

} // namespace
