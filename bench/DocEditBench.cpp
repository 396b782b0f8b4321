// doc_edit_bench FILE: loads FILE as a document and times, in its middle, a line break and its
// undo, a run of typed characters, a search for text it does not hold, and a paste of
// 100 MB of the file's own text (taken again from its start when it holds less) with its Undo and
// Redo (wall and processor time). Prints one line.
#include "bench/BenchSupport.h"
#include "document/Document.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: doc_edit_bench FILE\n");
        return 2;
    }
    Document document;
    if (!LoadTestFile(document, "doc_edit_bench", argv[1]))
        return 1;
    const int middle = document.LineCount() / 2;
    const double bytes = static_cast<double>(document.GetFileSize());

    // A line break in the middle of a line and its undo, on 21 lines around the middle.
    std::vector<double> breaks;
    std::vector<double> undos;
    for (int i = 0; i < 21; ++i) {
        const int y = middle + i * 997;
        const int x = document.LineLength(y) / 2;
        double start = Seconds();
        document.Insert(x, y, '\n');
        breaks.push_back(Seconds() - start);
        start = Seconds();
        document.Undo();
        undos.push_back(Seconds() - start);
    }

    // 1000 characters typed one after the other in the middle line.
    const int typedLine = middle + 5;
    const int typedColumn = document.LineLength(typedLine) / 2;
    double start = Seconds();
    for (int i = 0; i < 1000; ++i)
        document.Insert(typedColumn + i, typedLine, static_cast<char>('a' + i % 26));
    const double typed = (Seconds() - start) / 1000;

    // A literal that is nowhere in the file, from the first line to the last.
    auto absent = RegexPattern::Compile("qzx_not_in_this_file", false);
    MatchVector vector{};
    int foundLine = -1;
    start = Seconds();
    const int found = document.FindInDocument(*absent, 0, 0, false, false, vector, &foundLine);
    const double search = Seconds() - start;
    // The same without the plain-text shortcut: a pattern the regex engine runs on every line.
    auto regex = RegexPattern::Compile("qzx_not_[i]n_this_file", false);
    start = Seconds();
    const int foundRegex = document.FindInDocument(*regex, 0, 0, false, false, vector, &foundLine);
    const double regexSearch = Seconds() - start;

    // A paste of 100 MB of the file's own text in the middle, then its
    // Undo and Redo: one group, as the editing commands make it. The Undo must give back the
    // lines around the paste as they were.
    std::string pasted;
    constexpr size_t kPasteBytes = 100000000;
    for (int y = 0; pasted.size() < kPasteBytes; y = (y + 1) % document.LineCount()) {
        pasted.append(document.GetLine(y));
        pasted += '\n';
    }
    const auto around = [&] {
        size_t hash = static_cast<size_t>(document.LineCount());
        for (int y = std::max(0, middle - 3); y < std::min(document.LineCount(), middle + 3); ++y)
            hash = hash * 31 + std::hash<std::string_view>{}(document.GetLine(y));
        return hash;
    };
    const size_t before = around();
    // Wall and processor seconds of one step.
    const auto timed = [](const auto& step, double& cpu) {
        const double wallStart = Seconds();
        const CpuTime cpuStart = CpuSeconds();
        step();
        cpu = (CpuSeconds() - cpuStart).Total();
        return Seconds() - wallStart;
    };
    double pasteCpu = 0;
    double pasteUndoCpu = 0;
    double pasteRedoCpu = 0;
    document.StartUndoGroup();
    const double paste = timed([&] { document.InsertBlock(0, middle, pasted); }, pasteCpu);
    document.EndUndoGroup();
    const double pasteUndo = timed([&] { document.Undo(); }, pasteUndoCpu);
    const bool restored = around() == before;
    const double pasteRedo = timed([&] { document.Redo(); }, pasteRedoCpu);

    std::printf("lines=%d break_median_ms=%.4f break_max_ms=%.4f undo_median_ms=%.4f "
                "undo_max_ms=%.4f typed_us_per_char=%.4f absent_literal_gb_s=%.2f "
                "absent_regex_gb_s=%.2f paste_mb=%.1f paste_s=%.3f paste_cpu_s=%.3f "
                "paste_undo_s=%.3f paste_undo_cpu_s=%.3f paste_redo_s=%.3f paste_redo_cpu_s=%.3f "
                "paste_undo_restores=%d found=%d\n",
                document.LineCount(), Median(breaks) * 1e3,
                *std::max_element(breaks.begin(), breaks.end()) * 1e3, Median(undos) * 1e3,
                *std::max_element(undos.begin(), undos.end()) * 1e3, typed * 1e6,
                bytes / search / 1e9, bytes / regexSearch / 1e9,
                static_cast<double>(pasted.size()) / 1e6, paste, pasteCpu, pasteUndo, pasteUndoCpu,
                pasteRedo, pasteRedoCpu, restored ? 1 : 0, found + foundRegex);
    return 0;
}
