/*
 * Tests a text viewer that handles cursor, selection, scrolling and Copy commands but not editing
 * ones such as Paste or InsertLine. TestViewer lets a test set the lines directly and records
 * double-clicked rows; ClipboardServices captures what a copy puts on the UTF-8 and the 8-bit
 * clipboards, so a test can tell which was used. The fixture fixes the cells at 8 by 16 pixels and
 * the viewer at a fixed rectangle, focused, so pixel positions can be worked out by hand; Send
 * issues commands and Step runs one frame and then the viewer's Advance, which mouse tests need
 * after each press, move or release. Columns are byte offsets into UTF-8 lines, while cells count
 * display width, which the later tests check with multi-byte characters.
 */
#include "views/TextViewer.h"

#include "core/Application.h"
#include "document/DocumentServices.h"
#include "gui/GuiTestSupport.h"
#include "gui/MenuBar.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/TextDrawing.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A viewer whose lines a test sets directly.
class TestViewer : public TextViewer {
public:
    // The name given here is the object the context menu's Copy item is addressed to.
    explicit TestViewer(Options options) : TextViewer("TestViewer", nullptr, std::move(options)) {}
    // The lines are replaced and the cursor goes to the start without extending; passing true as
    // the last argument would keep the anchor and make a selection.
    void SetLines(const std::vector<std::string>& lines) {
        Lines() = lines;
        SetCursor(0, 0, false);
    }
    // Display cells before the cursor's byte, so a three-byte ideograph counts two and an accented
    // letter one.
    int CellsBeforeCursor() const { return CellsBefore(CursorLine(), CursorColumn()); }
    std::vector<int> doubleClicks;

protected:
    void OnDoubleClick(int row) override { doubleClicks.push_back(row); }
};

// The viewer copies UTF-8; a copy through the 8-bit way is kept apart so that a test sees it.
class ClipboardServices : public DocumentServices {
public:
    bool PutClipboardUtf8(std::string_view text) override {
        clipboard = std::string(text);
        return true;
    }
    bool PutClipboardText(std::string_view text) override {
        eightBitClipboard = std::string(text);
        return true;
    }
    std::optional<std::string> clipboard;
    std::optional<std::string> eightBitClipboard;
};

// A viewer of 8 x 16 cells at (kX, kY), kWidth x kHeight, focused, on a headless stage.
class TextViewerTest : public GuiTest {
protected:
    // Position and size of the viewer on the surface; the page height of 160 holds exactly 10
    // lines of 16.
    static constexpr int kX = 10;
    static constexpr int kY = 20;
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 160;
    // Forced through SetCellSize, so the pixel arithmetic below does not depend on the loaded
    // font's metrics.
    static constexpr int kCW = 8;
    static constexpr int kLH = 16;

    void SetUp() override {
        GuiTest::SetUp();
        if (!MainFont().IsValid()) {
            ASSERT_TRUE(MainFont().Create("Courier", 10, true));
        }
        g_mainFont = &MainFont();
        // Each Step then counts as one frame of this length; TearDown sets it back to 0.
        g_frameTime = 0.02;
        m_previousServices = SetDocumentServices(&m_services);
        Make({});
    }

    void TearDown() override {
        // The viewer goes first, while the services it was built with are still installed.
        m_viewer.reset();
        SetDocumentServices(m_previousServices);
        g_mainFont = nullptr;
        g_frameTime = 0.0;
        g_keyHeld.fill(0);
        GuiTest::TearDown();
    }

    // Any options given get the context menu title set here; the old viewer is destroyed and the
    // new one gets the fixed cells, rectangle and focus.
    void Make(TextViewer::Options options) {
        options.contextMenuTitle = "Test Context Menu";
        m_viewer = std::make_unique<TestViewer>(std::move(options));
        m_viewer->SetCellSize(kCW, kLH);
        m_viewer->SetRect(kX, kY, kWidth, kHeight);
        m_gui.SetFocus(m_viewer.get());
    }

