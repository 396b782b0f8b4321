#include "core/FrameWake.h"

#include <atomic>

namespace {

std::atomic<void (*)()> g_waker{nullptr};
// Set by the first wake-up after the loop last looked, so a busy producer posts one event per
// frame, not one per command.
std::atomic<bool> g_wakePending{false};
// Main thread only; negative: no request.
double g_requestedTime = -1.0;

} // namespace

void WakeFrameLoop() {
    if (g_wakePending.exchange(true))
        return;
    if (void (*waker)() = g_waker.load())
        waker();
}

void RequestFrameAt(double time) {
    if (time < 0.0)
        time = 0.0;
    if (g_requestedTime < 0.0 || time < g_requestedTime)
        g_requestedTime = time;
}

void SetFrameLoopWaker(void (*waker)()) {
    g_waker = waker;
}

double TakeFrameRequests() {
    g_wakePending = false;
    const double requested = g_requestedTime;
    g_requestedTime = -1.0;
    return requested;
}
