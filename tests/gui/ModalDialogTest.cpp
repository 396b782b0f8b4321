/*
 * Checks the modal dialog's size, centring and progress-bar drawing on the 320 by 240 test
 * surface, then the load progress box that a document load opens through a DocumentEnvironment.
 * The loading tests replace the application clock so that each reading moves it 50 ms. An
 * Environment subclass forwards the loader's ContinueLoading and LoadingEnded calls to a
 * LoadProgress, whose frame callback stands in for the GUI manager's frame while the box is up.
 * Each loading test then checks that the box opens only for a long load, takes the focus, closes
 * again and gives the focus back.
 */
#include "GuiTestSupport.h"
#include "TestWidgets.h"

#include "document/Document.h"
#include "document/DocumentEnvironment.h"
#include "gui/LoadProgress.h"
#include "gui/ModalDialog.h"
#include "platform/TextDrawing.h"
#include "support/TempFolder.h"

#include <string>

namespace {

using Dialogs = GuiTest;

// The expected sizes follow one rule: the height is 40 plus one font height per line, and the
// width is the widest line plus 20, at least 100 and at most 270. In the two-line case the second
// line is the wider one, so it sets the width.
TEST_F(Dialogs, SizeAndPlace) {
    const int f = PropFont().Height();
    std::string wide;
    // Adds W's until the line is at least 400 pixels wide, well past the 270-pixel cap.
    while (GetTextWidth(PropFont(), wide) < 400)
        wide += 'W';
    struct Case {
        std::vector<std::string> lines;
        int width, height;
    };
    const Case cases[] = {
        {{"Hi"}, 100, f + 40},
        {{wide}, 320 - 50, f + 40},
        {{"Opening '/tmp/a'", "Press Escape to cancel"},
         GetTextWidth(PropFont(), "Press Escape to cancel") + 20,
         2 * f + 40},
        {{}, 100, 40},
    };
    for (const Case& c : cases) {
        ModalDialog dialog(nullptr);
        for (const std::string& line : c.lines)
            dialog.AddLine(line);
        // Sizes and places are checked only after one Advance.
        dialog.Advance();
        EXPECT_EQ(dialog.Width(), c.width);
        EXPECT_EQ(dialog.Height(), c.height);
        // Centred on the 320 by 240 surface, and integer halving rounds down: a width of 270 gives
        // x = (320 - 270) / 2 = 25.
        EXPECT_EQ(dialog.X(), (320 - c.width) / 2);
        EXPECT_EQ(dialog.Y(), (240 - c.height) / 2);
    }
    // With a 13-pixel font, the rule gives the concrete height 13 + 40 = 53.
    if (f == 13) {
        ModalDialog dialog(nullptr);
        dialog.AddLine("Hi");
        dialog.Advance();
        EXPECT_EQ(dialog.Height(), 53);
    }
    ModalDialog dialog(nullptr);
    dialog.AddLine(std::string(600, 'x'));
    // A 600-character line is cut to kMaxLine characters when it is added.
    EXPECT_EQ(dialog.Lines()[0].size(), ModalDialog::kMaxLine);
}

// The dialog is drawn at 60,50, 200 by 80, on a black surface. The bar is centred, so its left
// edge is at 60 + (200 - 120) / 2 = 100, and its top is 25 pixels above the dialog's bottom.
TEST_F(Dialogs, ProgressBarPicture) {
    struct Case {
        int percent;
        int filled;
    };
    // 200 wide: the bar is 120 wide; 16 rows are filled for percent * 120 / 100 pixels.
    const Case cases[] = {{0, 0}, {50, 60}, {100, 120}, {150, 120}, {-3, 0}, {33, 39}};
    for (const Case& c : cases) {
        ModalDialog dialog(nullptr);
        dialog.AddLine(std::string(20, 'W'));
        dialog.SetProgress(c.percent);
        dialog.SetRect(60, 50, 200, 80);
        GetSurface().Fill(0);
        dialog.Render();
        const int barX = 60 + 40, barY = 50 + 80 - 25;
        // The outline's opposite corners are frame shade 2, which makes the bar 120 by 20.
        EXPECT_EQ(Pixel(barX, barY), ColourPixel(GuiColour::FrameShade2));
        EXPECT_EQ(Pixel(barX + 119, barY + 19), ColourPixel(GuiColour::FrameShade2));
        int filled = 0;
        // Counts fill pixels along the middle row, starting at the first pixel inside the outline.
        // For example, 33 percent gives 33 * 120 / 100 = 39.6, truncated to 39, while 150 and -3
        // are held to 120 and 0.
        for (int x = barX + 2; x < barX + 122; ++x)
            filled += Pixel(x, barY + 10) == ColourPixel(GuiColour::FrameShade3);
        EXPECT_EQ(filled, c.filled) << c.percent;
        EXPECT_EQ(Pixel(60, 50), ColourPixel(GuiColour::Frame));
        // No pixel outside the dialog's rectangle may differ from the black fill.
        EXPECT_EQ(PixelsChangedOutside(60, 50, 200, 80, 0), 0);
    }
}

// A load long enough for the box: the application clock moves on 50 ms at every reading (the
// loader reads it once per 64 KiB), so slices end quickly and the 0.2-second marks come after a
// few of them.
class LoadingTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        SetTimeCounterForTests([this] { return m_now += 0.05; });
        std::string text;
        for (int i = 0; i < 60000; ++i)
            text += "line " + std::to_string(i) + " of a long file\n";
        // The text ends with a newline, which is why the loaded document counts 60001 lines.
        m_path = m_folder.Write("big.txt", text);
    }
    void TearDown() override {
        // Clears the global environment and the Escape flag so that neither carries into later
        // tests.
        SetDocumentEnvironment(nullptr);
        g_keyPressed[kKeyEscape] = 0;
        GuiTest::TearDown();
    }

    // Routes the loader's progress calls to a LoadProgress, as the application does.
    class Environment : public DocumentEnvironment {
    public:
        explicit Environment(LoadProgress& progress) : m_progress(progress) {}
        bool ContinueLoading(const std::string& path, int percent, double seconds,
                             bool linesShown) override {
            // The LoadProgress answer is returned unchanged, so a false from it stops the load, as
            // EscapeCancels shows.
            return m_progress.Continue(path, percent, seconds, linesShown);
        }
        void LoadingEnded(const std::string&) override { m_progress.End(); }

    private:
        LoadProgress& m_progress;
    };

    TempFolder m_folder;
    std::string m_path;
};

