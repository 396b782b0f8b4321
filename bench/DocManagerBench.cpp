// The document manager with 1,000 small files: reopening them all from opened_files.prj as
// start-up does, switching documents (the manager's frame with the newly current view laid out,
// advanced and drawn), and drawing the list of 1,000 entries. Prints each figure beside its limit.
// Usage: bench_docmanager [FOLDER] (the files go to a new folder under FOLDER, default /tmp)
#include "bench/BenchSupport.h"
#include "bench/ViewBenchSetup.h"
#include "core/Application.h"
#include "core/PrefsManager.h"
#include "document/DocumentEnvironment.h"
#include "gui/ContainerVert.h"
#include "gui/GuiServices.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/ResourceManager.h"
#include "platform/Surface.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/LanguageRegistry.h"
#include "views/DocView.h"
#include "views/DocViewManager.h"
#include "views/OpenedFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kFiles = 1000;
constexpr double kOpenLimitSeconds = 1.0;
constexpr double kSwitchLimitMs = 1000.0 / 60.0;
constexpr double kListLimitMs = 0.5;

// Languages from the shipped syntax files; the modification times a watcher would hold in memory
// (read from the disk once, when a file loads).
class LanguageEnvironment : public DocumentEnvironment {
public:
    int64_t GetModTime(const std::string& path) override {
        return m_times[path] = DocumentEnvironment::GetModTime(path);
    }
    int64_t GetWatchedModTime(const std::string& path) override {
        const auto found = m_times.find(path);
        return found == m_times.end() ? 0 : found->second;
    }
    bool LanguageExists(std::string_view name) override {
        return g_app.languageRegistry->FindLanguageByName(name) != nullptr;
    }
    std::string LanguageForFile(const std::string& path) override {
        const HighlighterLanguage* language = g_app.languageRegistry->FindLanguageForFilename(path);
        return language ? language->GetName() : std::string();
    }

private:
    std::unordered_map<std::string, int64_t> m_times;
};

// A small C file of about 40 lines.
std::string SmallFile(int n) {
    std::string text = "/* file " + std::to_string(n) + " */\n#include <stdio.h>\n\n";
    for (int i = 0; i < 12; ++i)
        text += "static int value" + std::to_string(i) + " = " + std::to_string(i * n) +
                ";\nint get" + std::to_string(i) + "(void) { return value" + std::to_string(i) +
                "; }\n\n";
    return text;
}

// The value 95 % of the runs stay below; the worst alone counts the machine's other work.
double Percentile95(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() * 95 / 100];
}

} // namespace

int main(int argc, char** argv) {
    static LanguageEnvironment environment;
    if (!SetUpViewBench(environment))
        return 1;

    std::string pattern = std::string(argc > 1 ? argv[1] : "/tmp") + "/bench-docmanager-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return 1;
    const std::string root = pattern;
    std::vector<OpenedFile> files;
    for (int i = 0; i < kFiles; ++i) {
        // Ten folders of a hundred files, so the list has folder rows too.
        const std::string folder = root + "/folder" + std::to_string(i % 10);
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/file" + std::to_string(i) + ".c";
        std::ofstream(path, std::ios::binary) << SmallFile(i);
        files.push_back({path, 20});
    }
    const std::string prj = root + "/opened_files.prj";
    WriteOpenedFiles(prj, files);

    ContainerVert container("DocContainerInner", nullptr, 1700);
    container.SetRect(210, 0, 1700, 1080);
    auto manager = std::make_unique<DocViewManager>(nullptr, &container);
    manager->SetRect(0, 0, 200, 1080);

    const double openStart = Seconds();
    manager->ReopenOpenedFiles(prj);
    const double openSeconds = Seconds() - openStart;

    std::vector<double> switches;
    for (int i = 0; i < 300; ++i) {
        const BenchClock::time_point start = BenchClock::now();
        manager->ReceiveCommand("bench", i % 2 ? "CursorDown" : "PrevDoc", std::nullopt);
        g_inputManager->Advance();
        manager->Advance();
        container.Advance();
        container.Render();
        manager->Render();
        switches.push_back(MillisecondsSince(start));
    }

    std::vector<double> lists;
    for (int i = 0; i < 500; ++i) {
        manager->ReceiveCommand("bench", "VScroll", std::to_string(i % 2 ? 1000 : -1000));
        manager->Advance();
        const BenchClock::time_point start = BenchClock::now();
        manager->Render();
        lists.push_back(MillisecondsSince(start));
    }

    std::printf("documents open: %d (rows in the list: %zu)\n", manager->DocumentCount(),
                manager->Rows().size());
    std::printf("reopen %d small files at start: %.3f s (limit %.1f s)\n", kFiles, openSeconds,
                kOpenLimitSeconds);
    std::printf("switch documents (one frame): median %.3f ms, 95%% %.3f ms, worst %.3f ms (limit "
                "%.1f ms, one frame at 60 Hz)\n",
                Median(switches), Percentile95(switches),
                *std::max_element(switches.begin(), switches.end()), kSwitchLimitMs);
    std::printf("list of %d entries drawn: median %.4f ms, 95%% %.4f ms, worst %.4f ms (limit %.1f "
                "ms)\n",
                kFiles, Median(lists), Percentile95(lists),
                *std::max_element(lists.begin(), lists.end()), kListLimitMs);
    std::printf("peak memory: %ld KiB\n", PeakRssKb());
    manager.reset();
    std::filesystem::remove_all(root);
    return 0;
}
