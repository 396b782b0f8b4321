#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class FramePacerTest : public ::testing::Test {
protected:
    // Runs that many frames 1 ms apart from time start; answers how many were drawn.
    int RunFrames(double start, int frames, bool leftButtonHeld = false) {
        int drawn = 0;
        for (int i = 0; i < frames; ++i) {
            now = start + 0.001 * i;
            drawn += pacer.RunFrame(now, leftButtonHeld, [&] { ++draws; }) ? 1 : 0;
        }
        return drawn;
    }

    std::atomic<int> counter{0};
    FramePacer pacer{counter};
    double now = 0.0;
    int draws = 0;
};

TEST_F(FramePacerTest, IdleEditorDrawsAtMostFiveFramesASecond) {
    int total = RunFrames(0.0, 1000); // the start-up burst and the first second
    for (double second = 1.0; second < 4.0; second += 1.0) {
        const int drawn = RunFrames(second, 1000);
        EXPECT_GE(drawn, 4) << second;
        EXPECT_LE(drawn, 5) << second;
        total += drawn;
    }
    EXPECT_EQ(draws, total); // draw runs exactly for the frames reported drawn
}

TEST_F(FramePacerTest, RedrawRequestDrawsTheNextFiveFrames) {
    RunFrames(0.0, 1000);
    const double t = now;
    EXPECT_FALSE(pacer.RunFrame(t, false, {})); // nothing asked for, 0.2 s not yet over
    counter = 0;                                // RequestRedraw
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_TRUE(pacer.RunFrame(t + 0.001 * frame, false, {})) << frame;
    EXPECT_FALSE(pacer.RunFrame(t + 0.006, false, {}));
}

TEST_F(FramePacerTest, HeldLeftButtonDrawsEveryFrame) {
    RunFrames(0.0, 1000);
    EXPECT_EQ(RunFrames(1.0, 100, true), 100);
    // Released: the last held frame opened a window of five drawn frames, itself the first.
    EXPECT_EQ(RunFrames(1.1, 50), 4);
}

TEST_F(FramePacerTest, RedrawRequestedWhileDrawingIsNotLost) {
    struct {
        const char* name;
        bool requestWhileDrawing;
        bool nextDrawn;
    } const cases[] = {
        {"last frame of the window, nothing more asked", false, false},
        {"last frame of the window asks for more", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pacer.Reset();
        counter = FramePacer::kFramesAfterRequest - 1;
        const auto draw = [&] {
            if (c.requestWhileDrawing)
                counter = 0;
        };
        EXPECT_TRUE(pacer.RunFrame(10.0, false, draw));
        EXPECT_EQ(pacer.RunFrame(10.001, false, {}), c.nextDrawn);
    }
}

TEST_F(FramePacerTest, LongIdleRunDoesNotWrapTheCounter) {
    counter = std::numeric_limits<int>::max(); // as if counted for weeks
    RunFrames(0.0, 1000);
    EXPECT_LE(RunFrames(1.0, 1000), 5);
    EXPECT_EQ(counter, std::numeric_limits<int>::max());
    counter = 0;
    RunFrames(2.0, 100000);
    EXPECT_EQ(counter, FramePacer::kFramesAfterRequest);
}

} // namespace