    CommandResult Send(std::string_view command, CommandArgs arguments = std::nullopt) {
        return m_viewer->ReceiveCommand("test", command, arguments);
    }
    void Step() {
        Frame();
        m_viewer->Advance();
    }
    // The surface point of a character cell's middle (the text starts 3 pixels in).
    static int CellX(int column) { return kX + 3 + column * kCW + 1; }
    // The vertical middle of a line's row, so a point never sits on a row boundary.
    static int CellY(int row) { return kY + row * kLH + kLH / 2; }
    // Collected row by row, left to right, so two captures of the same rectangle compare element
    // by element.
    std::vector<uint32_t> Pixels(int x, int y, int width, int height) const {
        std::vector<uint32_t> pixels;
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column)
                pixels.push_back(Pixel(column, row));
        return pixels;
    }

    std::unique_ptr<TestViewer> m_viewer;
    ClipboardServices m_services;
    DocumentServices* m_previousServices = nullptr;
};

const std::vector<std::string> kText = {"alpha beta", "", "gamma_1 + delta", "x"};

TEST_F(TextViewerTest, CursorCommandsMoveWithinTheText) {
    struct Case {
        int column, line;
        const char* command;
        int expectedColumn, expectedLine;
    };
    const Case cases[] = {
        {0, 0, "CursorUp", 0, 0},         {8, 0, "CursorDown", 0, 1},
        {3, 2, "CursorDown", 1, 3},       {9, 2, "CursorUp", 0, 1},
        {0, 1, "CursorLeft", 10, 0},      {10, 0, "CursorRight", 0, 1},
        {0, 0, "CursorLeft", 0, 0},       {1, 3, "CursorRight", 1, 3},
        {3, 0, "cursorright", 4, 0},      {15, 2, "CursorWordLeft", 10, 2},
        {10, 2, "CursorWordLeft", 8, 2},  {8, 2, "CursorWordLeft", 0, 2},
        {0, 2, "CursorWordLeft", 0, 1},   {0, 0, "CursorWordRight", 6, 0},
        {6, 0, "CursorWordRight", 10, 0}, {10, 0, "CursorWordRight", 0, 1},
        {0, 2, "CursorWordRight", 8, 2},  {8, 2, "CursorWordRight", 10, 2},
        {5, 2, "CursorHome", 0, 2},       {2, 2, "CursorEnd", 15, 2},
        {4, 2, "CursorTop", 0, 0},        {0, 0, "CursorBottom", 1, 3},
    };
    for (const Case& c : cases) {
        m_viewer->SetLines(kText);
        m_viewer->SetCursor(c.column, c.line, false);
        // A command the viewer handles reports IsNothing, whereas the unknown ones in the next
        // test report IsNull.
        EXPECT_TRUE(Send(c.command).IsNothing()) << c.command;
        EXPECT_EQ(m_viewer->CursorColumn(), c.expectedColumn)
            << c.command << " from " << c.column << "," << c.line;
        EXPECT_EQ(m_viewer->CursorLine(), c.expectedLine)
            << c.command << " from " << c.column << "," << c.line;
        EXPECT_FALSE(m_viewer->HasSelection()) << c.command;
    }
}

TEST_F(TextViewerTest, UnknownWordsAreNotUnderstood) {
    m_viewer->SetLines(kText);
    // Neither a bare prefix such as "Cursor" nor a longer name starting with it is taken as a
    // known command.
    for (const char* command : {"CursorSideways", "Cursor", "Paste", "InsertLine", "ShowResult"})
        EXPECT_TRUE(Send(command).IsNull()) << command;
}

TEST_F(TextViewerTest, SelectingCommandsAndCopyJoinLinesWithCrLf) {
    struct Case {
        int column, line;
        std::vector<const char*> commands;
        const char* copied;
    };
    const Case cases[] = {
        {6, 0, {"CursorRight", "CursorRight"}, "be"},
        {6, 0, {"CursorEnd"}, "beta"},
        {2, 0, {"CursorDown", "CursorDown"}, "pha beta\r\n\r\n"},
        {2, 0, {"CursorDown", "CursorDown", "CursorEnd"}, "pha beta\r\n\r\ngamma_1 + delta"},
        {4, 2, {"CursorTop"}, "alpha beta\r\n\r\ngamm"},
        // Ending at column 0 of a line: the line break, nothing of that line.
        {0, 0, {"CursorDown"}, "alpha beta\r\n"},
        {0, 2, {"CursorDown", "CursorHome"}, "gamma_1 + delta\r\n"},
        {3, 3, {"CursorLeft"}, "x"},
    };
    for (const Case& c : cases) {
        m_viewer->SetLines(kText);
        m_viewer->SetCursor(c.column, c.line, false);
        for (const char* command : c.commands)
            Send(command, "select=true");
        // Reset so that a Copy that puts nothing fails the check below instead of passing on a
        // stale value.
        m_services.clipboard.reset();
        Send("Copy");
        ASSERT_TRUE(m_services.clipboard.has_value()) << c.copied;
        EXPECT_EQ(*m_services.clipboard, c.copied);
    }
}

