/*
 * Writes timing lines to the file named by SCRIVLET_TRACE_LATENCY, which is opened for appending
 * on first use. When the variable is unset or empty, or the file cannot be opened, every call
 * returns at once. NoteInput records the first key time of a frame together with the thread's CPU
 * time. NoteFrameShown then writes a first-frame line once, plus a key line with the clock and CPU
 * milliseconds spent until that key's frame was shown. NoteLoadingFrame logs each loading frame's
 * percentage with the wall-clock time.
 */
#include "app/LatencyTrace.h"

#include "core/Application.h"
#include "core/Clock.h"
#include "platform/InputManager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

struct TraceState {
    std::FILE* file = nullptr;
    bool firstFrameShown = false;
    // A value of -1 means no key is waiting for a shown frame; pendingKeyCpu is meaningful only
    // while one is.
    double pendingKeyTime = -1.0;
    double pendingKeyCpu = 0.0;
};

// The main thread's processor time in seconds: unlike the clock, a busy machine does not
// inflate it.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// How long this thread has waited for a core while ready to run, in milliseconds; -1 when the
// kernel keeps no scheduler statistics.
double ThreadRunQueueWaitMs() {
    std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
    if (!file)
        return -1.0;
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    // The file holds the time spent running followed by the time spent waiting, both in
    // nanoseconds; multiplying by 1e-6 gives milliseconds.
    const bool read = std::fscanf(file, "%llu %llu", &running, &waiting) == 2;
    std::fclose(file);
    return read ? static_cast<double>(waiting) * 1e-6 : -1.0;
}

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
    // Only the first key is kept until a frame shows it. Keys arriving meanwhile keep the earlier
    // time, so the line measures the longest wait.
    if (keyTime >= 0.0 && state.pendingKeyTime < 0.0) {
        state.pendingKeyTime = keyTime;
        state.pendingKeyCpu = ThreadCpuSeconds();
    }
}

void LatencyTrace::NoteFrameShown() {
    TraceState& state = State();
    if (!state.file)
        return;
    if (!state.firstFrameShown) {
        state.firstFrameShown = true;
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        // The fields are wall-clock seconds since the epoch, process CPU milliseconds, this
        // thread's CPU milliseconds and run-queue wait milliseconds (-1 without scheduler
        // statistics).
        std::fprintf(state.file, "first-frame %.6f %.3f %.3f %.3f\n",
                     std::chrono::duration<double>(sinceEpoch).count(),
                     static_cast<double>(cpu.tv_sec) * 1000.0 +
                         static_cast<double>(cpu.tv_nsec) * 1e-6,
                     ThreadCpuSeconds() * 1000.0, ThreadRunQueueWaitMs());
    }
    if (state.pendingKeyTime >= 0.0) {
        // Example: a key at 12.000 s shown at 12.018 s, with 4 ms of thread CPU used in between,
        // writes "key 18.000 4.000".
        std::fprintf(state.file, "key %.3f %.3f\n",
                     (GetTimeSeconds() - state.pendingKeyTime) * 1000.0,
                     (ThreadCpuSeconds() - state.pendingKeyCpu) * 1000.0);
        state.pendingKeyTime = -1.0;
    }
    // Flushed after every shown frame, so the lines written so far are in the file even if the
    // editor ends abruptly.
    std::fflush(state.file);
}

void LatencyTrace::NoteLoadingFrame(int percent) {
    TraceState& state = State();
    if (!state.file)
        return;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(state.file, "loading-frame %d %.6f\n", percent,
                 std::chrono::duration<double>(sinceEpoch).count());
    std::fflush(state.file);
}
