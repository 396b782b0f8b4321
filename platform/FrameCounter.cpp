/*
 * Keeps a frames-per-second figure in file-level state: CountFrame counts frames and, once a
 * second has passed, publishes the count and moves the deadline on; it resets itself on first use.
 */
#include "platform/FrameCounter.h"

#include "core/Clock.h"

namespace {

int g_frameCount = 0;
int g_framesPerSecond = 0;
bool g_started = false;
double g_nextTick = 0.0;

} // namespace

void ResetFrameCounter() {
    g_frameCount = 0;
    g_framesPerSecond = 0;
    g_nextTick = GetTimeSeconds() + 1.0;
    g_started = true;
}

void CountFrame() {
    if (!g_started)
        ResetFrameCounter();
    ++g_frameCount;
    const double now = GetTimeSeconds();
    if (now >= g_nextTick) {
        g_framesPerSecond = g_frameCount;
        g_frameCount = 0;
        // After a long stall the count restarts from now instead of catching up.
        g_nextTick = now - g_nextTick > 2.0 ? now + 1.0 : g_nextTick + 1.0;
    }
    // A deadline more than two seconds ahead means the clock went back.
    if (g_nextTick - now > 2.0)
        g_nextTick = now + 1.0;
}

int GetFramesPerSecond() {
    return g_framesPerSecond;
}
