// A frame caused by keys draws the document view only in the rows the keys changed. Whatever the
// edit, those rows drawn over the previous frame's pixels must give exactly the picture a whole
// frame draws; edits that change more than a few rows are drawn whole.
#include "DocViewTestSupport.h"

#include "core/CommandSender.h"
#include "core/RedrawAreas.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using viewtest::DocViewTest;

// Sixteen lines fit the view; the comment closes on line 6 and the text ends without one open.
const char* const kSource = "int main(void)\n"
                            "{\n"
                            "    int count = 0;\n"
                            "    for (int i = 0; i < 10; ++i) {\n"
                            "        count += i;\n"
                            "    }\n"
                            "    /* a comment */\n"
                            "    return count;\n"
                            "}\n"
                            "\n"
                            "static int twice(int n)\n"
                            "{\n"
                            "    return 2 * n;\n"
                            "}\n"
                            "\n"
                            "static const char* name = \"main\";\n"
                            "int last = 1;\n"
                            "int after = 2;\n"
                            "int end = 3;";

using Commands = std::vector<std::pair<std::string, std::string>>;

class DocViewKeyFrames : public DocViewTest {
protected:
    void SetUp() override {
        DocViewTest::SetUp();
        CommandSender::RegisterReceiver(m_view.get());
        m_prefs->SetInt("DisplayTabs", 0);
        m_prefs->SetInt("DisplayTrailingSpace", 1);
        TakeRedrawAreas();
    }

    void TearDown() override {
        CommandSender::ResetForTests();
        TakeRedrawAreas();
        DocViewTest::TearDown();
    }

    // One frame of the loop as the view sees it: a plain key published, the commands it became
    // routed to the view, the view advanced and the frame settled. Answers whether the frame is
    // drawn in parts; areas gets every rectangle asked for.
    bool KeyFrame(const Commands& commands, std::vector<ScreenArea>& areas) {
        StartKeyFrame();
        m_input->OnKeyDown('X', false);
        Frame();
        for (const auto& [command, argument] : commands)
            CommandSender::SendCommand("test", "DocView", command,
                                       argument.empty() ? CommandArgs() : CommandArgs(argument));
        m_view->Advance();
        const bool parts = SettleKeyRedraw();
        areas = TakeRedrawAreas();
        m_input->OnKeyUp('X', false);
        return parts;
    }

    // A frame without keys.
    void QuietFrame() {
        StartKeyFrame();
        Frame();
        m_view->Advance();
        SettleKeyRedraw();
        TakeRedrawAreas();
    }

    static std::vector<uint32_t> Pixels() {
        const Surface& surface = GetSurface();
        return {surface.Pixels(),
                surface.Pixels() + static_cast<size_t>(surface.Width()) * surface.Height()};
    }
    static void Restore(const std::vector<uint32_t>& pixels) {
        Surface& surface = GetSurface();
        std::copy(pixels.begin(), pixels.end(), surface.Row(0));
    }
    // The pixels that differ, with the first one's place for the message.
    static int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                           std::string& first) {
        int count = 0;
        const int width = GetSurface().Width();
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i])
                continue;
            if (count++ == 0)
                first = "(" + std::to_string(static_cast<int>(i) % width) + ", " +
                        std::to_string(static_cast<int>(i) / width) + ")";
        }
        return count;
    }
};