TEST_F(TextViewerTest, SelectAllCopiesEverythingAndAMoveWithoutSelectEndsTheSelection) {
    m_viewer->SetLines(kText);
    Send("SelectAll");
    Send("Copy");
    // No line break follows the last line.
    EXPECT_EQ(m_services.clipboard.value_or(""), "alpha beta\r\n\r\ngamma_1 + delta\r\nx");
    Send("CursorLeft");
    EXPECT_FALSE(m_viewer->HasSelection());
    m_services.clipboard.reset();
    Send("Copy");
    // With no selection, Copy leaves the clipboard untouched.
    EXPECT_FALSE(m_services.clipboard.has_value());
}

TEST_F(TextViewerTest, ScrollCommandsReadLeadingIntegers) {
    struct Case {
        const char* command;
        const char* argument;
        double vertical, horizontal;
    };
    // Only the leading integer counts: "25px" gives 25 and "abc" gives 0; VScrollLine counts
    // lines, so 3 gives 48 pixels.
    const Case cases[] = {
        {"VScroll", "40", 40, 0},         {"VScroll", "25px", 25, 0}, {"VScroll", "abc", 0, 0},
        {"VScrollLine", "3", 3 * kLH, 0}, {"HScroll", "-7", 0, -7},   {"HScroll", "12", 0, 12},
    };
    for (const Case& c : cases) {
        // A fresh viewer per case, so targets start at 0 and no case adds to another's scroll.
        Make({});
        EXPECT_TRUE(Send(c.command, c.argument).IsNothing()) << c.command;
        EXPECT_EQ(m_viewer->VerticalTarget(), c.vertical) << c.command << " " << c.argument;
        EXPECT_EQ(m_viewer->HorizontalTarget(), c.horizontal) << c.command << " " << c.argument;
    }
    TextViewer::Options noSideways;
    noSideways.horizontalScrolling = false;
    Make(noSideways);
    // With horizontal scrolling switched off, HScroll is not understood at all.
    EXPECT_TRUE(Send("HScroll", "12").IsNull());
}

TEST_F(TextViewerTest, PageMovesTheTargetAndTheCursorByTheLinesThatFit) {
    std::vector<std::string> lines(100, "line");
    m_viewer->SetLines(lines);
    const int page = kHeight / kLH;
    Send("PageDown");
    EXPECT_EQ(m_viewer->CursorLine(), page);
    EXPECT_EQ(m_viewer->VerticalTarget(), page * kLH);
    Send("PageDown", "select=true");
    EXPECT_EQ(m_viewer->CursorLine(), 2 * page);
    EXPECT_TRUE(m_viewer->HasSelection());
    Send("PageUp");
    EXPECT_EQ(m_viewer->CursorLine(), page);
    EXPECT_EQ(m_viewer->VerticalTarget(), page * kLH);
}

TEST_F(TextViewerTest, TheCursorIsScrolledIntoView) {
    std::vector<std::string> lines(100, "line");
    lines[60] = std::string(200, 'w');
    m_viewer->SetLines(lines);
    m_viewer->SetCursor(0, 60, false);
    // The cursor's line ends at the bottom of the view.
    EXPECT_EQ(m_viewer->VerticalTarget(), 61.0 * kLH - kHeight);
    m_viewer->SetCursor(200, 60, false);
    // Column 200 ends at 1600 pixels, so 1300 would just reach it; the target goes further.
    EXPECT_GT(m_viewer->HorizontalTarget(), 200.0 * kCW - kWidth);
    // A line above the view is brought to the top, 2 × 16 = 32, and the horizontal scroll returns
    // to 0.
    m_viewer->SetCursor(0, 2, false);
    EXPECT_EQ(m_viewer->VerticalTarget(), 2.0 * kLH);
    EXPECT_EQ(m_viewer->HorizontalTarget(), 0.0);
    // Smooth scrolling approaches the target and reaches it.
    double previous = m_viewer->VerticalPosition();
    m_viewer->SetCursor(0, 90, false);
    // After one frame the position has moved towards the target but not yet reached it.
    Step();
    EXPECT_LT(m_viewer->VerticalPosition(), m_viewer->VerticalTarget());
    EXPECT_GT(m_viewer->VerticalPosition(), previous);
    // Two hundred frames are enough for the position to arrive exactly at the target.
    for (int frame = 0; frame < 200; ++frame)
        Step();
    EXPECT_EQ(m_viewer->VerticalPosition(), m_viewer->VerticalTarget());
}

