/*
 * Checks that NamedLock names its current holder, that a nested Scope on one thread shows the
 * inner name and that the holder is cleared once every scope ends, and that another thread's Scope
 * blocks until Enter is matched by Leave.
 */
#include "core/NamedLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(NamedLockTest, HolderIsNamedWhileHeldAndClearedAfter) {
    NamedLock lock;
    EXPECT_EQ(lock.Holder(), nullptr);
    {
        NamedLock::Scope outer(lock, "Poll");
        EXPECT_STREQ(lock.Holder(), "Poll");
        {
            // The same thread may take it again (the frame loop re-enters it).
            NamedLock::Scope inner(lock, "AddFile");
            EXPECT_STREQ(lock.Holder(), "AddFile");
        }
    }
    EXPECT_EQ(lock.Holder(), nullptr);
}

TEST(NamedLockTest, AnotherThreadWaitsUntilItIsLeft) {
    NamedLock lock;
    std::atomic<bool> entered{false};
    lock.Enter("Main");
    std::thread other([&] {
        NamedLock::Scope scope(lock, "Watcher");
        entered = true;
    });
    // The 20 ms pause gives the other thread time to reach the lock, so entered still being false
    // shows it is waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    lock.Leave();
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(lock.Holder(), nullptr);
}

} // namespace
