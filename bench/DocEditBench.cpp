// doc_edit_bench FILE: loads FILE as a document and times, in its middle, a line break and its
// undo, a run of typed characters, a search for text it does not hold, and a paste of a tenth of
// the file (100 MB at most) with its undo. Prints one line.
#include "bench/BenchSupport.h"
#include "document/Document.h"

#include <algorithm>
#include <cstdio>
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

    // A paste of 100 MB of the file's own text (a tenth of it at most) in the middle, then its
    // undo: one group, as the editing commands make it.
    std::string pasted;
    const size_t pasteBytes = std::min<size_t>(100000000, static_cast<size_t>(bytes / 10));
    for (int y = 0; y < document.LineCount() && pasted.size() < pasteBytes; ++y) {
        pasted.append(document.GetLine(y));
        pasted += '\n';
    }
    document.StartUndoGroup();
    start = Seconds();
    document.InsertBlock(0, middle, pasted);
    const double paste = Seconds() - start;
    document.EndUndoGroup();
    start = Seconds();
    document.Undo();
    const double pasteUndo = Seconds() - start;

    std::printf("lines=%d break_median_ms=%.4f break_max_ms=%.4f undo_median_ms=%.4f "
                "undo_max_ms=%.4f typed_us_per_char=%.4f absent_literal_gb_s=%.2f "
                "absent_regex_gb_s=%.2f paste_mb=%.1f paste_s=%.3f paste_undo_s=%.3f found=%d\n",
                document.LineCount(), Median(breaks) * 1e3,
                *std::max_element(breaks.begin(), breaks.end()) * 1e3, Median(undos) * 1e3,
                *std::max_element(undos.begin(), undos.end()) * 1e3, typed * 1e6,
                bytes / search / 1e9, bytes / regexSearch / 1e9,
                static_cast<double>(pasted.size()) / 1e6, paste, pasteUndo, found + foundRegex);
    return 0;
}
