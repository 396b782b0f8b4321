// The print job's progress box: it comes up once the pages have been laid out for 0.2 seconds,
// names the document, follows the lines done, keeps frames running, and Escape stops the job
// with nothing sent.
#include "gui/GuiTestSupport.h"

#include "PrintTestSupport.h"
#include "auxiliary/PrintProgressBox.h"
#include "gui/ModalDialog.h"
#include "platform/BitmapWriter.h"
#include "platform/InputManager.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using printtest::InstalledPrinter;

std::string NumberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

// What a frame run by the box saw.
struct FrameSeen {
    double seconds;
    std::vector<std::string> lines;
    int percent;
};

class PrintProgressBoxTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        printtest::PinPrintFonts();
        setenv("CUPS_SERVER", (folder / "no-server.sock").c_str(), 1);
        setenv("SCRIVLET_PRINT_TO_FILE", output.c_str(), 1);
        // Each reading of the clock is 3 ms later: laying out takes time as it goes.
        SetTimeCounterForTests([this] { return m_now += 0.003; });
        installed.printer.SetProgress(&box);
    }
    void TearDown() override {
        unsetenv("SCRIVLET_PRINT_TO_FILE");
        g_keyPressed.fill(0);
        GuiTest::TearDown();
    }

    // A frame of the editor while the box is up; pressing Escape in frame escapeInFrame (from 1).
    void RunFrame() {
        const ModalDialog* dialog = box.Dialog();
        frames.push_back({m_now, dialog ? dialog->Lines() : std::vector<std::string>{},
                          dialog ? dialog->Progress() : -1});
        if (static_cast<int>(frames.size()) == escapeInFrame)
            g_keyPressed[kKeyEscape] = 1;
        // The modal box holds the focus while it is up; the second frame is kept as a picture.
        if (frames.size() == 2 && picture) {
            Widget* shown = m_gui.FocusedWidget();
            ASSERT_EQ(shown, static_cast<const Widget*>(dialog));
            GetSurface().Fill(0x323232);
            shown->Advance();
            shown->Render();
            std::string error;
            const std::string path = std::string(SCRIVLET_BINARY_DIR) + "/print-progress.bmp";
            EXPECT_TRUE(WriteSurfaceBitmap(GetSurface(), path, error)) << error;
            std::printf("picture: %s\n", path.c_str());
        }
    }

    TempFolder folder;
    const std::string output = folder / "printout.pdf";
    InstalledPrinter installed;
    int escapeInFrame = -1;
    bool picture = false;
    std::vector<FrameSeen> frames;
    PrintProgressBox box{[this] { RunFrame(); }};
};

TEST_F(PrintProgressBoxTest, ShownAfterAFifthOfASecondAndGoneAtTheEnd) {
    struct Case {
        const char* what;
        int lines;
        bool shown;
    };
    // The clock moves 3 ms a reading, a reading every 256 lines or page: a short job never
    // reaches 0.2 seconds.
    const Case cases[] = {{"a short job", 200, false}, {"a long job", 20000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frames.clear();
        picture = c.shown;
        const std::string path = folder.Write("doc.txt", NumberedLines(c.lines));
        Document document;
        ASSERT_TRUE(document.Load(path));
        const double start = m_now;
        EXPECT_EQ(installed.Print(document), std::vector<std::string>{"message: Print job sent"});
        EXPECT_EQ(!frames.empty(), c.shown);
        EXPECT_EQ(box.Dialog(), nullptr) << "the box is gone after the job";
        if (frames.empty())
            continue;
        EXPECT_GE(frames.front().seconds - start, LoadProgress::kInterval);
        EXPECT_EQ(frames.front().lines,
                  (std::vector<std::string>{"Printing '" + path + "'", "Press Escape to cancel"}));
        for (size_t i = 1; i < frames.size(); ++i) {
            EXPECT_GE(frames[i].percent, frames[i - 1].percent);
            EXPECT_GE(frames[i].seconds - frames[i - 1].seconds, LoadProgress::kInterval);
        }
        EXPECT_GT(frames.back().percent, 50);
        EXPECT_LE(frames.back().percent, 100);
    }
}

TEST_F(PrintProgressBoxTest, EscapeStopsTheJobAndNothingIsSent) {
    WriteTestFile(output, "an older printout");
    escapeInFrame = 2;
    const std::string path = folder.Write("doc.txt", NumberedLines(20000));
    Document document;
    ASSERT_TRUE(document.Load(path));
    EXPECT_EQ(installed.Print(document), std::vector<std::string>{"message: Print canceled"});
    EXPECT_EQ(frames.size(), 2u) << "no frame runs after the Escape";
    EXPECT_LT(frames.back().percent, 100);
    EXPECT_FALSE(installed.printer.JobInProgress());
    EXPECT_EQ(box.Dialog(), nullptr);
    EXPECT_EQ(ReadTestFile(output), "an older printout");

    // The next job starts afresh: the box waits its fifth of a second again.
    g_keyPressed.fill(0);
    frames.clear();
    escapeInFrame = -1;
    const double start = m_now;
    EXPECT_EQ(installed.Print(document), std::vector<std::string>{"message: Print job sent"});
    ASSERT_FALSE(frames.empty());
    EXPECT_GE(frames.front().seconds - start, LoadProgress::kInterval);
    EXPECT_NE(ReadTestFile(output), "an older printout");
}

} // namespace
