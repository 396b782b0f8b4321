#include "app/LatencyTrace.h"

#include "core/Application.h"
#include "core/Clock.h"
#include "platform/InputManager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

struct TraceState {
    std::FILE* file = nullptr;
    bool firstFrameShown = false;
    double pendingKeyTime = -1.0;
};

TraceState& State() {
    static TraceState state = [] {
        TraceState made;
        if (const char* path = std::getenv("SCRIVLET_TRACE_LATENCY"); path && *path)
            made.file = std::fopen(path, "a");
        return made;
    }();
    return state;
}

} // namespace

void LatencyTrace::NoteInput() {
    TraceState& state = State();
    if (!state.file || !g_inputManager)
        return;
    // Keys whose frame was not shown are measured at the next shown frame, from the first.
    const double keyTime = g_inputManager->FirstKeyTime();
    if (keyTime >= 0.0 && state.pendingKeyTime < 0.0)
        state.pendingKeyTime = keyTime;
}

void LatencyTrace::NoteFrameShown() {
    TraceState& state = State();
    if (!state.file)
        return;
    if (!state.firstFrameShown) {
        state.firstFrameShown = true;
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        std::fprintf(state.file, "first-frame %.6f\n",
                     std::chrono::duration<double>(sinceEpoch).count());
    }
    if (state.pendingKeyTime >= 0.0) {
        std::fprintf(state.file, "key %.3f\n", (GetTimeSeconds() - state.pendingKeyTime) * 1000.0);
        state.pendingKeyTime = -1.0;
    }
    std::fflush(state.file);
}
