#include "app/FrameLoop.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/CommandSender.h"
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