TEST_F(DocViewKeyFrames, RowsDrawnAfterAKeyGiveTheWholeFramePicture) {
    struct Case {
        const char* name;
        int caretX, caretY;
        Commands before; // a frame of their own first (a selection to extend)
        Commands keys;
        bool inParts;
    };
    const std::vector<Case> cases = {
        {"typing a letter", 8, 2, {}, {{"insert_text", "x"}}, true},
        {"typing two letters in one frame",
         8,
         2,
         {},
         {{"insert_text", "a"}, {"insert_text", "b"}},
         true},
        {"Backspace in a line", 8, 2, {}, {{"insert_text", "\b"}}, true},
        {"Delete in a line", 8, 2, {}, {{"insert_text", "\x7f"}}, true},
        {"typing a closing brace marks its partner", 17, 12, {}, {{"insert_text", "}"}}, true},
        {"caret right", 4, 2, {}, {{"CursorRight", ""}}, true},
        {"caret down onto the next line", 4, 2, {}, {{"CursorDown", ""}}, true},
        {"caret onto a brace and its partner", 32, 3, {}, {{"CursorRight", ""}}, true},
        {"selection extended a line down",
         4,
         2,
         {{"CursorDown", "select=true"}},
         {{"CursorDown", "select=true"}},
         true},
        {"selection started", 4, 2, {}, {{"CursorRight", "select=true"}}, true},
        {"selection dropped", 4, 2, {{"CursorDown", "select=true"}}, {{"CursorLeft", ""}}, true},
        {"a comment opened and closed within a few lines",
         0,
         4,
         {},
         {{"insert_text", "/"}, {"insert_text", "*"}},
         true},
        {"Backspace at a line start joins two lines", 0, 3, {}, {{"insert_text", "\b"}}, false},
        {"Enter splits a line", 8, 2, {}, {{"insert_text", "\r"}}, false},
        {"a comment opened over every line below",
         0,
         7,
         {},
         {{"insert_text", "/"}, {"insert_text", "*"}},
         false},
        {"everything selected", 4, 2, {}, {{"SelectAll", ""}}, false},
        {"scrolled by a line", 4, 8, {}, {{"VScrollLine", "1"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view = std::make_unique<DocView>(nullptr);
        CommandSender::ResetForTests();
        CommandSender::RegisterReceiver(m_view.get());
        m_view->SetCellSize(kCW, kLH);
        m_view->SetRect(kX, kY, kWidth, kHeight);
        m_gui.SetFocus(m_view.get());
        SetText(kSource);
        ASSERT_TRUE(Doc().SetLanguage("C"));
        Cursor().x = c.caretX;
        Cursor().y = c.caretY;
        std::vector<ScreenArea> areas;
        QuietFrame();
        if (!c.before.empty())
            KeyFrame(c.before, areas);
        QuietFrame();
        GetSurface().Fill(0);
        m_view->Render();
        const std::vector<uint32_t> shown = Pixels();

        const bool inParts = KeyFrame(c.keys, areas);
        EXPECT_EQ(inParts, c.inParts);
        GetSurface().Fill(0);
        m_view->Render();
        const std::vector<uint32_t> whole = Pixels();
        std::string where;
        ASSERT_GT(Differences(shown, whole, where), 0) << "the keys change the picture";
        if (!inParts)
            continue;
        // Only a few rows: a claim of the whole view would pass the comparison below.
        int drawn = 0;
        for (const ScreenArea& area : areas)
            drawn += area.width * area.height;
        EXPECT_LT(drawn, kWidth * kHeight / 3) << "rows drawn";

        Restore(shown);
        for (const ScreenArea& area : areas) {
            GetSurface().SetRedrawLimit({area.x, area.y, area.width, area.height});
            m_view->Render();
        }
        GetSurface().ClearRedrawLimit();
        EXPECT_EQ(Differences(Pixels(), whole, where), 0) << "first at " << where;
    }
    m_view = std::make_unique<DocView>(nullptr);
}

// A view whose lines hold more bytes than it compares every frame (a minified file) is drawn
// whole after a key; the same edit on short lines is drawn in parts.
TEST_F(DocViewKeyFrames, LinesTooLongToCompareMakeTheFrameWhole) {
    struct Case {
        const char* name;
        size_t longLineBytes;
        bool inParts;
    };
    const Case cases[] = {
        {"short lines", 100, true},
        {"a line of a megabyte", 1024 * 1024, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view = std::make_unique<DocView>(nullptr);
        CommandSender::ResetForTests();
        CommandSender::RegisterReceiver(m_view.get());
        m_view->SetCellSize(kCW, kLH);
        m_view->SetRect(kX, kY, kWidth, kHeight);
        m_gui.SetFocus(m_view.get());
        SetText("first line\n" + std::string(c.longLineBytes, 'x') + "\nlast line");
        Cursor().x = 5;
        std::vector<ScreenArea> areas;
        QuietFrame();
        EXPECT_EQ(KeyFrame({{"insert_text", "y"}}, areas), c.inParts);
    }
    m_view = std::make_unique<DocView>(nullptr);
}

// The view claims a key frame only when it took every command of the frame and has the focus.
TEST_F(DocViewKeyFrames, OtherCommandsOrNoFocusMakeTheFrameWhole) {
    // Another receiver; "HandOn" passes a character to the view directly while it runs, as a
    // manager hands its views their part of a command.
    struct Other : CommandReceiver {
        Other() : CommandReceiver("Other") {}
        CommandResult ReceiveCommand(std::string_view, std::string_view command,
                                     CommandArgs) override {
            if (command == "HandOn" && view)
                view->ReceiveCommand("Other", "insert_text", "z");
            return CommandResult::Nothing();
        }
        DocView* view = nullptr;
    } other;
    other.view = m_view.get();
    CommandSender::RegisterReceiver(&other);
    SetText(kSource);
    Cursor().x = 4;
    Cursor().y = 2;
    struct Case {
        const char* name;
        bool focused;
        const char* otherCommand; // also sent to the other receiver, unless null
        bool inParts;
    };
    const Case cases[] = {
        {"the view took every command", true, nullptr, true},
        {"another receiver took one too", true, "Anything", false},
        {"another receiver handed one on to the view", true, "HandOn", false},
        {"the view has no focus", false, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_gui.SetFocus(c.focused ? m_view.get() : nullptr);
        QuietFrame();
        StartKeyFrame();
        m_input->OnKeyDown('X', false);
        Frame();
        CommandSender::SendCommand("test", "DocView", "insert_text", "y");
        if (c.otherCommand)
            CommandSender::SendCommand("test", "Other", c.otherCommand);
        m_view->Advance();
        g_renderCounter = 5; // no whole frame pending
        EXPECT_EQ(SettleKeyRedraw(), c.inParts);
        EXPECT_EQ(g_renderCounter == 0, !c.inParts) << "a whole frame is asked for";
        TakeRedrawAreas();
        m_input->OnKeyUp('X', false);
    }
}

} // namespace
