// The small helpers every benchmark needs: the wall clock, the median and mean of a run of
// timings, the process's processor time and peak resident size, and loading the test file named on
// the command line, and waiting until a loaded document's text is all the editor's own.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using BenchClock = std::chrono::steady_clock;

// Seconds on the steady clock; only differences between two readings mean anything.
inline double Seconds() {
    return std::chrono::duration<double>(BenchClock::now().time_since_epoch()).count();
}

inline double MillisecondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// The middle value (the upper one of an even count), so one slow run does not move it.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double Mean(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The most memory this process has held at once, in KiB.
inline long PeakRssKb() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The processor time this process has used so far, over all its threads: in user space, in the
// kernel, and both. On a machine others share it says more than the wall clock.
struct CpuTime {
    double user = 0;
    double system = 0;
    double Total() const { return user + system; }
    CpuTime operator-(const CpuTime& earlier) const {
        return {user - earlier.user, system - earlier.system};
    }
};

inline CpuTime CpuSeconds() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// Whether this process holds a lease on a file: a document loaded from a snapshot of its file
// holds one until the snapshot has been copied into the editor's own memory.
inline bool HoldsFileLease() {
    std::ifstream locks("/proc/locks");
    const std::string pid = " " + std::to_string(getpid()) + " ";
    for (std::string line; std::getline(locks, line);) {
        if (line.find(" LEASE ") != std::string::npos && line.find(pid) != std::string::npos)
            return true;
    }
    return false;
}

// Waits until no snapshot's copy is under way.
inline void WaitForOwnText() {
    while (HoldsFileLease())
        usleep(1000);
}

// Loads the test file into `document` (anything with Load(path)); says why not on stderr,
// prefixed with the tool's name, and returns false when it cannot.
template <typename Loadable>
bool LoadTestFile(Loadable& document, const char* tool, const char* path) {
    if (document.Load(path))
        return true;
    std::fprintf(stderr, "%s: cannot load %s\n", tool, path);
    return false;
}
