/*
 * Tests for the status bar widget: its fixed flags, when a shown message expires, which commands
 * it accepts, how it stores message text, and what Render draws. The drawing tests either compare
 * the bar's pixels with the same fill and text drawn by hand on the shared surface, or count
 * pixels of given colours. The bar is placed at (4, 200), 312 wide and kHeight tall, so columns 4
 * to 315 and rows 200 to 212 are its area. FixedInfo supplies document status, macro recording and
 * debugger state through SetInfo, and each test that sets it clears it again with SetInfo(nullptr)
 * before the info object goes out of scope.
 */
#include "GuiTestSupport.h"

#include "core/StringHelpers.h"
#include "gui/StatusBar.h"
#include "platform/Drawing.h"
#include "platform/TextDrawing.h"

#include <string>
#include <vector>

namespace {

class StatusBarTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        m_bar.SetRect(4, 200, 312, StatusBar::kHeight);
    }
    // Down and up are sent back to back without an Advance, so the following frame carries a key
    // release.
    void ReleaseKey() {
        m_input->OnKeyDown('A', false);
        m_input->OnKeyUp('A', false);
    }
    // Copies all Width × Height pixels of the shared surface, so a render can still be compared
    // after the surface has been filled and redrawn by hand.
    std::vector<uint32_t> Capture() const {
        const Surface& surface = GetSurface();
        return std::vector<uint32_t>(surface.Pixels(),
                                     surface.Pixels() + surface.Width() * surface.Height());
    }

    StatusBar m_bar{nullptr, 312};
};

TEST_F(StatusBarTest, Flags) {
    EXPECT_EQ(m_bar.Name(), "StatusBar");
    EXPECT_EQ(m_bar.Height(), 13);
    EXPECT_FALSE(m_bar.IsResizable());
    EXPECT_FALSE(m_bar.CanTakeFocus());
}

