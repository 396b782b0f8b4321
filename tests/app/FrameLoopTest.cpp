#include "app/FrameLoop.h"
#include "app/FramePacer.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/CommandSender.h"
#include "core/FrameWake.h"
#include "gui/GuiManager.h"
#include "scripting/CurrentViewDocuments.h"
#include "scripting/Debugger.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class Recorder : public CommandReceiver {
public:
    using CommandReceiver::CommandReceiver;
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs) override {
        received.push_back(std::string(sender) + ":" + std::string(command));
        return CommandResult::Nothing();
    }
    std::vector<std::string> received;
};

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTimeCounterForTests([this] { return counter; });
        ResetFrameLoopForTests();
        CommandSender::ResetForTests();
    }
    void TearDown() override {
        SetTimeCounterForTests({});
        ResetFrameLoopForTests();
        CommandSender::ResetForTests();
    }
    double counter = 500.0;
};

TEST_F(FrameLoopTest, FrameTimeIsTheClockDifferenceBetweenFrames) {
    AdvanceFrame();
    EXPECT_DOUBLE_EQ(g_frameTime, 0.0); // the first frame measures from its own reading
    counter += 0.25;
    AdvanceFrame();
    EXPECT_DOUBLE_EQ(g_frameTime, 0.25);
    counter += 0.016;
    AdvanceFrame();
    EXPECT_NEAR(g_frameTime, 0.016, 1e-9);
    counter += 30.0; // a long pause is swallowed by the clock
    AdvanceFrame();
    EXPECT_DOUBLE_EQ(g_frameTime, 0.0);
}

TEST_F(FrameLoopTest, CommandsQueuedByAnotherThreadRunInTheNextFrameInOrder) {
    Recorder manager("DocViewManager");
    CommandSender::RegisterReceiver(&manager);
    std::thread dialog([] {
        CommandSender::QueueCommand("SaveAs", std::string_view("/tmp/x.txt"));
        CommandSender::QueueCommand("SaveACopy", std::string_view("/tmp/y.txt"));
    });
    dialog.join();
    EXPECT_TRUE(manager.received.empty());
    AdvanceFrame();
    EXPECT_EQ(manager.received,
              (std::vector<std::string>{"DocViewManager:SaveAs", "DocViewManager:SaveACopy"}));
    AdvanceFrame();
    EXPECT_EQ(manager.received.size(), 2u);
}

TEST_F(FrameLoopTest, RenderingFlagIsSetOnlyWhileRendering) {
    RenderFrame();
    EXPECT_FALSE(g_rendering);
}

// The loop sleeps only while no frame is due: frames after a redraw request and while the left
// button is held run back to back; otherwise it sleeps until the idle render or an earlier
// requested time.
TEST_F(FrameLoopTest, SleepsUntilTheNextDueFrame) {
    struct Case {
        const char* what;
        bool redraw;      // a redraw was requested just before
        double requestIn; // RequestFrameAt(now + this), unless negative
        double expected;
    };
    const std::vector<Case> cases = {
        {"idle", false, -1.0, 0.2},
        {"after a redraw request", true, -1.0, 0.0},
        {"a tooltip due sooner", false, 0.05, 0.05},
        {"a timer due after the idle render", false, 0.5, 0.2},
        {"an animation", false, 0.0, 0.0},
    };
    GuiManager gui;
    g_app.guiManager = &gui;
    GetTimeSeconds(); // the clock starts at 0 here; every frame below comes later
    for (const Case& c : cases) {
        ResetFrameLoopForTests();
        counter += 1.0;
        g_renderCounter = FramePacer::kFramesAfterRequest; // nothing pending
        RenderFrame(); // the first frame is drawn; the idle render is 0.2 s ahead
        if (c.redraw)
            RequestRedraw();
        if (c.requestIn >= 0.0)
            RequestFrameAt(GetTimeSeconds() + c.requestIn);
        EXPECT_NEAR(SecondsUntilNextFrame(), c.expected, 1e-9) << c.what;
        EXPECT_NEAR(SecondsUntilNextFrame(), c.redraw ? 0.0 : 0.2, 1e-9)
            << c.what << ": the request was taken";
    }
    g_app.guiManager = nullptr;
}

TEST(RequestRedrawTest, ClearsTheRenderCounter) {
    g_renderCounter = 17;
    RequestRedraw();
    EXPECT_EQ(g_renderCounter, 0);
}

} // namespace

namespace {

TEST_F(FrameLoopTest, FramesPollTheAttachedDebuggerOnceASecond) {
    Recorder script("Script");
    CommandSender::RegisterReceiver(&script);
    CurrentViewDocuments documents;
    double now = 10.0;
    Debugger debugger(documents, {}, [&now] { return now; });
    g_debugger = &debugger;
    AdvanceFrame();
    EXPECT_TRUE(script.received.empty());

    debugger.Attach();
    script.received.clear();
    for (const double step : {0.0, 0.5, 0.25, 0.25, 0.5, 0.5}) {
        now += step;
        AdvanceFrame();
    }
    g_debugger = nullptr;
    EXPECT_EQ(script.received, (std::vector<std::string>{"Debugger:IsRunning", "Debugger:GetPc",
                                                         "Debugger:IsRunning", "Debugger:GetPc",
                                                         "Debugger:IsRunning", "Debugger:GetPc"}));
}

} // namespace
