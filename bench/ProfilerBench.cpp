// The cost of one profiler section: under a collapsed parent (the overlay hidden, where nothing
// is timed) and under an expanded one (the overlay shown: two clock readings). Printed beside the
// limits, with an empty loop of the same length as the baseline.
#include "bench/BenchSupport.h"
#include "core/Profiler.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kSections = 5000000;

// Nanoseconds per section of the loop body, best of five runs.
template <typename Body> double NanosecondsPerSection(Body&& body) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const double start = Seconds();
        for (int i = 0; i < kSections; ++i)
            body();
        best = std::min(best, (Seconds() - start) * 1e9 / kSections);
    }
    return best;
}

} // namespace

int main() {
    volatile int sink = 0;
    const double empty = NanosecondsPerSection([&] { sink = sink + 1; });

    // What the timed section cannot avoid: two readings of the monotonic clock.
    const double twoReadings = NanosecondsPerSection([&] {
        timespec a{}, b{};
        clock_gettime(CLOCK_MONOTONIC, &a);
        clock_gettime(CLOCK_MONOTONIC, &b);
        sink = sink + static_cast<int>(b.tv_nsec - a.tv_nsec);
    });

    ProfileBegin("Render");
    ProfileElement& render = *ProfilerRoot().FindChild("Render");
    render.SetExpanded(false);
    const double hidden = NanosecondsPerSection([&] {
        ProfileScope section("Text");
        sink = sink + 1;
    });
    render.SetExpanded(true);
    SetProfilerFlush(true);
    const double shown = NanosecondsPerSection([&] {
        ProfileScope section("Text");
        sink = sink + 1;
    });
    SetProfilerFlush(false);
    ProfileEnd();

    double load = 0.0;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = 0.0;
        std::fclose(file);
    }
    std::printf("profiler section, %d sections, best of 5 runs (load average %.1f)\n", kSections,
                load);
    std::printf("  %-40s %6.1f ns\n", "empty loop body (baseline)", empty);
    std::printf("  %-40s %6.1f ns   (limit 20 ns)\n", "untimed (parent collapsed, overlay hidden)",
                hidden);
    std::printf("  %-40s %6.1f ns   (limit 200 ns)\n", "timed (parent expanded, overlay shown)",
                shown);
    std::printf("  %-40s %6.1f ns\n", "peer: two clock_gettime readings", twoReadings);
    return 0;
}