TEST_F(TextViewerTest, ThePressBesideAShortLineAndTheDragStayWithinTheLines) {
    // Three lines of 20, 40 and 2 characters, so column 30 lies past the end of the first and
    // third.
    m_viewer->SetLines({std::string(20, 'a'), std::string(40, 'b'), "cc"});
    // A press at column 30 of the first line, a drag to column 30 of the third.
    MoveMouse(CellX(30), CellY(0));
    PressLeft();
    Step();
    // The press is clamped to the line's end, column 20, and the anchor is set there.
    EXPECT_EQ(m_viewer->CursorColumn(), 20);
    EXPECT_EQ(m_viewer->AnchorColumn(), 20);
    EXPECT_EQ(m_viewer->AnchorLine(), 0);
    MoveMouse(CellX(30), CellY(2));
    Step();
    EXPECT_EQ(m_viewer->CursorColumn(), 2);
    EXPECT_EQ(m_viewer->CursorLine(), 2);
    ReleaseLeft();
    Step();
    Send("Copy");
    EXPECT_EQ(m_services.clipboard.value_or("?"), "\r\n" + std::string(40, 'b') + "\r\ncc");
    // Below the last line the row is the last line.
    Wait(1.0);
    MoveMouse(CellX(1), CellY(7));
    PressLeft();
    Step();
    ReleaseLeft();
    Step();
    EXPECT_EQ(m_viewer->CursorLine(), 2);
    EXPECT_EQ(m_viewer->CursorColumn(), 1);
}

TEST_F(TextViewerTest, ShiftPressExtendsTheSelectionAndADoubleClickNamesTheRow) {
    m_viewer->SetLines(kText);
    m_viewer->SetCursor(2, 0, false);
    // Held directly in the key table; a press with it held extends from the cursor at (2,0) to
    // (3,2) instead of starting a new selection.
    g_keyHeld[kKeyShift] = 1;
    MoveMouse(CellX(3), CellY(2));
    PressLeft();
    Step();
    ReleaseLeft();
    Step();
    g_keyHeld[kKeyShift] = 0;
    Send("Copy");
    EXPECT_EQ(m_services.clipboard.value_or("?"), "pha beta\r\n\r\ngam");
    // The shift press was a single click, so no double click was recorded.
    EXPECT_TRUE(m_viewer->doubleClicks.empty());
    Wait(1.0);
    // Two quick clicks at the last mouse place, row 2, are taken as one double click reporting
    // that row.
    for (int click = 0; click < 2; ++click) {
        PressLeft();
        Step();
        ReleaseLeft();
        Step();
    }
    EXPECT_EQ(m_viewer->doubleClicks, std::vector<int>{2});
}

TEST_F(TextViewerTest, TheIBeamIsAskedForOverTheTextOnly) {
    m_viewer->SetLines(kText);
    MoveMouse(CellX(2), CellY(1));
    Step();
    EXPECT_EQ(m_gui.RequestedCursor(), PointerShape::IBeam);
    // A point three pixels inside the viewer's right edge asks for the arrow.
    MoveMouse(kX + kWidth - 3, CellY(1));
    Step();
    EXPECT_EQ(m_gui.RequestedCursor(), PointerShape::Arrow);
}

