// Renders a full-window (1920 x 1080) document view of a large file with C colouring at many
// places spread over the file, the line 3,000,000 among them, and prints the median and the worst
// render beside the limits. Each place is rendered a few times and its median kept, so the worst
// place is found without counting the machine's other work as the view's.
// Then holds PageDown from the top to the bottom of the file: one page per frame at 60 frames a
// second, each frame advanced and rendered, and prints the slowest frame beside its limit.
// First of all it prints the time from the start of the load to the first frame showing the
// file's first lines while the rest is read (first_screen_s), then to the first frame of the
// complete document (first_frame_s) with the processor time of all threads until then, and to
// the moment the document's text is all in the editor's own memory (own_text_s: a large file is
// split where it lies in a snapshot, which is copied after the first frame); with --open-only it
// stops there.
// With --page-down FRAMES it holds PageDown straight after opening, as a user who opens the file
// and holds the key, and writes every frame's figures to FRAMES, so that runs in fresh processes
// can be set side by side frame by frame (bench/run-views.sh).
// Usage: bench_docview FILE [--open-only | --page-down FRAMES]
#include "bench/BenchSupport.h"
#include "bench/ViewBenchSetup.h"
#include "core/Application.h"
#include "core/PrefsManager.h"
#include "document/Document.h"
#include "document/DocumentEnvironment.h"
#include "gui/GuiServices.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/ResourceManager.h"
#include "platform/Surface.h"
#include "syntax/LanguageRegistry.h"
#include "views/DocView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kMedianLimitMs = 1.5;
constexpr double kWorstLimitMs = 4.0;
constexpr int kPlaces = 400;
constexpr int kRendersPerPlace = 5;
constexpr double kFrameLimitMs = 8.0;

class LanguageEnvironment : public DocumentEnvironment {
public:
    bool LanguageExists(std::string_view name) override {
        return g_app.languageRegistry->FindLanguageByName(name) != nullptr;
    }
};

// Milliseconds of processor time this thread has used. On a machine shared with other work the
// wall clock also counts the time the thread waited for a processor; this does not.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Page faults this thread has taken so far: minor (a page mapped, fresh ones zeroed by the
// kernel) and major (read from disk).
struct Faults {
    long minor = 0;
    long major = 0;
};

Faults ThreadFaults() {
    struct rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_minflt, usage.ru_majflt};
}

// One measured piece of work: wall and processor milliseconds, and the page faults it took.
struct Timing {
    double wall = 0;
    double cpu = 0;
    Faults faults;
};

template <typename Work> Timing Measure(Work&& work) {
    const BenchClock::time_point start = BenchClock::now();
    const double cpuStart = ThreadCpuMs();
    const Faults faultsStart = ThreadFaults();
    work();
    const double cpu = ThreadCpuMs() - cpuStart;
    const Faults faults = ThreadFaults();
    return {MillisecondsSince(start),
            cpu,
            {faults.minor - faultsStart.minor, faults.major - faultsStart.major}};
}

struct Summary {
    std::vector<double> wall;
    std::vector<double> cpu;
    void Add(const Timing& t) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
};

