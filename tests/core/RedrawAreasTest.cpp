#include "core/RedrawAreas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The rectangles asked for between two frames, as the frame loop takes them.
TEST(RedrawAreasTest, TakesTheRectanglesAskedForSinceTheLastFrame) {
    using Areas = std::vector<ScreenArea>;
    struct Case {
        const char* name;
        Areas asked;
        Areas taken;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"one caret", {{10, 20, 300, 18}}, {{10, 20, 300, 18}}},
        {"empty rectangles are dropped",
         {{1, 1, 0, 5}, {1, 1, 5, -2}, {2, 2, 3, 3}},
         {{2, 2, 3, 3}}},
        {"the same rectangle twice is drawn once", {{2, 2, 3, 3}, {2, 2, 3, 3}}, {{2, 2, 3, 3}}},
        {"up to four are kept apart",
         {{0, 0, 1, 1}, {10, 0, 1, 1}, {0, 10, 1, 1}, {10, 10, 1, 1}},
         {{0, 0, 1, 1}, {10, 0, 1, 1}, {0, 10, 1, 1}, {10, 10, 1, 1}}},
        {"a fifth merges all into their bounds",
         {{0, 0, 1, 1}, {10, 0, 1, 1}, {0, 10, 1, 1}, {10, 10, 1, 1}, {5, 5, 20, 2}},
         {{0, 0, 25, 11}}},
        {"negative corners are kept for the surface to cut",
         {{-5, -5, 10, 10}},
         {{-5, -5, 10, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakeRedrawAreas();
        for (const ScreenArea& area : c.asked)
            RequestRedrawArea(area.x, area.y, area.width, area.height);
        const Areas taken = TakeRedrawAreas();
        ASSERT_EQ(taken.size(), c.taken.size());
        for (size_t i = 0; i < taken.size(); ++i) {
            EXPECT_EQ(taken[i].x, c.taken[i].x) << i;
            EXPECT_EQ(taken[i].y, c.taken[i].y) << i;
            EXPECT_EQ(taken[i].width, c.taken[i].width) << i;
            EXPECT_EQ(taken[i].height, c.taken[i].height) << i;
        }
        EXPECT_TRUE(TakeRedrawAreas().empty()) << "taken once";
    }
}

} // namespace
