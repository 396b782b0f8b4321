// A large file's view shows its first lines while the rest is read: it stands in the document
// container, only scrolls, refuses every change, and goes without a trace when the load is
// cancelled or fails.
#include "DocManagerTestSupport.h"

#include "core/Clock.h"
#include "document/DocumentEnvironment.h"
#include "gui/LoadProgress.h"
#include "platform/InputManager.h"
#include "views/LoadingPreview.h"

#include <functional>
#include <optional>
#include <unistd.h>

namespace viewtest {
namespace {

std::string NumberedLines(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += "line " + std::to_string(i) + "\n";
    return bytes;
}

// Loads in slices of one read each, and runs a frame of the manager's stage between them through
// the same progress keeper the editor uses; `betweenSlices` sees the preview at each frame.
class LoadingPreviewTest : public DocManagerTest {
protected:
    class Environment : public DocumentEnvironment {
    public:
        explicit Environment(LoadingPreviewTest& test)
            : m_test(test), m_progress([this] { m_test.RunFrame(); }) {}
        bool ContinueLoading(const std::string& path, int percent, double seconds,
                             bool linesShown) override {
            shown.push_back(linesShown);
            return m_progress.Continue(path, percent, seconds, linesShown);
        }
        void LoadingEnded(const std::string&) override { m_progress.End(); }
        void ShowErrorMessage(std::string_view text) override { errors.emplace_back(text); }
        std::vector<bool> shown;
        // What the document reported.
        std::vector<std::string> errors;

    private:
        LoadingPreviewTest& m_test;
        LoadProgress m_progress;
    };

    void SetUp() override {
        DocManagerTest::SetUp();
        m_previousEnvironment = SetDocumentEnvironment(&m_environment);
        m_small = m_files.Write("small.txt", "small file\n");
        m_big = m_files.Write("big.txt", NumberedLines(40000));
        ASSERT_GE(Manager().OpenAndMakeCurrent(m_small), 0);
    }
    void TearDown() override {
        SetDocumentEnvironment(m_previousEnvironment);
        g_keyPressed.fill(0);
        DocManagerTest::TearDown();
    }

    // Opens the big file with every clock reading half a second after the last, so that each
    // slice of the load is one read.
    int OpenBig() {
        double now = m_now;
        SetTimeCounterForTests([&now] { return now += 0.5; });
        const int index = Manager().OpenAndMakeCurrent(m_big);
        SetTimeCounterForTests([this] { return m_now; });
        return index;
    }

    // One frame while the file loads: the input given since the last, then the preview's
    // Advance (the GUI's modal widget is the only one advanced).
    void RunFrame() {
        for (const auto& give : m_pendingInput)
            give(*g_inputManager);
        m_pendingInput.clear();
        Frame();
        auto* preview = dynamic_cast<LoadingPreview*>(Gui().OpenDialog());
        ++frames;
        if (!preview)
            return;
        preview->Advance();
        if (betweenFrames)
            betweenFrames(*preview);
    }
    void Give(std::function<void(InputManager&)> input) {
        m_pendingInput.push_back(std::move(input));
    }

