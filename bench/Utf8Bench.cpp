// A large UTF-8 document (about 100 MB, a fifth of its characters beyond ASCII): opening it as
// UTF-8 beside opening the same bytes as 8-bit (a twin whose first byte is no UTF-8, so that the
// encoding is decided at once), and rendering a full 1920x1080 view of it at many places spread
// over the file, each rendered a few times and its median kept. Prints wall and processor time
// beside the goals: open at most 1.1 x the 8-bit open; render median and worst at most 1.5 ms.
// Usage: bench_utf8 UTF8_FILE EIGHT_BIT_TWIN
#include "bench/BenchSupport.h"
#include "bench/ViewBenchSetup.h"
#include "document/Document.h"
#include "document/DocumentEnvironment.h"
#include "gui/GuiServices.h"
#include "views/DocView.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kOpenRatioLimit = 1.1;
constexpr double kRenderLimitMs = 1.5;
constexpr int kOpens = 5;
constexpr int kPlaces = 200;
constexpr int kRendersPerPlace = 5;

double ClockMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

// Wall and processor milliseconds of one piece of work; the clock says whose processor time
// (the process's for a load on several threads, the thread's for a render).
template <typename Work> Timing Measure(clockid_t clock, Work&& work) {
    const BenchClock::time_point start = BenchClock::now();
    const double cpuStart = ClockMs(clock);
    work();
    return {MillisecondsSince(start), ClockMs(clock) - cpuStart};
}

struct Series {
    std::vector<double> wall;
    std::vector<double> cpu;
    void Add(const Timing& t) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
};

double Max(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

// Opens the file into a fresh document; the encoding it opened in, or nothing when it failed.
std::optional<TextEncoding> Open(const char* path, Timing& timing) {
    std::unique_ptr<Document> document;
    bool loaded = false;
    timing = Measure(CLOCK_PROCESS_CPUTIME_ID, [&] {
        document = std::make_unique<Document>();
        loaded = document->Load(path);
    });
    if (!loaded) {
        std::fprintf(stderr, "bench_utf8: cannot load %s\n", path);
        return std::nullopt;
    }
    return document->GetEncoding();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_utf8 UTF8_FILE EIGHT_BIT_TWIN\n");
        return 2;
    }
    static DocumentEnvironment environment;
    if (!SetUpViewBench(environment))
        return 1;

    // The two opens alternate, so that whatever else the machine does falls on both alike.
    Series utf8;
    Series eightBit;
    for (int i = 0; i < kOpens; ++i) {
        Timing t;
        if (Open(argv[1], t) != TextEncoding::Utf8) {
            std::fprintf(stderr, "bench_utf8: %s did not open as UTF-8\n", argv[1]);
            return 1;
        }
        utf8.Add(t);
        if (Open(argv[2], t) != TextEncoding::EightBit) {
            std::fprintf(stderr, "bench_utf8: %s did not open as 8-bit\n", argv[2]);
            return 1;
        }
        eightBit.Add(t);
    }
    std::printf("open, median of %d              %9s %9s\n", kOpens, "cpu ms", "wall ms");
    std::printf("  as UTF-8                     %9.1f %9.1f\n", Median(utf8.cpu),
                Median(utf8.wall));
    std::printf("  the same bytes as 8-bit      %9.1f %9.1f\n", Median(eightBit.cpu),
                Median(eightBit.wall));
    const double cpuRatio = Median(utf8.cpu) / Median(eightBit.cpu);
    const double wallRatio = Median(utf8.wall) / Median(eightBit.wall);
    std::printf("  ratio                        %9.3f %9.3f   (limit %.1f)\n", cpuRatio, wallRatio,
                kOpenRatioLimit);
    std::printf("open goal %s\n",
                wallRatio <= kOpenRatioLimit || cpuRatio <= kOpenRatioLimit ? "met" : "NOT met");

    DocView view(nullptr);
    if (!LoadTestFile(view.GetDocument(), "bench_utf8", argv[1]))
        return 1;
    view.SetRect(0, 0, 1920, 1080);
    Gui().SetFocus(&view);
    view.Advance();
    view.Render();
    const int lineCount = view.GetDocument().LineCount();
    const int pageLines = 1080 / view.LineHeight();
    Series all;
    Series placeMedians;
    int worstLine = 0;
    for (int i = 0; i < kPlaces; ++i) {
        const int line =
            static_cast<int>(static_cast<long long>(lineCount - pageLines) * i / (kPlaces - 1));
        const double offset = static_cast<double>(line) * view.LineHeight();
        view.SetOffsets(0, offset);
        view.SetTargets(0, offset);
        view.GetDocument().Cursor().y = std::min(line + 5, lineCount - 1);
        view.Advance();
        Series place;
        for (int k = 0; k < kRendersPerPlace; ++k) {
            const Timing t = Measure(CLOCK_THREAD_CPUTIME_ID, [&view] { view.Render(); });
            place.Add(t);
            all.Add(t);
        }
        placeMedians.Add({Median(place.wall), Median(place.cpu)});
        if (placeMedians.cpu.back() >= Max(placeMedians.cpu))
            worstLine = line;
    }
    std::printf("render 1920x1080, %d lines of %d px, at %d places x %d %7s %9s\n", pageLines,
                view.LineHeight(), kPlaces, kRendersPerPlace, "cpu ms", "wall ms");
    std::printf("  median                       %9.3f %9.3f   (limit %.1f)\n", Median(all.cpu),
                Median(all.wall), kRenderLimitMs);
    std::printf("  worst place (its median)     %9.3f %9.3f   (limit %.1f; line %d)\n",
                Max(placeMedians.cpu), Max(placeMedians.wall), kRenderLimitMs, worstLine + 1);
    std::printf("  slowest single render        %9.3f %9.3f\n", Max(all.cpu), Max(all.wall));
    const bool renderMet =
        Median(all.cpu) <= kRenderLimitMs && Max(placeMedians.cpu) <= kRenderLimitMs;
    std::printf("render goal (processor time) %s\n", renderMet ? "met" : "NOT met");
    return 0;
}
