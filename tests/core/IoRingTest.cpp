#include "core/IoRing.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Operations that do nothing, tagged, in rounds that fill the ring, part of it, and one entry:
// a full ring takes no more entries until they are submitted, and every operation submitted comes
// back once with its own tag, whatever came before.
TEST(IoRingTest, EveryOperationComesBackOnceWithItsTag) {
    IoRing ring(8);
    if (!ring.Ok())
        GTEST_SKIP() << "the kernel offers no ring here";
    ASSERT_GE(ring.Capacity(), 8u);
    const unsigned rounds[] = {ring.Capacity(), 3, 1, ring.Capacity()};
    uint64_t next = 1;
    for (const unsigned count : rounds) {
        SCOPED_TRACE(std::to_string(count) + " operations");
        std::set<uint64_t> tags;
        for (unsigned i = 0; i < count; ++i) {
            io_uring_sqe* entry = ring.NextEntry();
            ASSERT_NE(entry, nullptr);
            entry->opcode = IORING_OP_NOP;
            entry->user_data = next;
            tags.insert(next++);
        }
        if (count == ring.Capacity()) {
            EXPECT_EQ(ring.NextEntry(), nullptr);
        }
        ASSERT_TRUE(ring.SubmitAndWait(count));
        std::set<uint64_t> back;
        while (const io_uring_cqe* done = ring.PeekCompletion()) {
            EXPECT_EQ(done->res, 0);
            EXPECT_TRUE(back.insert(done->user_data).second) << done->user_data;
            ring.PopCompletion();
        }
        EXPECT_EQ(back, tags);
    }
}

// A ring given back is no longer Ok, takes no entries and submits nothing.
TEST(IoRingTest, AClosedRingRefusesWork) {
    IoRing ring(4);
    if (!ring.Ok())
        GTEST_SKIP() << "the kernel offers no ring here";
    ring.Close();
    EXPECT_FALSE(ring.Ok());
    EXPECT_EQ(ring.NextEntry(), nullptr);
    EXPECT_FALSE(ring.SubmitAndWait(1));
    EXPECT_EQ(ring.PeekCompletion(), nullptr);
    EXPECT_FALSE(ring.RegisterFileSlots(4));
}

} // namespace
