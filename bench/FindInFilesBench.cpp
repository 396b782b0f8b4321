// Find or replace in files over a folder tree, driven like the editor's frame loop: the engine is
// advanced once per frame, and between frames the loop sleeps until the time the engine asked
// for, a wake-up, or 16 ms. Prints one line of key=value figures: the wall time from
// the start to the summary, the process's CPU time (main thread and workers), the longest step,
// the number of steps and the summary's counts.
//
//     bench_find_in_files find|replace <folder> <text> [regex] [caseless] [workers=N]
//                         [nosync] [readlimit=BYTES] [onebyone] [replacement]
// ("onebyone" reads every file with its own system calls instead of in batches.)
#include "bench/BenchSupport.h"
#include "core/Clock.h"
#include "core/FileOperations.h"
#include "core/FrameWake.h"
#include "search/FilesSearchEngine.h"
#include "search/ResultsSink.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

namespace {

// Keeps the count of lines and the last few (the summary).
class PlainSink : public ResultsSink {
public:
    void Clear() override { lines.clear(); }
    void AddLine(std::string_view text, const std::string*, int) override {
        ++count;
        lines.emplace_back(text);
        if (lines.size() > 16)
            lines.erase(lines.begin());
    }
    void CursorToTop() override {}

    long count = 0;
    std::vector<std::string> lines;
};

std::mutex g_mutex;
std::condition_variable g_woken;
bool g_wake = false;

void Wake() {
    {
        std::lock_guard lock(g_mutex);
        g_wake = true;
    }
    g_woken.notify_one();
}

// For the diagnostic figure "without the flushes": every file is written and renamed as usual,
// but nothing waits for the disk.
class NoSync : public FileOperations {
public:
    int Sync(int) override { return 0; }
};

// The calling thread's own CPU time: a step that took long on the wall clock while its thread
// was waiting for a processor (the machine is shared) is told apart from one that worked long.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: %s find|replace <folder> <text> [regex] [caseless] [replacement]\n",
                     argv[0]);
        return 2;
    }
    FilesSearchRequest request;
    request.replace = std::strcmp(argv[1], "replace") == 0;
    request.folder = argv[2];
    request.findText = argv[3];
    request.filters = "*";
    request.options.matchCase = true;
    int workers = 0;
    long readLimit = 0;
    bool oneByOne = false;
    NoSync noSync;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "nosync") == 0)
            SetFileOperations(&noSync);
        else if (std::strncmp(argv[i], "workers=", 8) == 0)
            workers = std::atoi(argv[i] + 8);
        else if (std::strncmp(argv[i], "readlimit=", 10) == 0)
            readLimit = std::atol(argv[i] + 10);
        else if (std::strcmp(argv[i], "onebyone") == 0)
            oneByOne = true;
        else if (std::strcmp(argv[i], "regex") == 0)
            request.options.regex = true;
        else if (std::strcmp(argv[i], "caseless") == 0)
            request.options.matchCase = false;
        else
            request.replaceText = argv[i];
    }

    SetFrameLoopWaker(&Wake);
    PlainSink sink;
    FilesSearchEngine engine(&sink, nullptr, workers);
    if (readLimit > 0)
        engine.SetReadLimit(static_cast<size_t>(readLimit));
    if (oneByOne)
        engine.SetBatchReads(false);
    const double cpuStart = CpuSeconds().Total();
    const double start = Seconds();
    if (!engine.Start(request)) {
        std::fprintf(stderr, "the search did not start\n");
        return 1;
    }
    double longest = 0.0;
    double longestCpu = 0.0; // the main thread's CPU time in the longest step
    long steps = 0;
    while (engine.IsRunning()) {
        const double before = Seconds();
        const double beforeCpu = ThreadCpuSeconds();
        engine.Advance();
        const double step = Seconds() - before;
        if (step > longest) {
            longest = step;
            longestCpu = ThreadCpuSeconds() - beforeCpu;
        }
        ++steps;
        if (!engine.IsRunning())
            break;
        // The frame loop's wait: until the time the engine asked for (at most 16 ms, as a frame
        // comes then anyway) or a wake-up.
        const double requested = TakeFrameRequests();
        const double wait = requested < 0.0 ? 0.016 : std::min(0.016, requested - GetTimeSeconds());
        if (wait <= 0.0)
            continue;
        std::unique_lock lock(g_mutex);
        g_woken.wait_for(lock, std::chrono::duration<double>(wait), [] { return g_wake; });
        g_wake = false;
    }
    const double wall = Seconds() - start;
    const double cpu = CpuSeconds().Total() - cpuStart;
    std::printf("wall=%.3f cpu=%.3f longest_step_ms=%.2f its_cpu_ms=%.2f steps=%ld lines=%ld\n",
                wall, cpu, longest * 1000.0, longestCpu * 1000.0, steps, sink.count);
    for (const std::string& line : sink.lines)
        std::printf("  | %s\n", line.c_str());
    return 0;
}