// A message stays until it is a second old and a key or button is released, or ten seconds pass.
TEST_F(StatusBarTest, MessageExpiry) {
    enum class Event { None, KeyRelease, ButtonRelease };
    struct Step {
        double wait;
        Event event;
        bool stays;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // Waits add up. In the first case a release at 0.5 s keeps the message and a release at 1.1 s
    // clears it. In the second, with no input, the message is still there at 9.9 s and gone at
    // 10.1 s. Each case shows "Saved" afresh and is cleared afterwards, so the next case starts
    // with no message.
    const Case cases[] = {
        {"a key release half a second later leaves it; the next one after a second clears it",
         {{0.5, Event::KeyRelease, true}, {0.6, Event::KeyRelease, false}}},
        {"without input it stays ten seconds",
         {{1.5, Event::None, true}, {8.4, Event::None, true}, {0.2, Event::None, false}}},
        {"a mouse button release after a second clears it",
         {{0.9, Event::ButtonRelease, true}, {0.2, Event::ButtonRelease, false}}},
        {"waiting alone past a second is not enough", {{3.0, Event::None, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_bar.ShowMessage("Saved");
        double elapsed = 0;
        for (const Step& step : c.steps) {
            Wait(step.wait);
            elapsed += step.wait;
            if (step.event == Event::KeyRelease)
                ReleaseKey();
            if (step.event == Event::ButtonRelease) {
                // Press and release fall in separate frames, each followed by Advance, so the bar
                // sees a release of a button that was down.
                PressLeft();
                Frame();
                m_bar.Advance();
                ReleaseLeft();
            }
            Frame();
            m_bar.Advance();
            EXPECT_EQ(m_bar.Message().empty(), !step.stays) << elapsed << " s";
        }
        m_bar.ClearMessage();
        Frame();
    }
}

TEST_F(StatusBarTest, CommandsShowTheTextAsWritten) {
    struct Case {
        const char* command;
        const char* argument;
        bool understood;
        bool error;
    };
    // Understood commands return Nothing and store the argument exactly as given: percent
    // sequences are kept, not formatted; names match without case, as with "showerror"; and an
    // empty argument gives an empty message. Unknown commands return null and leave the message
    // empty. The 300-byte message afterwards is cut to kMaxMessage bytes.
    const Case cases[] = {
        {"ShowMessage", "100% of %s done %d", true, false},
        {"showerror", "Can't open /tmp/%n%s", true, true},
        {"ShowMessage", "", true, false},
        {"Refresh", "x", false, false},
        {"toggleHide", nullptr, false, false},
    };
    for (const Case& c : cases) {
        m_bar.ClearMessage();
        const CommandArgs arguments =
            c.argument ? CommandArgs(std::string_view(c.argument)) : std::nullopt;
        const CommandResult result = m_bar.ReceiveCommand("test", c.command, arguments);
        EXPECT_EQ(result.IsNothing(), c.understood) << c.command;
        EXPECT_EQ(result.IsNull(), !c.understood) << c.command;
        if (c.understood) {
            EXPECT_EQ(m_bar.Message(), c.argument);
            EXPECT_EQ(m_bar.IsError(), c.error);
        } else {
            EXPECT_EQ(m_bar.Message(), "");
        }
    }
    m_bar.ShowMessage(std::string(300, 'm'));
    EXPECT_EQ(m_bar.Message().size(), StatusBar::kMaxMessage);
}

// Messages come typed or from scripts as UTF-8 and from older texts as 8-bit bytes; both are kept
// as the UTF-8 of what they say, and the limit never cuts a character.
TEST_F(StatusBarTest, MessagesAreKeptAsUtf8) {
    const struct {
        const char* name;
        std::string text;
        std::string kept;
    } cases[] = {
        {"UTF-8", "caf\xC3\xA9 \xD0\xB6 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xD0\xB6 \xF0\x9F\x98\x80"},
        {"8-bit", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"cut before a character that would cross the limit", std::string(254, 'm') + "\xC3\xA9",
         std::string(254, 'm')},
        {"a character that ends at the limit stays", std::string(253, 'm') + "\xC3\xA9x",
         std::string(253, 'm') + "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        m_bar.ShowMessage(c.text);
        EXPECT_EQ(m_bar.Message(), c.kept) << c.name;
    }
}

// GetDocumentStatus leaves out untouched and returns false when hasDocument is false; otherwise it
// copies status in.
class FixedInfo : public StatusBarInfo {
public:
    bool GetDocumentStatus(DocumentStatus& out) override {
        if (!hasDocument)
            return false;
        out = status;
        return true;
    }
    bool IsRecordingMacro() override { return recording; }
    DebuggerState GetDebuggerState() override { return debugger; }

    bool hasDocument = true;
    DocumentStatus status;
    bool recording = false;
    DebuggerState debugger = DebuggerState::Inactive;
};

// The document line is compared with the same texts drawn by hand where they belong: items from
// the right edge (less 10) leftwards, 40 pixels apart.
TEST_F(StatusBarTest, DocumentLine) {
    FixedInfo info;
    m_bar.SetInfo(&info);
    struct Case {
        const char* what;
        DocumentStatus status;
        std::vector<std::string> items;
    };
    DocumentStatus plain;
    plain.line = 9;
    plain.column = 4;
    plain.lineEnding = LineEnding::Unix;
    plain.lineCount = 1234567;
    DocumentStatus selected = plain;
    selected.lineEnding = LineEnding::Dos;
    selected.hasSelection = true;
    selected.selectionBytes = 42;
    selected.selectionLines = 3;
    selected.lineCount = 12;
    DocumentStatus unknownEnding = plain;
    unknownEnding.lineEnding.reset();
    DocumentStatus encoded = plain;
    encoded.encoding = "UTF-8 BOM";
    // Line and column are shown one higher than stored, so 9 and 4 become "Ln 10, Col 5", and
    // 1234567 is grouped as "1,234,567". The hand drawing starts its first item with its right
    // edge at 4 + 312 − 10 = 306 and places each later item 40 pixels to its left, so each list is
    // written right to left. A reset line ending leaves its item out entirely.
    const Case cases[] = {
        {"line count grouped by thousands", plain, {"Ln 10, Col 5", "Unix", "Lines: 1,234,567"}},
        {"with a selection",
         selected,
         {"Ln 10, Col 5", "DOS", "Lines: 12", "Selection: Bytes 42, Lines 3"}},
        {"the encoding follows the line ending",
         encoded,
         {"Ln 10, Col 5", "Unix", "UTF-8 BOM", "Lines: 1,234,567"}},
        {"an unknown line ending shows nothing",
         unknownEnding,
         {"Ln 10, Col 5", "Lines: 1,234,567"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        info.status = c.status;
        GetSurface().Fill(0);
        m_bar.Render();
        const std::vector<uint32_t> drawn = Capture();

        GetSurface().Fill(0);
        FillBox(4, 200, 312, 13, m_gui.GetColour(GuiColour::Frame));
        SetTextColour(m_gui.GetColour(GuiColour::TextFrame));
        int right = 4 + 312 - 10;
        for (const std::string& item : c.items) {
            const int width = GetTextWidth(PropFont(), item);
            DrawTextSimple(PropFont(), static_cast<float>(right - width), 200.0f, item);
            right -= width + 40;
        }
        EXPECT_TRUE(drawn == Capture());
    }
    m_bar.SetInfo(nullptr);
}

TEST_F(StatusBarTest, ErrorPaintsTheBarRedAndHidesTheDocumentLine) {
    FixedInfo info;
    info.status.lineCount = 5;
    m_bar.SetInfo(&info);
    m_bar.ShowError("Couldn't save");
    GetSurface().Fill(0);
    m_bar.Render();
    // Red everywhere but under the white message, drawn from x + 10.
    const int textEnd = 4 + 10 + GetTextWidth(PropFont(), "Couldn't save");
    int white = 0, notRed = 0;
    for (int y = 200; y < 213; ++y)
        for (int x = 4; x < 316; ++x) {
            const uint32_t pixel = Pixel(x, y);
            white += pixel == 0xFFFFFFu;
            if (x < 14 || x >= textEnd)
                notRed += pixel != 0xC80000u;
        }
    EXPECT_GT(white, 5);
    EXPECT_EQ(notRed, 0) << "nothing but the message on the red bar";

    // A plain message replaces the error, and the rightmost column of the bar, mid-height, is the
    // normal frame shade again rather than red.
    m_bar.ShowMessage("Saved");
    m_bar.Render();
    EXPECT_EQ(Pixel(315, 206), ColourPixel(GuiColour::FrameShade3));
    m_bar.SetInfo(nullptr);
}

TEST_F(StatusBarTest, RecordingIndicatorBlinks) {
    FixedInfo info;
    info.hasDocument = false;
    info.recording = true;
    m_bar.SetInfo(&info);
    auto reddish = [&] {
        int red = 0;
        for (int y = 200; y < 213; ++y)
            for (int x = 4; x < 316; ++x) {
                const uint32_t pixel = Pixel(x, y);
                // A pixel counts as reddish when its red channel exceeds its green channel by more
                // than 40. With no document, the recording indicator is the only source of such
                // pixels.
                red += ((pixel >> 16) & 0xFF) > ((pixel >> 8) & 0xFF) + 40;
            }
        return red;
    };
    // The application clock starts at 0 in these tests: 0.0 .. 0.5 hidden, 0.5 .. 1.0 shown.
    Wait(0.2);
    GetSurface().Fill(0);
    m_bar.Render();
    EXPECT_EQ(reddish(), 0);
    // The clock is now at 0.2 + 0.5 = 0.7 s, inside the shown half.
    Wait(0.5);
    GetSurface().Fill(0);
    m_bar.Render();
    EXPECT_GT(reddish(), 20);
    m_bar.SetInfo(nullptr);
}

TEST_F(StatusBarTest, DebuggerStateAtTheLeft) {
    FixedInfo info;
    info.hasDocument = false;
    m_bar.SetInfo(&info);
    struct Case {
        DebuggerState state;
        const char* text; // null: nothing drawn
    };
    // With no document, the debugger text is drawn from the bar's left edge at x = 4. For Inactive
    // only the frame fill is drawn, which the reference repeats.
    const Case cases[] = {{DebuggerState::Inactive, nullptr},
                          {DebuggerState::Running, "Status: Running"},
                          {DebuggerState::Paused, "Status: Paused"}};
    for (const Case& c : cases) {
        info.debugger = c.state;
        GetSurface().Fill(0);
        m_bar.Render();
        const std::vector<uint32_t> drawn = Capture();
        GetSurface().Fill(0);
        FillBox(4, 200, 312, 13, m_gui.GetColour(GuiColour::Frame));
        if (c.text) {
            SetTextColour(m_gui.GetColour(GuiColour::TextFrame));
            DrawTextSimple(PropFont(), 4.0f, 200.0f, c.text);
        }
        EXPECT_TRUE(drawn == Capture()) << (c.text ? c.text : "inactive");
    }
    m_bar.SetInfo(nullptr);
}

} // namespace