TEST_F(TextViewerTest, TheContextMenuCopiesThroughTheMenuBar) {
    MenuBar bar(nullptr);
    // With the menu bar as root, the viewer's right click hands its context menu to the bar.
    m_gui.SetRoot(&bar);
    m_viewer->SetLines(kText);
    MoveMouse(CellX(2), CellY(1));
    m_input->OnButton(MouseButton::Right, true);
    Step();
    m_input->OnButton(MouseButton::Right, false);
    Step();
    ASSERT_EQ(bar.ContextMenu(), m_viewer->ContextMenu());
    ASSERT_NE(bar.ContextMenu(), nullptr);
    const Menu& menu = *bar.ContextMenu();
    EXPECT_EQ(menu.Name(), "Test Context Menu");
    ASSERT_EQ(menu.ItemCount(), 1);
    EXPECT_EQ(menu.Items()[0].label, "Copy");
    EXPECT_EQ(menu.Items()[0].object, "TestViewer");
    EXPECT_EQ(menu.Items()[0].command, "Copy");
    // The bar is local to this test, so its menus are closed and it is removed as root before it
    // goes.
    bar.CloseMenus();
    m_gui.SetRoot(nullptr);
}

TEST_F(TextViewerTest, OnlyTheLinesOnScreenAreDrawnAndTheSelectionIsFilled) {
    // Fifty lines against ten that fit: the last line's "###" is off screen.
    std::vector<std::string> lines(50, "");
    lines[0] = "top";
    lines[49] = "###";
    m_viewer->SetLines(lines);
    m_viewer->SetCursor(0, 0, false);
    // Extending from (0,0) to (3,0) selects "top".
    m_viewer->SetCursor(3, 0, true);
    Step();
    GetSurface().Fill(0);
    m_viewer->Render();
    const uint32_t selection = ColourPixel(GuiColour::Selection);
    EXPECT_EQ(Pixel(kX + 3 + kCW, kY + kLH - 1), selection);
    // Nothing beyond the selected three characters is selection-coloured.
    EXPECT_NE(Pixel(kX + 3 + 4 * kCW, kY + 2), selection);
    // Nothing is drawn outside the widget.
    EXPECT_EQ(PixelsChangedOutside(kX, kY, kWidth, kHeight, 0), 0);
}

// A line of every kind of character: e acute (2 bytes), zhe (2), a space, a CJK ideograph (3 bytes,
// two cells), an emoji (4 bytes, two cells), a byte that is not UTF-8 (a box of one cell), 'z'.
const std::string kMixed = "\xC3\xA9\xD0\xB6 \xE4\xB8\xAD\xF0\x9F\x98\x80\xFFz";

TEST_F(TextViewerTest, RightAndLeftStepOverWholeCharactersAndColumnsCountCells) {
    struct Stop {
        int column; // byte
        int cells;  // before it
    };
    // Each stop pairs a byte offset with the cells before it: the three-byte ideograph moves 8
    // bytes to 12 but 5 cells to 7, and the invalid byte takes one byte and one cell.
    const Stop stops[] = {{0, 0}, {2, 1}, {4, 2}, {5, 3}, {8, 5}, {12, 7}, {13, 8}, {14, 9}};
    m_viewer->SetLines({kMixed});
    for (const Stop& stop : stops) {
        EXPECT_EQ(m_viewer->CursorColumn(), stop.column);
        EXPECT_EQ(m_viewer->CellsBeforeCursor(), stop.cells) << stop.column;
        Send("CursorRight");
    }
    // A CursorRight at the end of the only line stays at byte 14.
    EXPECT_EQ(m_viewer->CursorColumn(), 14);
    for (auto stop = std::rbegin(stops); stop != std::rend(stops); ++stop) {
        EXPECT_EQ(m_viewer->CursorColumn(), stop->column);
        Send("CursorLeft");
    }
    EXPECT_EQ(m_viewer->CursorColumn(), 0);
}