TEST_F(LoadingTest, BoxShowsAndFramesRun) {
    Pane editor("Editor", 10);
    m_gui.SetFocus(&editor);
    int frames = 0;
    int lastPercent = -1;
    bool sawProgressBar = false;
    LoadProgress* progressPointer = nullptr;
    // Runs for each frame the progress box asks for. It checks that the GUI's open dialog is the
    // box, that it holds the focus, that it shows the path and the cancel hint, and that progress
    // never goes down.
    LoadProgress progress([&] {
        ++frames;
        Widget* dialog = m_gui.OpenDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(m_gui.FocusedWidget(), dialog);
        // progressPointer is set just after construction, and the callback runs only later, during
        // Load.
        const ModalDialog* box = progressPointer->Dialog();
        ASSERT_EQ(box, dialog);
        EXPECT_EQ(box->Lines(),
                  (std::vector<std::string>{"Opening '" + m_path + "'", "Press Escape to cancel"}));
        EXPECT_GE(box->Progress(), lastPercent);
        lastPercent = box->Progress();
        // The frame as the GUI manager runs it while the box is up: only the dialog.
        dialog->Advance();
        GetSurface().Fill(0);
        dialog->Render();
        // Uses the same geometry as ProgressBarPicture: the bar's middle row and its first column
        // inside the outline.
        const int barY = dialog->Y() + dialog->Height() - 25 + 10;
        const int barX = dialog->X() + (dialog->Width() - 120) / 2 + 2;
        // The pixel must be filled only past 10 percent, where the fill is already at least 13
        // pixels wide.
        if (box->Progress() > 10)
            sawProgressBar |= Pixel(barX, barY) == ColourPixel(GuiColour::FrameShade3);
    });
    progressPointer = &progress;
    Environment environment(progress);
    SetDocumentEnvironment(&environment);

    Document document;
    ASSERT_TRUE(document.Load(m_path));
    // Expects 60000 lines plus the empty one after the final newline, several frames, and a box
    // that got past half.
    EXPECT_EQ(document.LineCount(), 60001);
    EXPECT_GT(frames, 2);
    EXPECT_GT(lastPercent, 50);
    EXPECT_TRUE(sawProgressBar);
    // Once LoadingEnded has run, neither the LoadProgress nor the GUI holds a dialog.
    EXPECT_EQ(progress.Dialog(), nullptr);
    EXPECT_EQ(m_gui.OpenDialog(), nullptr);
    EXPECT_EQ(m_gui.FocusedWidget(), &editor) << "the focus goes back";
}

TEST_F(LoadingTest, EscapeCancels) {
    Pane editor("Editor", 10);
    m_gui.SetFocus(&editor);
    int frames = 0;
    LoadProgress progress([&] {
        // The user presses Escape while the box is up.
        if (++frames == 2)
            g_keyPressed[kKeyEscape] = 1;
    });
    Environment environment(progress);
    SetDocumentEnvironment(&environment);
    Document document;
    EXPECT_FALSE(document.Load(m_path));
    // Loading stops at the first check after the frame that set Escape, so no third frame runs and
    // the document holds only part of the file.
    EXPECT_EQ(frames, 2);
    EXPECT_LT(document.LineCount(), 60001);
    EXPECT_EQ(progress.Dialog(), nullptr);
    EXPECT_EQ(m_gui.FocusedWidget(), &editor);
}

TEST_F(LoadingTest, ShortLoadsShowNoBox) {
    const std::string small = m_folder.Write("small.txt", "one\ntwo\n");
    int frames = 0;
    LoadProgress progress([&] { ++frames; });
    Environment environment(progress);
    SetDocumentEnvironment(&environment);
    Document document;
    ASSERT_TRUE(document.Load(small));
    // The small file finishes long before the clock reaches the first 0.2-second mark, so no frame
    // runs and no box opens.
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(m_gui.OpenDialog(), nullptr);
}

} // namespace
