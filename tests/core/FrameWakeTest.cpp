#include "core/FrameWake.h"
#include "core/CommandSender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_wakes{0};
void CountWake() {
    ++g_wakes;
}

class FrameWakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        TakeFrameRequests();
        g_wakes = 0;
        SetFrameLoopWaker(CountWake);
    }
    void TearDown() override {
        SetFrameLoopWaker(nullptr);
        TakeFrameRequests();
        CommandSender::ResetForTests();
    }
};

// Many wake-ups between two frames post one event; the next frame's look lets the next one through.
TEST_F(FrameWakeTest, WakeUpsBetweenTwoFramesAreFoldedIntoOne) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] {
            for (int k = 0; k < 100; ++k)
                WakeFrameLoop();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(g_wakes, 1);
    TakeFrameRequests();
    WakeFrameLoop();
    EXPECT_EQ(g_wakes, 2);
}

TEST_F(FrameWakeTest, QueuingACommandWakesTheLoop) {
    std::thread([] { CommandSender::QueueCommand("SaveAs", std::string_view("/tmp/x")); }).join();
    EXPECT_EQ(g_wakes, 1);
}

TEST_F(FrameWakeTest, TheEarliestRequestedTimeIsTakenOnce) {
    struct Case {
        std::vector<double> requests;
        double expected; // negative: none
    };
    const std::vector<Case> cases = {
        {{}, -1.0},
        {{12.5}, 12.5},
        {{12.5, 11.0, 30.0}, 11.0},
        {{-3.0, 5.0}, 0.0}, // a time before the clock's start means at once
    };
    for (const Case& c : cases) {
        for (double time : c.requests)
            RequestFrameAt(time);
        EXPECT_DOUBLE_EQ(TakeFrameRequests(), c.expected) << c.requests.size();
        EXPECT_DOUBLE_EQ(TakeFrameRequests(), -1.0);
    }
}

// Wake-ups made before the window exists do not hold back the first one after it does.
TEST_F(FrameWakeTest, WithoutAWindowWakingDoesNothing) {
    SetFrameLoopWaker(nullptr);
    WakeFrameLoop();
    EXPECT_EQ(g_wakes, 0);
    SetFrameLoopWaker(CountWake);
    WakeFrameLoop();
    EXPECT_EQ(g_wakes, 1);
}

} // namespace
