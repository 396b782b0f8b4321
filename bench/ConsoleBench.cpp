// The Python console of the editor's layout: one typed statement prints 100,000 lines, which
// reach the console as "InsertLine" commands through the router and the GUI manager's tree (and
// are recorded by the command history, as in the editor). Measured from Return (the loop's line
// and the empty line that ends it) to the first frame that shows the last line; then frames while
// the output scrolls. With "wide", each line also holds CJK, an emoji and accented letters, drawn
// character by character in their cells (plain ASCII lines are drawn in runs).
//     bench_console [wide]
// prints "statement_ms=<t> lines=<n> frame_median_ms=<t> frame_max_ms=<t>".
#include "auxiliary/PythonWindow.h"
#include "bench/BenchSupport.h"
#include "bench/ViewBenchSetup.h"
#include "core/CommandSender.h"
#include "gui/ContainerTabbed.h"
#include "gui/ContainerVert.h"
#include "gui/GuiManager.h"
#include "scripting/PythonInterface.h"
#include "views/CommandHistory.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr int kLines = 100000;

class BenchEnvironment : public DocumentEnvironment {};

void Frame(GuiManager& gui) {
    gui.Advance();
    gui.Render();
}

} // namespace

int main(int argc, char** argv) {
    const bool wide = argc > 1 && std::string_view(argv[1]) == "wide";
    BenchEnvironment environment;
    if (!SetUpViewBench(environment)) {
        std::fprintf(stderr, "the pinned fonts did not load\n");
        return 1;
    }
    char folder[] = "/tmp/scrivlet-console-XXXXXX";
    if (!mkdtemp(folder))
        return 1;

    GuiManager gui;
    gui.Install();
    gui.ComputeColours(g_app.prefsManager);
    ContainerVert root("MainContainer", &gui, 0);
    ContainerTabbed output("OutputWindow", &root, 0);
    PythonWindow console(&output);
    CommandHistory history(&output);
    root.AddChild(&output);
    output.AddTab(&console, "Python");
    output.AddTab(&history, "Commands");
    gui.SetRoot(&root);
    gui.SetRect(0, 0, 1920, 1080);
    gui.SetFocus(&console);

    std::unique_ptr<PythonInterface> python =
        StartPythonInterface(SCRIVLET_SOURCE_DIR "/data", folder, {}, false);
    if (!python->IsReady())
        return 1;
    console.SetInterpreter(python.get());
    Frame(gui);

    // Typed in ASCII; the wide line is written with escapes.
    const std::string wideText = " \\u4e2d\\u6587 \\U0001F600 caf\\xe9 \\u0436";
    const std::string statement = "for i in range(" + std::to_string(kLines) + "): print(" +
                                  (wide ? "str(i) + '" + wideText + "'" : std::string("i")) + ")";
    for (const char c : statement)
        console.ReceiveCommand("bench", "insert_text", std::string(1, c));
    g_frameTime = 0.016;
    const BenchClock::time_point start = BenchClock::now();
    // The loop is a block: the empty line after it runs it.
    console.ReceiveCommand("EditBox", "EditBoxReturn", std::nullopt);
    console.ReceiveCommand("EditBox", "EditBoxReturn", std::nullopt);
    Frame(gui);
    const double statementMs = MillisecondsSince(start);

    // The last printed number is the line above the prompt's empty line.
    const std::string last =
        std::to_string(kLines - 1) +
        (wide ? " \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 caf\xC3\xA9 \xD0\xB6" : "");
    const bool shown = console.LineCount() > 3 && console.Line(console.LineCount() - 3) == last;

    // Frames while the whole output is paged up from the bottom, as a user scrolling back does.
    std::vector<double> frames;
    for (int frame = 0; frame < 300; ++frame) {
        console.ReceiveCommand("bench", frame % 2 ? "PageUp" : "VScroll", "-400");
        const BenchClock::time_point begin = BenchClock::now();
        Frame(gui);
        frames.push_back(MillisecondsSince(begin));
    }
    std::printf("statement_ms=%.1f lines=%d frame_median_ms=%.3f frame_max_ms=%.3f\n", statementMs,
                console.LineCount(), Median(frames),
                *std::max_element(frames.begin(), frames.end()));
    std::filesystem::remove_all(folder);
    return shown ? 0 : 1;
}
