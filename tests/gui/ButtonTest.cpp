/*
 * Tests text buttons and tick boxes against a fixture that records every hot key handed to the
 * registry and registers a recording "FindBar" receiver for button commands. Each test builds
 * widgets and drives them with simulated mouse moves, presses, releases and frames. It then checks
 * the hot keys recorded, the commands the receiver took, the pixels rendered, or the tick state
 * read back from a reloaded widget history. SetUp and TearDown install and remove the registry and
 * the receiver around every test, so state from one test does not reach the next.
 */
#include "GuiTestSupport.h"
#include "TestWidgets.h"

#include "core/CommandSender.h"
#include "gui/HotKeyRegistry.h"
#include "gui/TextButton.h"
#include "gui/TickBox.h"
#include "platform/TextDrawing.h"

#include <string>
#include <vector>

namespace {

// Keeps each hot key passed to AddShortcut in arrival order, so a test can compare the whole list
// with one expected vector after clearing it.
class RecordingRegistry : public HotKeyRegistry {
public:
    void AddShortcut(const HotKey& hotKey) override { keys.push_back(hotKey); }
    std::vector<HotKey> keys;
};

class Buttons : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Installing the registry hands over any keys still queued from earlier widgets, which the
        // next line then throws away.
        SetHotKeyRegistry(&m_registry);
        m_registry.keys.clear(); // keys other tests' widgets left waiting for a registry
        // Lets commands addressed to "FindBar" reach the recording owner, whose Take() the click
        // tests read.
        CommandSender::RegisterReceiver(&m_findBar);
    }
    void TearDown() override {
        // The registry is cleared before the fixture that owns it goes away, so no later widget
        // reports into a destroyed member.
        CommandSender::ResetForTests();
        SetHotKeyRegistry(nullptr);
        GuiTest::TearDown();
    }
    // The black pixels of a rectangle, as (x, y) pairs.
    std::vector<std::pair<int, int>> BlackPixels(int x, int y, int width, int height) const {
        // Rows are scanned top to bottom and columns left to right, so two shapes that differ only
        // by an offset list their pixels in the same order; the pressed-button check relies on
        // this to compare point by point.
        std::vector<std::pair<int, int>> black;
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
                if (Pixel(column, row) == 0)
                    black.emplace_back(column, row);
        return black;
    }

    RecordingRegistry m_registry;
    RecordingOwner m_findBar{"FindBar"};
};

TEST_F(Buttons, TextButtonHotKeys) {
    // index is the position of the hot-key letter in the label: 5 in "Find next" is 'n', recorded
    // upper-cased as 'N' with Alt. Index -1, or 3 (past the end of "All"), records nothing.
    struct Case {
        const char* label;
        int index;
        std::vector<HotKey> expected;
    };
    const Case cases[] = {
        {"Find next", 5, {{'N', HotKey::kAlt, "FindBar", "Button", "FindBar"}}},
        {"Replace", 0, {{'R', HotKey::kAlt, "FindBar", "Button", "FindBar"}}},
        {"All", -1, {}},
        {"All", 3, {}},
    };
    for (const Case& c : cases) {
        m_registry.keys.clear();
        // The hot key is registered while the button is being constructed, which is why the list
        // is cleared just before.
        TextButton button("Button", &m_findBar, c.label, c.index);
        EXPECT_EQ(m_registry.keys, c.expected) << c.label;
    }
}

// A hot key set while no registry exists is held back and delivered when one is installed. The
// letter is upper-cased ('m' becomes 'M'), and the box's name serves as both owner and target of
// "Toggle".
TEST_F(Buttons, HotKeysRegisteredEarlyReachTheRegistryLater) {
    SetHotKeyRegistry(nullptr);
    TickBox box("MatchCase", nullptr);
    box.SetLabel("Match case");
    box.SetHotkey(0);
    EXPECT_TRUE(m_registry.keys.empty());
    SetHotKeyRegistry(&m_registry);
    ASSERT_EQ(m_registry.keys.size(), 1u);
    EXPECT_EQ(m_registry.keys[0], (HotKey{'M', HotKey::kAlt, "MatchCase", "Toggle", "MatchCase"}));
}

