#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class FramePacerTest : public ::testing::Test {
protected:
    // Runs that many frames 1 ms apart from time start; answers how many were drawn. With
    // active, every frame notes activity (window events keep coming).
    int RunFrames(double start, int frames, bool leftButtonHeld = false, bool active = false) {
        int drawn = 0;
        for (int i = 0; i < frames; ++i) {
            now = start + 0.001 * i;
            if (active)
                pacer.NoteActivity(now);
            drawn += pacer.RunFrame(now, leftButtonHeld, [&] { ++draws; }) ? 1 : 0;
        }
        return drawn;
    }

    std::atomic<int> counter{0};
    FramePacer pacer{counter};
    double now = 0.0;
    int draws = 0;
};

// Without redraw requests the idle render draws at most five whole frames a second: five while
// window events or wake-ups keep coming, one once the editor has been quiet for a second (what
// blinks then asks for its own rectangles).
TEST_F(FramePacerTest, IdleEditorDrawsAtMostFiveFramesASecond) {
    struct Case {
        const char* name;
        bool active;
        int least;
        int most;
    };
    const Case cases[] = {
        {"events keep coming", true, 4, 5},
        {"quiet", false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pacer.Reset();
        counter = 0;
        draws = 0;
        int total = RunFrames(0.0, 1000, false, c.active); // the start-up burst, the first second
        for (double second = 2.0; second < 5.0; second += 1.0) {
            const int drawn = RunFrames(second, 1000, false, c.active);
            EXPECT_GE(drawn, c.least) << second;
            EXPECT_LE(drawn, c.most) << second;
            total += drawn;
        }
        EXPECT_EQ(draws, total); // draw runs exactly for the frames reported drawn
    }
}

// A quiet editor is lively again from the first event: its next idle renders are whole.
TEST_F(FramePacerTest, ActivityEndsTheQuiet) {
    RunFrames(0.0, 1000);
    RunFrames(2.0, 1000); // quiet by now
    pacer.NoteActivity(3.0);
    EXPECT_GE(RunFrames(3.0, 1000), 4);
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

// A frame that shows a key in a few rectangles is not made whole by the idle schedule; the idle
// frame it put off is due at once and drawn by the next frame. A redraw request still draws it
// whole.
TEST_F(FramePacerTest, FrameShowingAKeyInPartsPutsTheIdleFrameOff) {
    struct Case {
        const char* name;
        bool requested;
        bool drawnWhole;
    };
    const Case cases[] = {
        {"idle frame due", false, false},
        {"redraw requested", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pacer.Reset();
        RunFrames(0.0, 1000, false, true);
        const double t = now + FramePacer::kIdleInterval; // the idle frame is due
        if (c.requested)
            counter = 0;
        pacer.NoteActivity(t);
        EXPECT_EQ(pacer.RunFrame(t, false, {}, true), c.drawnWhole);
        EXPECT_LE(pacer.NextDueTime(false), t + (c.drawnWhole ? FramePacer::kIdleInterval : 0.0));
        if (!c.drawnWhole) {
            EXPECT_TRUE(pacer.RunFrame(t + 0.001, false, {})) << "drawn by the next frame";
        }
    }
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