// PageDown held from the top to the bottom of the file: the caret moves a page per frame and the
// view scrolls after it, each frame advanced and rendered. Prints the median and slowest frame
// (its processor time and page faults) beside the limit; with `frames` given, writes one line a
// frame there: its index, the caret line it started on, processor ms, wall ms, minor and major
// page faults.
void PageDownFromTop(DocView& view, FILE* frames) {
    g_frameTime = 1.0 / 60.0;
    view.SetOffsets(0, 0);
    view.SetTargets(0, 0);
    view.GetDocument().Cursor() = DocumentCursor{};
    const int lineCount = view.GetDocument().LineCount();
    std::vector<Timing> timings;
    std::vector<int> startLines;
    while (view.GetDocument().Cursor().y < lineCount - 1) {
        startLines.push_back(view.GetDocument().Cursor().y);
        timings.push_back(Measure([&view] {
            view.ReceiveCommand("bench", "PageDown", std::nullopt);
            view.Advance();
            view.Render();
        }));
    }
    Summary summary;
    for (const Timing& t : timings)
        summary.Add(t);
    const size_t slowest = static_cast<size_t>(
        std::max_element(summary.cpu.begin(), summary.cpu.end()) - summary.cpu.begin());
    std::printf("PageDown held top to bottom, %zu frames %8s %8s\n", timings.size(), "cpu ms",
                "wall ms");
    std::printf("  median                          %8.3f %8.3f\n", Median(summary.cpu),
                Median(summary.wall));
    std::printf("  slowest frame                   %8.3f %8.3f   (limit %.1f; from line %d, page "
                "faults %ld minor, %ld major)\n",
                summary.cpu[slowest], summary.wall[slowest], kFrameLimitMs, startLines[slowest] + 1,
                timings[slowest].faults.minor, timings[slowest].faults.major);
    std::vector<double> sorted = summary.cpu;
    std::sort(sorted.begin(), sorted.end());
    const auto over =
        std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > kFrameLimitMs; });
    std::printf("  99.9th percentile               %8.3f            frames over the limit: %zd\n",
                sorted[sorted.size() * 999 / 1000], static_cast<ptrdiff_t>(over));
    // A busy shared machine charges the time its other work holds the processor to the frames
    // it interrupts now and then, clock and processor time alike; bench/run-views.sh sets runs
    // side by side to tell those frames from the view's own work.
    std::printf("scroll goal in this run (processor time) %s\n",
                summary.cpu[slowest] <= kFrameLimitMs ? "met" : "NOT met");
    if (frames)
        for (size_t i = 0; i < timings.size(); ++i)
            std::fprintf(frames, "%zu %d %.4f %.4f %ld %ld\n", i, startLines[i] + 1, timings[i].cpu,
                         timings[i].wall, timings[i].faults.minor, timings[i].faults.major);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_docview FILE [--open-only | --page-down FRAMES]\n");
        return 2;
    }
    static LanguageEnvironment environment;
    if (!SetUpViewBench(environment))
        return 1;

    DocView view(nullptr);
    view.SetRect(0, 0, 1920, 1080);
    const double loadStart = Seconds();
    const CpuTime loadCpuStart = CpuSeconds();
    double firstScreen = -1;
    // The first frame with text comes as soon as the first lines are in, as the editor shows it.
    const bool loaded = view.GetDocument().Load(argv[1], [&](int) {
        if (firstScreen < 0) {
            view.Advance();
            view.Render();
            firstScreen = Seconds() - loadStart;
        }
        return true;
    });
    if (!loaded) {
        std::fprintf(stderr, "bench_docview: cannot load %s\n", argv[1]);
        return 1;
    }
    const double loadSeconds = Seconds() - loadStart;
    if (!view.GetDocument().SetLanguage("C"))
        return 1;
    Gui().SetFocus(&view);
    view.Advance();
    view.Render();
    const double firstFrame = Seconds() - loadStart;
    const CpuTime firstFrameCpu = CpuSeconds() - loadCpuStart;
    // The runner sets these beside vim opening the same file. A file loaded in one slice shows
    // its first lines with the complete document.
    std::printf("first_screen_s=%.3f\n", firstScreen < 0 ? firstFrame : firstScreen);
    std::printf("first_frame_s=%.3f\n", firstFrame);
    // The system's share is mostly the first touch of the memory the file is read into, which
    // costs far more on a virtual machine whose host has taken that memory back meanwhile.
    std::printf("first_frame_cpu_s=%.3f first_frame_user_s=%.3f first_frame_sys_s=%.3f\n",
                firstFrameCpu.Total(), firstFrameCpu.user, firstFrameCpu.system);
    WaitForOwnText();
    std::printf("own_text_s=%.3f\n", Seconds() - loadStart);
    if (argc > 2 && std::string_view(argv[2]) == "--open-only")
        return 0;
    if (argc > 3 && std::string_view(argv[2]) == "--page-down") {
        FILE* frames = std::fopen(argv[3], "w");
        if (!frames) {
            std::fprintf(stderr, "bench_docview: cannot write %s\n", argv[3]);
            return 1;
        }
        PageDownFromTop(view, frames);
        return std::fclose(frames) == 0 ? 0 : 1;
    }
    const int lineCount = view.GetDocument().LineCount();
    const int pageLines = 1080 / view.LineHeight();

    // Places spread evenly over the file, the first and last pages and line 3,000,000 among them.
    std::vector<int> firstLines;
    for (int i = 0; i < kPlaces; ++i)
        firstLines.push_back(
            static_cast<int>(static_cast<long long>(lineCount - pageLines) * i / (kPlaces - 1)));
    if (lineCount >= 3000000)
        firstLines.push_back(3000000 - 1);

    // Per place the median of its renders; the worst place is the largest of those medians.
    Summary all;
    Summary placeMedians;
    int worstLine = 0;
    double worstCpu = 0;
    double lineThreeMillionCpu = -1;
    for (const int line : firstLines) {
        const double offset = static_cast<double>(line) * view.LineHeight();
        view.SetOffsets(0, offset);
        view.SetTargets(0, offset);
        view.GetDocument().Cursor().y = std::min(line + 5, lineCount - 1);
        view.Advance();
        Summary place;
        for (int i = 0; i < kRendersPerPlace; ++i) {
            const Timing t = Measure([&view] { view.Render(); });
            place.Add(t);
            all.Add(t);
        }
        placeMedians.Add({Median(place.wall), Median(place.cpu), {}});
        if (placeMedians.cpu.back() > worstCpu) {
            worstCpu = placeMedians.cpu.back();
            worstLine = line;
        }
        if (line == 3000000 - 1)
            lineThreeMillionCpu = placeMedians.cpu.back();
    }
    const auto maxOf = [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    };
    std::printf("file: %s, %d lines, loaded in %.2f s; view 1920x1080, %d lines of %dx%d px, C\n",
                argv[1], lineCount, loadSeconds, pageLines, view.CharWidth(), view.LineHeight());
    std::printf("render at %zu places x %d          %8s %8s\n", firstLines.size(), kRendersPerPlace,
                "cpu ms", "wall ms");
    std::printf("  median                          %8.3f %8.3f   (limit %.1f)\n", Median(all.cpu),
                Median(all.wall), kMedianLimitMs);
    std::printf("  worst place (median of its runs) %7.3f %8.3f   (limit %.1f; line %d)\n",
                maxOf(placeMedians.cpu), maxOf(placeMedians.wall), kWorstLimitMs, worstLine + 1);
    std::printf("  slowest single render           %8.3f %8.3f\n", maxOf(all.cpu), maxOf(all.wall));
    if (lineThreeMillionCpu >= 0)
        std::printf("  line 3,000,000 at the top       %8.3f\n", lineThreeMillionCpu);
    const bool renderMet = Median(all.cpu) <= kMedianLimitMs && worstCpu <= kWorstLimitMs;
    std::printf("render goal (processor time) %s\n", renderMet ? "met" : "NOT met");

    PageDownFromTop(view, nullptr);
    return 0;
}
