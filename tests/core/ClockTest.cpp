#include "core/Clock.h"

#include <gtest/gtest.h>

TEST(ClockTest, PauseLongerThanOneSecondIsSwallowed) {
    double counter = 1000.0;
    Clock clock([&] { return counter; });
    EXPECT_DOUBLE_EQ(clock.Now(), 0.0);
    counter += 0.5;
    EXPECT_DOUBLE_EQ(clock.Now(), 0.5);
    counter += 10.0; // a ten-second pause
    EXPECT_DOUBLE_EQ(clock.Now(), 0.5);
    counter += 0.25; // time goes on from where it stood
    EXPECT_DOUBLE_EQ(clock.Now(), 0.75);
}