TEST_F(Buttons, TextButtonClicks) {
    TextButton button("FindNext", &m_findBar, "Find next", 5);
    button.SetRect(50, 50, 80, 20);
    struct Case {
        const char* what;
        int pressX, releaseX;
        std::vector<std::string> expected;
    };
    // The button spans x 50..129 (50 + 80 - 1). A command is sent only when both the press and the
    // release land inside it, so pressing at 130 gives nothing even though the release at 129 is
    // inside.
    const Case cases[] = {
        {"pressed and released on the button", 60, 120, {"FindNext"}},
        {"released outside", 60, 200, {}},
        {"pressed outside, released on it", 20, 60, {}},
        {"the right edge is outside", 130, 129, {}},
    };
    for (const Case& c : cases) {
        Wait(1);
        ClickAt(c.pressX, 55);
        button.Advance();
        ReleaseAt(c.releaseX, 55);
        button.Advance();
        EXPECT_EQ(m_findBar.Take(), c.expected) << c.what;
        // The button is disarmed after every release, whether or not it fired.
        EXPECT_FALSE(button.IsArmed());
    }
}

TEST_F(Buttons, TextButtonPicture) {
    TextButton button("FindNext", &m_findBar, "Next", 0);
    button.SetRect(50, 50, 80, 21);
    GetSurface().Fill(0xFF00FF);
    button.Render();
    const auto up = BlackPixels(50, 50, 80, 21);
    // The label is centred; the hot-key letter is underlined on the label's last row.
    const int labelWidth = GetTextWidth(PropFont(), "Next");
    // With a label 30 wide, labelX = 50 + (80 - 30) / 2 = 75; labelY centres the font height in 21
    // rows the same way.
    const int labelX = 50 + (80 - labelWidth) / 2;
    const int labelY = 50 + (21 - PropFont().Height()) / 2;
    const int underline = GetTextWidth(PropFont(), "N");
    for (int x = labelX; x < labelX + underline; ++x)
        EXPECT_EQ(Pixel(x, labelY + PropFont().Height() - 1), 0u) << x;
    // The pixel just left of the underline must not be black, so the underline starts exactly at
    // the label.
    EXPECT_EQ(Pixel(labelX - 1, labelY + PropFont().Height() - 1) == 0u, false);
    ASSERT_GT(up.size(), 5u);
    // Every black pixel lies within the label's columns, so the border and gradient draw no black.
    for (const auto& [x, y] : up) {
        EXPECT_GE(x, labelX);
        EXPECT_LT(x, labelX + labelWidth);
    }
    // Gradient box: border, light top line.
    const uint32_t border = ToPixel(m_gui.GetColour(GuiColour::FrameShade3) - Colour(30, 30, 30));
    EXPECT_EQ(Pixel(50, 50), border);
    EXPECT_EQ(Pixel(129, 70), border);
    EXPECT_EQ(Pixel(51, 52), ColourPixel(GuiColour::FrameShade0));

    // Pressed: the same label one pixel right and down.
    ClickAt(60, 55);
    button.Advance();
    GetSurface().Fill(0xFF00FF);
    button.Render();
    const auto down = BlackPixels(50, 50, 80, 21);
    // The pressed label has the same black pixels, each moved by (+1, +1), in the same order.
    ASSERT_EQ(down.size(), up.size());
    for (size_t i = 0; i < up.size(); ++i)
        EXPECT_EQ(down[i], std::make_pair(up[i].first + 1, up[i].second + 1));
}

TEST_F(Buttons, TickBoxStartsFromTheHistory) {
    // A tick box takes its first state from the history entry under its own name; a name with no
    // entry starts clear.
    m_history->LoadText("WholeWord = 1\n");
    TickBox ticked("WholeWord", nullptr);
    TickBox clear("MatchCase", nullptr);
    EXPECT_TRUE(ticked.IsTicked());
    EXPECT_FALSE(clear.IsTicked());
}

