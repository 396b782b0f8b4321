/*
 * Checks that after InstallTerminationSignalHandlers, a SIGTERM, SIGINT or SIGHUP marks
 * termination as requested, keeps the signal's number and name, and calls the given callback
 * exactly once on the main thread, whether the signal was raised there or sent to another thread.
 */
#include "platform/TerminationSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <thread>

namespace {

pthread_t g_testMainThread;
std::atomic<int> g_interrupts{0};
std::atomic<bool> g_interruptedOnMainThread{false};

void RecordInterrupt() {
    g_interrupts.fetch_add(1);
    g_interruptedOnMainThread.store(pthread_equal(pthread_self(), g_testMainThread) != 0);
}

// A termination signal is recorded with its name and asks for a script interrupt on the main
// thread, also when the kernel hands it to another thread.
TEST(TerminationSignals, ASignalOnAnyThreadIsRecordedAndInterruptsOnTheMainThread) {
    // Kept so that RecordInterrupt can tell which thread called it.
    g_testMainThread = pthread_self();
    struct Case {
        int signal;
        const char* name;
        bool fromOtherThread;
    };
    const Case cases[] = {
        {SIGTERM, "SIGTERM", true},
        {SIGINT, "SIGINT", true},
        {SIGTERM, "SIGTERM", false},
        {SIGHUP, "SIGHUP", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.fromOtherThread ? " on another thread" : ""));
        // For each case the request is cleared and the handlers are installed again.
        ResetTerminationRequestForTests();
        g_interrupts = 0;
        g_interruptedOnMainThread = false;
        InstallTerminationSignalHandlers(RecordInterrupt);
        EXPECT_FALSE(TerminationRequested());
        if (c.fromOtherThread) {
            // pthread_self inside the new thread sends the signal to that thread, not to the main
            // one.
            std::thread other([&c] { pthread_kill(pthread_self(), c.signal); });
            other.join();
        } else {
            raise(c.signal);
        }
        WaitForTerminationSignal();
        EXPECT_TRUE(TerminationRequested());
        EXPECT_EQ(TerminationSignalNumber(), c.signal);
        EXPECT_STREQ(TerminationSignalName(), c.name);
        EXPECT_EQ(g_interrupts.load(), 1);
        EXPECT_TRUE(g_interruptedOnMainThread.load());
    }
    ResetTerminationRequestForTests();
    // Restoring the default dispositions keeps this callback from handling these signals in later
    // tests.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

} // namespace