TEST_F(TextViewerTest, PlacesInsideACharacterGoToItsStartAndUpDownKeepTheCell) {
    // Line 0: a, a CJK ideograph (bytes 1-3, cells 1-2), b. Line 1: two ideographs then x.
    const std::vector<std::string> lines = {"a\xE4\xB8\xAD"
                                            "b",
                                            "\xE4\xB8\xAD\xE4\xB8\xAD"
                                            "x",
                                            "abcdef"};
    struct Case {
        int column, line;
        const char* command; // none: only placed
        int expectedColumn, expectedLine;
    };
    const Case cases[] = {
        {2, 0, nullptr, 1, 0},      {3, 0, nullptr, 1, 0},      {4, 0, nullptr, 4, 0},
        {5, 1, nullptr, 3, 1},      {4, 2, "CursorUp", 6, 1},   {3, 2, "CursorUp", 3, 1},
        {1, 2, "CursorUp", 0, 1},   {3, 1, "CursorUp", 1, 0},   {3, 1, "CursorDown", 2, 2},
        {4, 0, "CursorDown", 3, 1}, {7, 1, "CursorDown", 5, 2},
    };
    for (const Case& c : cases) {
        m_viewer->SetLines(lines);
        m_viewer->SetCursor(c.column, c.line, false);
        if (c.command)
            Send(c.command);
        EXPECT_EQ(m_viewer->CursorColumn(), c.expectedColumn)
            << (c.command ? c.command : "placed") << " from " << c.column << "," << c.line;
        EXPECT_EQ(m_viewer->CursorLine(), c.expectedLine)
            << (c.command ? c.command : "placed") << " from " << c.column << "," << c.line;
    }
}

TEST_F(TextViewerTest, WordMovesTreatLettersOfAnyScriptAsWords) {
    // a b zhe CJK | space | two emoji and an invalid byte | space | y z
    const std::string line = "ab\xD0\xB6\xE4\xB8\xAD \xF0\x9F\x98\x80\xF0\x9F\x98\x80\xFF yz";
    struct Case {
        int column;
        const char* command;
        int expected;
    };
    // The first word ends at byte 7 and a right move skips the space to 8; the emoji pair and the
    // invalid byte form one word up to 16, so the next stop is "yz" at 18, then the end at 20;
    // from 12, inside that word, a left move goes to its start at 8.
    const Case cases[] = {
        {0, "CursorWordRight", 8},  {8, "CursorWordRight", 18}, {18, "CursorWordRight", 20},
        {20, "CursorWordLeft", 18}, {18, "CursorWordLeft", 8},  {8, "CursorWordLeft", 0},
        {4, "CursorWordRight", 8},  {12, "CursorWordLeft", 8},
    };
    for (const Case& c : cases) {
        m_viewer->SetLines({line});
        m_viewer->SetCursor(c.column, 0, false);
        Send(c.command);
        EXPECT_EQ(m_viewer->CursorColumn(), c.expected) << c.command << " from " << c.column;
    }
}

TEST_F(TextViewerTest, ACopyGivesTheSelectedBytesAsUtf8) {
    struct Case {
        int from, to;
        std::string copied;
    };
    const Case cases[] = {
        {0, 14, kMixed},
        {0, 2, "\xC3\xA9"},
        {2, 8, "\xD0\xB6 \xE4\xB8\xAD"},
        {8, 12, "\xF0\x9F\x98\x80"},
        {12, 13, "\xFF"},
        // Backwards, from the end to the space.
        {14, 4, " \xE4\xB8\xAD\xF0\x9F\x98\x80\xFFz"},
    };
    for (const Case& c : cases) {
        m_viewer->SetLines({kMixed});
        m_viewer->SetCursor(c.from, 0, false);
        m_viewer->SetCursor(c.to, 0, true);
        m_services.clipboard.reset();
        Send("Copy");
        // Bytes are copied as they stand, the invalid one included, and a backwards range is
        // copied in text order.
        EXPECT_EQ(m_services.clipboard.value_or("(nothing)"), c.copied) << c.from << "-" << c.to;
    }
    // No case used the 8-bit clipboard.
    EXPECT_FALSE(m_services.eightBitClipboard.has_value());
}

