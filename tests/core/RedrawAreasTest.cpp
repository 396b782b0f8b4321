/*
 * Tests the redraw-area queue kept between frames, and the rule that lets a frame with key input
 * be drawn only in the rectangles a widget claims. TakeRedrawAreas returns the queue and empties
 * it, so each case calls it first to start from nothing. The key-frame test registers a receiver
 * so it can route commands through CommandSender. It watches g_renderCounter, which it sets to 5
 * beforehand and reads as 0 when a whole-frame redraw was asked for.
 */
#include "core/RedrawAreas.h"

#include "core/Application.h"
#include "core/CommandSender.h"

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
    // Rectangles with zero or negative width or height are dropped. A fifth rectangle merges all
    // five into their bounds: x from 0 to 25 (5 + 20) and y from 0 to 11 (10 + 1).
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
        // Emptying the queue first keeps one case's leftovers out of the next.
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

// A frame with keys is drawn in the rectangles the focused widget claims only when the claim is
// this frame's and accounts for every command routed during it; otherwise it is drawn whole.
TEST(RedrawAreasTest, KeyFramesAreDrawnInPartsOnlyWhenEveryCommandIsClaimed) {
    struct Receiver : CommandReceiver {
        Receiver() : CommandReceiver("Receiver") {}
        CommandResult ReceiveCommand(std::string_view, std::string_view, CommandArgs) override {
            return CommandResult::Nothing();
        }
    } receiver;
    struct Case {
        const char* name;
        bool keys;
        bool claim;
        bool claimLastFrame; // the claim was made in the frame before
        int routed;
        int claimed;
        bool inParts;
        bool wholeAsked;
    };
    const Case cases[] = {
        {"no keys, nothing to settle", false, false, false, 0, 0, false, false},
        {"keys, no claim", true, false, false, 1, 0, false, true},
        {"keys, every command claimed", true, true, false, 2, 2, true, false},
        {"keys, a command went elsewhere", true, true, false, 2, 1, false, true},
        {"keys, a claim of the frame before", true, false, true, 0, 0, false, true},
        {"keys without commands, claimed", true, true, false, 0, 0, true, false},
    };
    CommandSender::RegisterReceiver(&receiver);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TakeRedrawAreas();
        // This claim settles nothing and no keys are asked for before this frame starts, so in
        // that case it must not count: the frame is drawn whole.
        if (c.claimLastFrame) {
            StartKeyFrame();
            ClaimKeyRedraw({{1, 2, 3, 4}}, 0);
        }
        if (c.keys)
            RequestKeyRedraw();
        StartKeyFrame();
        PublishKeyRedraw();
        EXPECT_EQ(IsKeyFrame(), c.keys);
        for (int i = 0; i < c.routed; ++i)
            CommandSender::SendCommand("test", "Receiver", "Anything");
        if (c.claim)
            ClaimKeyRedraw({{1, 2, 3, 4}, {5, 6, 7, 8}}, c.claimed);
        // Any nonzero value works here, so a reset to 0 shows that SettleKeyRedraw asked for a
        // whole redraw.
        g_renderCounter = 5; // no whole frame pending
        EXPECT_EQ(SettleKeyRedraw(), c.inParts);
        EXPECT_EQ(g_renderCounter == 0, c.wholeAsked);
        EXPECT_FALSE(IsKeyFrame()) << "settled once";
        const std::vector<ScreenArea> areas = TakeRedrawAreas();
        // Only a frame drawn in parts leaves the two claimed rectangles in the queue.
        EXPECT_EQ(areas.size(), c.inParts ? 2u : 0u);
    }
    CommandSender::ResetForTests();
}

} // namespace