TEST_F(Buttons, TickBoxCommands) {
    struct Case {
        bool before;
        const char* command;
        bool understood;
        bool after;
    };
    // Commands match regardless of case. Select and Clear set a fixed state whatever it was
    // before. An unknown command such as "Refresh" returns a result that is not nothing and leaves
    // the box unchanged.
    const Case cases[] = {
        {false, "Toggle", true, true},  {true, "toggle", true, false},
        {true, "Select", true, true},   {false, "Select", true, true},
        {true, "Clear", true, false},   {false, "CLEAR", true, false},
        {true, "Refresh", false, true},
    };
    for (const Case& c : cases) {
        m_history->LoadText(c.before ? "Box = 1\n" : "Box = 0\n");
        TickBox box("Box", nullptr);
        const CommandResult result = box.ReceiveCommand("test", c.command, std::nullopt);
        EXPECT_EQ(result.IsNothing(), c.understood) << c.command;
        EXPECT_EQ(box.IsTicked(), c.after) << c.command;
        // Every change is written to the widget history, read back from a reload as 1 or 0.
        EXPECT_EQ(ReloadedHistory()->GetInt("Box", -1), c.after ? 1 : 0) << c.command;
    }
}

// A click on the box or on its label toggles it, and the new state survives a restart.
TEST_F(Buttons, TickBoxClicks) {
    TickBox box("RegExp", nullptr);
    box.SetLabel("Regular expression");
    // A zero size lets the box size itself and shifts it one pixel up and left. It covers x
    // 99..(99 + labelWidth + 13) and y 99..110: 14 pixels of box plus the label, 12 high.
    box.SetRect(100, 100, 0, 0);
    const int labelWidth = GetTextWidth(PropFont(), "Regular expression");
    EXPECT_EQ(box.X(), 99);
    EXPECT_EQ(box.Y(), 99);
    EXPECT_EQ(box.Width(), labelWidth + 14);
    EXPECT_EQ(box.Height(), 12);
    struct Case {
        int x, y;
        bool toggles;
    };
    // (134, 104) is on the label, and (99, 99) is the top-left corner. 98 is one column left, y
    // 111 one row below, and 100 + labelWidth + 13 one column past the right edge.
    const Case cases[] = {
        {105, 105, true}, {100 + 14 + 20, 104, true}, {99, 99, true},
        {98, 105, false}, {105, 111, false},          {100 + labelWidth + 13, 105, false},
    };
    bool ticked = false;
    for (const Case& c : cases) {
        MoveMouse(c.x, c.y);
        PressLeft();
        Frame();
        box.Advance();
        ReleaseLeft();
        Frame();
        box.Advance();
        // The expected state flips only on clicks inside, carried from case to case.
        ticked = c.toggles ? !ticked : ticked;
        EXPECT_EQ(box.IsTicked(), ticked) << c.x << "," << c.y;
        EXPECT_EQ(ReloadedHistory()->GetInt("RegExp", -1), ticked ? 1 : 0) << c.x << "," << c.y;
        Wait(1);
    }
}

TEST_F(Buttons, TickBoxPicture) {
    TickBox box("Box", nullptr);
    box.SetLabel("Whole word");
    // Index 6 of "Whole word" is 'w', registered as 'W'.
    box.SetHotkey(6);
    ASSERT_EQ(m_registry.keys.size(), 1u);
    EXPECT_EQ(m_registry.keys[0].keyCode, 'W');
    const uint32_t text = ColourPixel(GuiColour::TextNormal);
    for (bool ticked : {false, true}) {
        box.ReceiveCommand("test", ticked ? "Select" : "Clear", std::nullopt);
        box.SetRect(20, 20, 0, 0);
        GetSurface().Fill(0);
        box.Render();
        const std::vector<std::pair<char, uint32_t>> legend = {{'#', text}, {'.', 0}};
        // The box is a 10×10 one-pixel outline in text colour; ticked, it adds a 6×6 fill that
        // leaves a one-pixel gap inside the outline.
        const std::vector<std::string> expected =
            ticked
                ? std::vector<std::string>{"##########", "#........#", "#.######.#", "#.######.#",
                                           "#.######.#", "#.######.#", "#.######.#", "#.######.#",
                                           "#........#", "##########"}
                : std::vector<std::string>{"##########", "#........#", "#........#", "#........#",
                                           "#........#", "#........#", "#........#", "#........#",
                                           "#........#", "##########"};
        EXPECT_EQ(Picture(20, 20, 10, 10, legend), expected);
        // The hot-key letter is underlined, 7 pixels, at y + 11.
        const int offset = GetTextWidth(PropFont(), "Whole ");
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(Pixel(20 + 14 + offset + x, 31), text) << x;
        EXPECT_NE(Pixel(20 + 14 + offset + 7, 31), text);
    }
}

} // namespace