TEST_F(TextViewerTest, AClickLeftOrRightOfAWideCharactersMiddle) {
    // a, a CJK ideograph in cells 1 and 2 (bytes 1-3), b.
    m_viewer->SetLines({"a\xE4\xB8\xAD"
                        "b"});
    struct Case {
        int pixel; // from the text's left edge
        int expected;
    };
    // The text's left edge is pixel 0; 'a' covers 0 to 7 with its middle at 4, and the ideograph
    // covers 8 to 23 with its middle at 16, so pixel 17 and pixel 23 both go after it, to byte 4,
    // and pixel 29, past the middle of 'b', goes to the end, byte 5.
    const Case cases[] = {
        {kCW / 2 - 1, 0},           {kCW / 2 + 1, 1}, {kCW + 3, 1},
        {2 * kCW - 1, 1},           {2 * kCW + 1, 4}, {3 * kCW - 1, 4},
        {3 * kCW + kCW / 2 + 1, 5},
    };
    for (const Case& c : cases) {
        // Each case waits a second so its click is not the second of a double click.
        Wait(1.0);
        MoveMouse(kX + 3 + c.pixel, CellY(0));
        PressLeft();
        Step();
        ReleaseLeft();
        Step();
        EXPECT_EQ(m_viewer->CursorColumn(), c.expected) << c.pixel;
    }
}

// Each character is drawn exactly as the document view draws it: the same glyph in the same
// cells, the box for a byte that is not UTF-8; the selection covers a wide character's two cells.
TEST_F(TextViewerTest, CharactersAreDrawnInTheirCellsAsTheDocumentViewDrawsThem) {
    // The reference is drawn in the same colour the viewer uses for normal text.
    const Colour ink = m_gui.GetColour(GuiColour::TextNormal);
    struct Case {
        const char* name;
        std::string line;
        int cells;
        std::function<void(float, float)> reference;
    };
    const Case cases[] = {
        {"ASCII", "Az", 2, [](float x, float y) { DrawTextFixed(x, y, "Az", 2); }},
        {"e acute", "\xC3\xA9", 1, [](float x, float y) { DrawCharacterFixed(x, y, 0xE9, 1); }},
        {"zhe", "\xD0\xB6", 1, [](float x, float y) { DrawCharacterFixed(x, y, 0x436, 1); }},
        {"CJK", "\xE4\xB8\xAD", 2, [](float x, float y) { DrawCharacterFixed(x, y, 0x4E2D, 2); }},
        {"emoji", "\xF0\x9F\x98\x80", 2,
         [](float x, float y) { DrawCharacterFixed(x, y, 0x1F600, 2); }},
        {"invalid byte", "\xFF", 1, [](float x, float y) { DrawInvalidByteFixed(x, y); }},
        {"a lone continuation byte", "\x80", 1,
         [](float x, float y) { DrawInvalidByteFixed(x, y); }},
    };
    TextViewer::Options options;
    options.showCurrentLine = false;
    Make(options);
    const int left = kX + 3;
    for (const Case& c : cases) {
        m_viewer->SetLines({c.line, "x"});
        Step();
        GetSurface().Fill(0);
        m_viewer->Render();
        // One cell more than the character takes is captured, so drawing that spills into the next
        // cell is also compared.
        const std::vector<uint32_t> drawn = Pixels(left, kY, (c.cells + 1) * kCW, kLH);
        GetSurface().Fill(0);
        // The reference starts from the background over the viewer's area less its vertical bar,
        // then draws the expected glyph at the same left point.
        m_gui.FillBackground(kX, kY, kWidth - m_viewer->VerticalBar().Width(), kHeight, true);
        SetTextColour(ink);
        c.reference(static_cast<float>(left), static_cast<float>(kY));
        EXPECT_EQ(drawn, Pixels(left, kY, (c.cells + 1) * kCW, kLH)) << c.name;
        // Width counts cells, not bytes: the three-byte ideograph gives 2 × 8 = 16.
        EXPECT_EQ(m_viewer->WidestLine(), c.cells * kCW) << c.name;
    }
    // A selection of one wide character fills its two cells and no more.
    Make({});
    m_viewer->SetLines({"\xE4\xB8\xAD"
                        "b"});
    m_viewer->SetCursor(0, 0, false);
    m_viewer->SetCursor(3, 0, true);
    Step();
    m_viewer->Render();
    const uint32_t selection = ColourPixel(GuiColour::Selection);
    // The ideograph is bytes 0 to 3 and cells 0 to 1, so the fill ends before pixel 16 and leaves
    // 'b's cell unfilled.
    EXPECT_EQ(Pixel(left + 2 * kCW - 1, kY + kLH - 1), selection);
    EXPECT_NE(Pixel(left + 2 * kCW + 1, kY + kLH - 1), selection);
}

} // namespace