    Environment m_environment{*this};
    DocumentEnvironment* m_previousEnvironment = nullptr;
    std::string m_small;
    std::string m_big;
    std::vector<std::function<void(InputManager&)>> m_pendingInput;
    std::function<void(LoadingPreview&)> betweenFrames;
    int frames = 0;
};

// What the user does at the second frame of the load, and what it must do to the loading view.
struct DuringLoadCase {
    const char* name;
    std::function<void(LoadingPreview&, std::function<void(std::function<void(InputManager&)>)>)>
        act;
    bool scrolls;
    bool refused;
};

void PrintTo(const DuringLoadCase& c, std::ostream* out) {
    *out << c.name;
}

void Command(LoadingPreview& preview, std::string_view command, CommandArgs arguments = {}) {
    preview.View().ReceiveCommand("test", command, arguments);
}

const DuringLoadCase kDuringLoad[] = {
    {"TypedCommand", [](LoadingPreview& p, auto) { Command(p, "insert_text", std::string("x")); },
     false, true},
    {"CutAllCommand",
     [](LoadingPreview& p, auto) {
         Command(p, "SelectAll");
         Command(p, "Cut");
     },
     false, true},
    {"SaveCommand", [](LoadingPreview& p, auto) { Command(p, "Save"); }, false, true},
    {"TypedKey",
     [](LoadingPreview&, auto give) {
         give([](InputManager& input) {
             input.OnKeyDown('A', false);
             input.OnCharacter('a');
         });
     },
     false, true},
    {"PageDownKey",
     [](LoadingPreview&, auto give) {
         give([](InputManager& input) { input.OnKeyDown(34, false); });
     },
     true, false},
    {"Wheel",
     [](LoadingPreview&, auto give) { give([](InputManager& input) { input.OnWheel(-240); }); },
     true, false},
    {"VScrollCommand", [](LoadingPreview& p, auto) { Command(p, "VScroll", std::string("160")); },
     true, false},
};

class DuringLoad : public LoadingPreviewTest,
                   public ::testing::WithParamInterface<DuringLoadCase> {};

TEST_P(DuringLoad, TheViewShowsTheFirstLinesOnlyScrollsAndRefusesChanges) {
    const DuringLoadCase& c = GetParam();
    std::optional<double> targetBefore;
    bool checkedAfter = false;
    betweenFrames = [&](LoadingPreview& preview) {
        DocView& view = preview.View();
        const Document& document = view.GetDocument();
        if (!targetBefore) {
            // The first frame of the load: the view with the lines read so far stands in the
            // container in place of the current document, which is still the small file; the
            // list does not hold the big one yet.
            EXPECT_TRUE(document.IsLoading());
            EXPECT_GE(m_container->IndexOf(&view), 0);
            EXPECT_EQ(m_container->ChildCount(), 1);
            EXPECT_EQ(Manager().DocumentCount(), 1);
            EXPECT_EQ(CurrentPath(), m_small);
            EXPECT_GT(document.LineCount(), 100);
            EXPECT_EQ(document.GetLine(0), "line 0");
            EXPECT_EQ(document.GetLine(99), "line 99");
            EXPECT_EQ(preview.StatusText().rfind("Loading 'big.txt' ", 0), 0u)
                << preview.StatusText();
            targetBefore = view.VerticalTarget();
            m_services.errors.clear();
            c.act(preview, [this](auto input) { Give(std::move(input)); });
        } else if (!checkedAfter) {
            checkedAfter = true;
            EXPECT_EQ(document.GetLine(0), "line 0");
            EXPECT_EQ(document.GetLine(1), "line 1");
            EXPECT_FALSE(document.IsModified());
            EXPECT_EQ(view.VerticalTarget() > *targetBefore, c.scrolls);
            EXPECT_EQ(!m_services.errors.empty(), c.refused);
            // Never further than the lines read so far.
            EXPECT_LE(view.VerticalTarget(), document.LineCount() * view.LineHeight());
        }
    };
    const int index = OpenBig();
    ASSERT_GE(index, 0);
    EXPECT_TRUE(checkedAfter) << "the load ran at least two frames with its lines shown";
    // Complete: in the list, current, in the container alone, no longer modal, and editable.
    EXPECT_EQ(Manager().DocumentCount(), 2);
    EXPECT_EQ(CurrentPath(), m_big);
    Document& document = Manager().DocumentAt(index);
    EXPECT_FALSE(document.IsLoading());
    EXPECT_EQ(document.LineCount(), 40001);
    EXPECT_EQ(Gui().OpenDialog(), nullptr);
    EXPECT_EQ(m_container->ChildCount(), 1);
    EXPECT_GE(m_container->IndexOf(&Manager().ViewAt(index)), 0);
    Manager().ViewAt(index).ReceiveCommand("test", "insert_text", std::string("x"));
    EXPECT_EQ(document.GetLine(0), "xline 0");
}

INSTANTIATE_TEST_SUITE_P(Inputs, DuringLoad, ::testing::ValuesIn(kDuringLoad),
                         [](const auto& info) { return std::string(info.param.name); });

// How a load whose lines were on screen ends short; either way the file is not opened and the
// small file is shown again as it was.
struct EndedShortCase {
    const char* name;
    bool escape;       // the user presses Escape
    bool truncate;     // another process cuts the file short
    const char* error; // what the document reports after "Couldn't read '<path>"; "" for nothing
};

void PrintTo(const EndedShortCase& c, std::ostream* out) {
    *out << c.name;
}

const EndedShortCase kEndedShort[] = {
    {"Escape", true, false, ""},
    {"CutShort", false, true, "': it became shorter while it was read"},
};

class EndedShort : public LoadingPreviewTest,
                   public ::testing::WithParamInterface<EndedShortCase> {};

TEST_P(EndedShort, LeavesNoDocumentAndShowsTheCurrentOneAgain) {
    const EndedShortCase& c = GetParam();
    int shownFrames = 0;
    betweenFrames = [&](LoadingPreview&) {
        if (++shownFrames != 2)
            return;
        if (c.escape)
            Give([](InputManager& input) { input.OnKeyDown(kKeyEscape, false); });
        if (c.truncate) {
            EXPECT_EQ(truncate(m_big.c_str(), 1000), 0);
        }
    };
    m_services.errors.clear();
    EXPECT_EQ(OpenBig(), -1);
    EXPECT_GE(shownFrames, 2);
    EXPECT_EQ(Manager().DocumentCount(), 1);
    EXPECT_EQ(CurrentPath(), m_small);
    EXPECT_EQ(Gui().OpenDialog(), nullptr);
    ASSERT_EQ(m_container->ChildCount(), 1);
    EXPECT_EQ(m_container->Children()[0], &Manager().ViewAt(0));
    std::vector<std::string> reported;
    if (*c.error != '\0')
        reported.push_back("Couldn't read '" + m_big + c.error);
    EXPECT_EQ(m_environment.errors, reported);
    ASSERT_FALSE(m_services.errors.empty());
    EXPECT_EQ(m_services.errors.back(), "Couldn't open file " + m_big);
}

INSTANTIATE_TEST_SUITE_P(Ends, EndedShort, ::testing::ValuesIn(kEndedShort),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace viewtest
