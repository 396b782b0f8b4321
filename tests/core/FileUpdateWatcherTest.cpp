/*
 * Checks a polling watcher that records file modification times on a background thread. Tests
 * start watches, start the thread with Initialise, change a file by setting its times directly,
 * then wait until GetModTime reports the new value. GetModTimeForce reads the file on the spot and
 * answers 0 for a missing or unwatched path, while GetModTime answers the last polled value.
 * Pausing stops the polling until resumed, watches are counted per path, and Stop must end the
 * thread promptly even mid-wait or while paused.
 */
#include "core/FileUpdateWatcher.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Polls the condition until it holds or the deadline passes.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline = 5s) {
    // The steady clock means a wall-clock change cannot stretch or cut the wait. The condition is
    // tested before the deadline, so one that already holds succeeds at once, and the 5 ms sleep
    // keeps the loop from spinning.
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Gives the file a modification time of the given second, as another program writing it would.
FileTime Touch(const std::string& path, time_t seconds) {
    // Access and modification times are set to the same whole second with no nanoseconds, so the
    // watcher should read exactly seconds times 10^9, which is the value returned for comparison;
    // for example, 1000000000 gives 10^18.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    return static_cast<FileTime>(seconds) * 1000000000;
}

TEST(FileUpdateWatcherTest, NoticesAFileChangedByAnotherProgram) {
    TempFolder folder;
    const std::string path = folder.Write("watched.txt", "one");
    // The two times are 100 seconds apart, so the change shows even where times are kept only to
    // the second.
    const FileTime first = Touch(path, 1000000000);
    // A 20 ms interval lets WaitFor's 5 s deadline cover many scans.
    FileUpdateWatcher watcher(20ms);
    watcher.StartWatch(path);
    EXPECT_EQ(watcher.GetModTime(path), 0); // nothing polled yet
    ASSERT_TRUE(watcher.Initialise());
    ASSERT_TRUE(WaitFor([&] { return watcher.GetModTime(path) == first; }));
    const FileTime second = Touch(path, 1000000100);
    EXPECT_TRUE(WaitFor([&] { return watcher.GetModTime(path) == second; }));
    // A file that disappears keeps its last time.
    std::filesystem::remove(path);
    // The forced read answers 0 now that the file is gone, and the stored value checked after it
    // shows that the forced read did not overwrite what polling recorded.
    EXPECT_EQ(watcher.GetModTimeForce(path), 0);
    EXPECT_EQ(watcher.GetModTime(path), second);
}

TEST(FileUpdateWatcherTest, RescansAtOnceWhenTheEditorBecomesActiveAgain) {
    TempFolder folder;
    const std::string path = folder.Write("watched.txt", "one");
    const FileTime first = Touch(path, 1000000000);
    FileUpdateWatcher watcher(20ms);
    watcher.StartWatch(path);
    ASSERT_TRUE(watcher.Initialise());
    ASSERT_TRUE(WaitFor([&] { return watcher.GetModTime(path) == first; }));
    watcher.SetPaused(true);
    std::this_thread::sleep_for(100ms); // the one scan made while inactive is over
    const FileTime second = Touch(path, 1000000100);
    std::this_thread::sleep_for(100ms); // several scan intervals
    EXPECT_EQ(watcher.GetModTime(path), first) << "polled while inactive";
    watcher.SetPaused(false);
    // Resuming must bring a scan that sees the new time without the test touching the file again.
    EXPECT_TRUE(WaitFor([&] { return watcher.GetModTime(path) == second; }));
}

TEST(FileUpdateWatcherTest, APathStaysWatchedUntilEveryWatcherHasEnded) {
    TempFolder folder;
    const std::string path = folder.Write("shared.txt", "x");
    FileUpdateWatcher watcher(20ms);
    ASSERT_TRUE(watcher.Initialise());
    // Here StartWatch comes after Initialise, where the first test called it before, so both
    // orders are used.
    watcher.StartWatch(path);
    watcher.StartWatch(path);
    EXPECT_EQ(watcher.WatchCount(path), 2);
    // EndWatch answers true while a watch remained to end; the count is awaited rather than
    // checked at once, since it is allowed to drop after the call returns.
    EXPECT_TRUE(watcher.EndWatch(path));
    ASSERT_TRUE(WaitFor([&] { return watcher.WatchCount(path) == 1; }));
    // With one watch left, the path is still read.
    EXPECT_NE(watcher.GetModTimeForce(path), 0);
    EXPECT_TRUE(watcher.EndWatch(path));
    ASSERT_TRUE(WaitFor([&] { return watcher.WatchCount(path) == 0; }));
    // Once the count reaches zero, a further EndWatch answers false and both reads give 0, so the
    // path is dropped rather than kept with its last time.
    EXPECT_FALSE(watcher.EndWatch(path));
    EXPECT_EQ(watcher.GetModTime(path), 0);
    EXPECT_EQ(watcher.GetModTimeForce(path), 0);
}

TEST(FileUpdateWatcherTest, PathsCompareByteForByte) {
    TempFolder folder;
    const std::string path = folder.Write("Case.txt", "x");
    // Default interval and no Initialise: GetModTimeForce answers without the polling thread
    // running.
    FileUpdateWatcher watcher;
    watcher.StartWatch(path);
    EXPECT_NE(watcher.GetModTimeForce(path), 0);
    // This path differs from the watched one only in letter case, so it must not match the watched
    // entry.
    EXPECT_EQ(watcher.GetModTimeForce(folder / "case.txt"), 0);
    EXPECT_FALSE(watcher.EndWatch(folder / "CASE.TXT"));
}

TEST(FileUpdateWatcherTest, StopsWithoutWaitingForTheNextScan) {
    // With a one-hour interval, Stop returning within 5 s shows it interrupts the wait instead of
    // sleeping it out.
    FileUpdateWatcher watcher(std::chrono::hours(1));
    ASSERT_TRUE(watcher.Initialise());
    // A second Initialise while the thread runs answers false.
    EXPECT_FALSE(watcher.Initialise());
    std::this_thread::sleep_for(20ms); // let the thread reach its wait
    const auto start = std::chrono::steady_clock::now();
    watcher.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    watcher.Stop(); // a second stop is harmless
}

TEST(FileUpdateWatcherTest, StopsWhilePaused) {
    // Paused before the thread even starts, and Stop must still end it.
    FileUpdateWatcher watcher(20ms);
    watcher.SetPaused(true);
    ASSERT_TRUE(watcher.Initialise());
    std::this_thread::sleep_for(50ms);
    watcher.Stop();
}

} // namespace
