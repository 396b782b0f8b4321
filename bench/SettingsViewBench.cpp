// Draws the settings view with 300 rows on screen (the settings with one row each for 40
// languages on the per-language ones) and prints the median time of one drawing beside the goal
// of 0.5 ms, the time of merely clearing the same area, and the same drawing with the text blended
// eight pixels a step instead of sixteen where the processor has both. The drawings of either
// kind take turns, so that a busy machine slows both alike.
#include "auxiliary/ConfigView.h"
#include "bench/BenchSupport.h"
#include "core/Application.h"
#include "core/PrefsManager.h"
#include "platform/Font.h"
#include "platform/PixelRows.h"
#include "platform/ResourceManager.h"
#include "platform/Surface.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/LanguageRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// This thread's processor time: on a shared machine the wall clock also counts other programs.
double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

} // namespace

int main() {
    // The same DejaVu faces as the tests, so the figures do not depend on the installed fonts.
    setenv("FONTCONFIG_FILE", SCRIVLET_SOURCE_DIR "/tests/platform/fonts.conf", 1);
    Font font;
    if (!font.Create("Tahoma", 8, false))
        return 1;
    g_app.propFont = &font;
    ResourceManager resources(SCRIVLET_SOURCE_DIR "/data");
    g_resourceManager = &resources;

    PrefsManager prefs;
    LanguageRegistry languages;
    for (int i = 0; i < 40; ++i) {
        auto language = std::make_unique<HighlighterLanguage>();
        language->SetName("Language" + std::to_string(i));
        languages.Add(std::move(language));
    }
    ConfigView view(nullptr, prefs, &languages);
    const int rows = static_cast<int>(view.Rows().size());
    const int height = rows * view.RowHeight() + 4;
    Surface& surface = GetSurface();
    surface.Resize(800, height);
    view.SetRect(0, 0, 800, height);
    view.Advance();
    for (int frame = 0; frame < 20; ++frame)
        view.Render();

    struct Timings {
        std::vector<double> wall;
        std::vector<double> cpu;
    };
    Timings ours, eightAStep;
    std::vector<double> clear;
    const bool compare = AvailablePixelPaths().back() == PixelPath::Widest;
    const auto draw = [&](Timings& timings) {
        surface.Fill(0);
        const double cpuStart = ThreadCpuMilliseconds();
        const BenchClock::time_point start = BenchClock::now();
        view.Render();
        timings.wall.push_back(MillisecondsSince(start));
        timings.cpu.push_back(ThreadCpuMilliseconds() - cpuStart);
    };
    for (int frame = 0; frame < 200; ++frame) {
        const BenchClock::time_point start = BenchClock::now();
        surface.Fill(0);
        clear.push_back(MillisecondsSince(start));
        draw(ours);
        if (compare) {
            const PixelPath previous = UsePixelPath(PixelPath::Wide);
            draw(eightAStep);
            UsePixelPath(previous);
        }
    }
    double load = 0.0;
    if (getloadavg(&load, 1) != 1)
        load = -1.0;
    std::printf("settings view, %d rows on an 800 x %d surface, median of 200 drawings (load "
                "average %.2f)\n",
                rows, height, load);
    std::printf("  %-44s %7.3f ms   (goal: at most 0.5 ms)\n", "ours: the view drawn",
                Median(ours.wall));
    std::printf("  %-44s %7.3f ms\n", "ours: processor time of one drawing", Median(ours.cpu));
    std::printf("  %-44s %7.3f ms\n", "peer: clearing the same surface", Median(clear));
    if (compare)
        std::printf("  %-44s %7.3f ms   (processor time %.3f ms)\n",
                    "peer: text blended eight pixels a step", Median(eightAStep.wall),
                    Median(eightAStep.cpu));
    return 0;
}
