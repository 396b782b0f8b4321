/*
 * Runs the single profiler tree from file-scope state. g_current is the innermost open section:
 * ProfileBegin moves it down through Child, and ProfileEnd moves it back up to the parent. The
 * clock is read only under an expanded element, through ReadClock, which may flush graphics output
 * first. RollOverProfiler takes the frame loop's time and closes the period on the whole tree once
 * g_nextRollOver is reached.
 */
#include "core/Profiler.h"

#include "core/Application.h"
#include "core/Clock.h"
#include "core/ErrorReport.h"

#include <ctime>

namespace {

ProfileElement g_root("Root", nullptr, true);
ProfileElement* g_current = &g_root;
double g_nextRollOver = 1.0;
double g_lastPeriodLength = 1.0;
bool g_flush = false;
void (*g_flushFunction)() = nullptr;

// Sections only need differences, so they read the monotonic counter straight (the application
// clock takes a lock).
double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double (*g_clock)() = MonotonicSeconds;

double ReadClock() {
    if (g_flush && g_rendering && g_flushFunction)
        g_flushFunction();
    return g_clock();
}

} // namespace

void ProfileBegin(const char* name) {
    ProfileElement& child = g_current->Child(name);
    if (!g_root.IsExpanded())
        SeriousErrorCheck(false, "Profiler root element has been un-expanded");
    // The start is stamped only when the element being entered from is expanded. ProfileEnd tests
    // that same element, by then the parent, before it uses the stamp.
    if (g_current->IsExpanded())
        child.startTime = ReadClock();
    g_current = &child;
}

void ProfileEnd() {
    ProfileElement* element = g_current;
    ProfileElement* parent = element->Parent();
    // An end without a begin would climb above the root; it is ignored.
    if (!parent)
        return;
    if (parent->IsExpanded())
        element->AddCall(ReadClock() - element->startTime);
    g_current = parent;
}

ProfileElement& ProfilerRoot() {
    return g_root;
}

void StartProfilerPeriodAt(double now) {
    g_nextRollOver = now + 1.0;
}

bool RollOverProfiler(double now) {
    if (now < g_nextRollOver)
        return false;
    // g_nextRollOver - 1.0 is the previous roll-over. With next at 10.0 and now at 10.2, the
    // period lasted 1.2 s and the next one ends at 11.2.
    g_lastPeriodLength = now - (g_nextRollOver - 1.0);
    g_nextRollOver = now + 1.0;
    g_root.ClosePeriod();
    return true;
}

double LastProfilePeriodLength() {
    return g_lastPeriodLength;
}

void SetProfilerFlush(bool flush) {
    g_flush = flush;
}

bool IsProfilerFlushing() {
    return g_flush;
}

void SetProfilerFlushFunction(void (*flush)()) {
    g_flushFunction = flush;
}

void SetProfilerClockForTests(double (*clock)()) {
    g_clock = clock ? clock : MonotonicSeconds;
}

void ResetProfilerForTests() {
    g_root.Clear();
    g_root.SetExpanded(true);
    g_current = &g_root;
    StartProfilerPeriodAt(GetTimeSeconds());
    g_lastPeriodLength = 1.0;
    g_flush = false;
}
