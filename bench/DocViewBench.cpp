// Renders a full-window (1920 x 1080) document view of a large file with C colouring at many
// places spread over the file, the line 3,000,000 among them, and prints the median and the worst
// render beside the limits. Each place is rendered a few times and its median kept, so the worst
// place is found without counting the machine's other work as the view's.
// Usage: bench_docview FILE
#include "bench/BenchSupport.h"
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
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kMedianLimitMs = 1.5;
constexpr double kWorstLimitMs = 4.0;
constexpr int kPlaces = 400;
constexpr int kRendersPerPlace = 5;

class LanguageEnvironment : public DocumentEnvironment {
public:
    bool LanguageExists(std::string_view name) override {
        return g_app.languageRegistry->FindLanguageByName(name) != nullptr;
    }
};

double RenderOnce(DocView& view) {
    const BenchClock::time_point start = BenchClock::now();
    view.Render();
    return MillisecondsSince(start);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_docview FILE\n");
        return 2;
    }
    setenv("FONTCONFIG_FILE", SCRIVLET_SOURCE_DIR "/tests/platform/fonts.conf", 0);
    static Font mainFont;
    static Font propFont;
    if (!propFont.Create("Tahoma", 8, false) || !mainFont.Create("Courier", 10, true))
        return 1;
    g_mainFont = &mainFont;
    g_app.propFont = &propFont;
    static ResourceManager resources(SCRIVLET_SOURCE_DIR "/data");
    g_resourceManager = &resources;
    static InputManager input;
    g_inputManager = &input;
    static PrefsManager prefs;
    g_app.prefsManager = &prefs;
    static LanguageRegistry languages = LoadSyntaxLanguages(SCRIVLET_SOURCE_DIR "/data", &prefs);
    g_app.languageRegistry = &languages;
    static LanguageEnvironment environment;
    SetDocumentEnvironment(&environment);
    GetSurface().Resize(1920, 1080);

    DocView view(nullptr);
    const double loadStart = Seconds();
    if (!LoadTestFile(view.GetDocument(), "bench_docview", argv[1]))
        return 1;
    const double loadSeconds = Seconds() - loadStart;
    if (!view.GetDocument().SetLanguage("C"))
        return 1;
    view.SetRect(0, 0, 1920, 1080);
    Gui().SetFocus(&view);
    const int lineCount = view.GetDocument().LineCount();
    const int pageLines = 1080 / view.LineHeight();

    // Places spread evenly over the file, the first and last pages and line 3,000,000 among them.
    std::vector<int> firstLines;
    for (int i = 0; i < kPlaces; ++i)
        firstLines.push_back(
            static_cast<int>(static_cast<long long>(lineCount - pageLines) * i / (kPlaces - 1)));
    if (lineCount >= 3000000)
        firstLines.push_back(3000000 - 1);

    std::vector<double> medians;
    std::vector<double> all;
    double worstMedian = 0;
    int worstLine = 0;
    for (const int line : firstLines) {
        const double offset = static_cast<double>(line) * view.LineHeight();
        view.SetOffsets(0, offset);
        view.SetTargets(0, offset);
        view.GetDocument().Cursor().y = std::min(line + 5, lineCount - 1);
        view.Advance();
        std::vector<double> times;
        for (int i = 0; i < kRendersPerPlace; ++i)
            times.push_back(RenderOnce(view));
        all.insert(all.end(), times.begin(), times.end());
        const double median = Median(times);
        medians.push_back(median);
        if (median > worstMedian) {
            worstMedian = median;
            worstLine = line;
        }
    }
    const double lineThreeMillion =
        lineCount >= 3000000 ? medians.back() : -1.0; // pushed last when present
    std::printf("file: %s, %d lines, loaded in %.2f s; view 1920x1080, %d lines of %dx%d px, C\n",
                argv[1], lineCount, loadSeconds, pageLines, view.CharWidth(), view.LineHeight());
    std::printf("render at %zu places x %d: median %.3f ms (limit %.1f), worst place %.3f ms at "
                "line %d (limit %.1f), slowest single render %.3f ms\n",
                firstLines.size(), kRendersPerPlace, Median(all), kMedianLimitMs, worstMedian,
                worstLine + 1, kWorstLimitMs, *std::max_element(all.begin(), all.end()));
    if (lineThreeMillion >= 0)
        std::printf("render with line 3,000,000 at the top: %.3f ms\n", lineThreeMillion);
    const bool met = Median(all) <= kMedianLimitMs && worstMedian <= kWorstLimitMs;
    std::printf("goal %s\n", met ? "met" : "NOT met");
    return 0;
}
