#include "core/Clock.h"
#include "platform/FrameCounter.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(RandomU32, IsTheStandardMersenneTwisterSeededWith5489) {
    ResetRandom();
    // The published checks of MT19937 with the default seed: the first output and the 10000th.
    EXPECT_EQ(RandomU32(), 3499211612u);
    for (int i = 2; i < 10000; ++i)
        RandomU32();
    EXPECT_EQ(RandomU32(), 4123659995u);
    ResetRandom();
    EXPECT_EQ(RandomU32(), 3499211612u);
}

class FrameCounterTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTimeCounterForTests([this] { return m_now; });
        ResetFrameCounter();
    }
    void TearDown() override { SetTimeCounterForTests({}); }
    double m_now = 0.0;
};

TEST_F(FrameCounterTest, SixtyFlipsASecondSettleAtSixty) {
    std::vector<int> published;
    for (int frame = 1; frame <= 180; ++frame) {
        m_now = frame / 60.0;
        CountFrame();
        if (frame % 60 == 0)
            published.push_back(GetFramesPerSecond());
    }
    EXPECT_EQ(published, (std::vector<int>{60, 60, 60}));
}

TEST_F(FrameCounterTest, AfterAStallTheCountRestartsFromNow) {
    for (int frame = 1; frame <= 60; ++frame) {
        m_now = frame / 60.0;
        CountFrame();
    }
    // The application clock swallows pauses above a second, so stall in steps it accepts.
    for (double t = 1.5; t <= 4.5; t += 0.5)
        m_now = t, GetTimeSeconds();
    m_now = 4.6;
    CountFrame(); // more than two seconds past the tick at 2.0: publishes 1, next tick at 5.6
    EXPECT_EQ(GetFramesPerSecond(), 1);
    for (int frame = 1; frame <= 30; ++frame) {
        m_now = 4.6 + frame / 30.0;
        CountFrame();
    }
    EXPECT_EQ(GetFramesPerSecond(), 30);
}

} // namespace
