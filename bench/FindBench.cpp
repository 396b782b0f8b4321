// find_bench FILE [MARK]: loads FILE as a document and runs the find bar's searches over it: find
// next from the first line of a text the file does not hold (a literal with and without match
// case, a case-blind regular expression), and replace all of MARK (each occurrence, matched with
// match case) followed by one Undo, which must give the file back byte for byte. Prints one line
// per figure beside its goal.
#include "bench/BenchSupport.h"
#include "document/Document.h"
#include "document/DocumentSelection.h"
#include "search/DocumentFinder.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// FNV-1a over the lines and their breaks: the same text gives the same number.
uint64_t TextHash(const Document& document) {
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < document.LineCount(); ++y) {
        for (const char c : document.GetLine(y))
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        hash = (hash ^ '\n') * 1099511628211ull;
    }
    return hash;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: find_bench FILE [MARK]\n");
        return 2;
    }
    Document document;
    if (!LoadTestFile(document, "find_bench", argv[1]))
        return 1;
    const double megabytes = static_cast<double>(document.GetFileSize()) / 1e6;
    std::string message;
    DocumentFinder finder([&message](std::string_view text, bool) { message = text; });

    const auto findAbsent = [&](const char* label, const char* text, SearchOptions options,
                                double goalMbPerSecond) {
        std::vector<double> runs;
        int found = 0;
        for (int run = 0; run < 3; ++run) {
            DocumentSelection(document).SetCursor(0, 0, false);
            const double start = Seconds();
            found += finder.FindNext(document, text, options, false);
            runs.push_back(Seconds() - start);
        }
        const double rate = megabytes / Median(runs);
        std::printf("find next, %-36s %8.0f MB/s  (goal >= %.0f MB/s)%s\n", label, rate,
                    goalMbPerSecond, found != 0 ? "  FOUND?" : "");
    };
    SearchOptions literal;
    literal.matchCase = true;
    findAbsent("absent literal, match case:", "qzx_not_in_this_file", literal, 1000);
    findAbsent("absent literal, case-blind:", "qzx_not_in_this_file", SearchOptions{}, 1000);
    SearchOptions regex;
    regex.regex = true;
    findAbsent("absent regex, case-blind:", "qzx_[0-9]+_not_here", regex, 300);

    if (argc == 3) {
        const uint64_t before = TextHash(document);
        double start = Seconds();
        const int count = finder.ReplaceAll(document, argv[2], "REPLACED_MARK", literal);
        const double replaceSeconds = Seconds() - start;
        start = Seconds();
        const bool undone = document.Undo();
        const double undoSeconds = Seconds() - start;
        const bool same = undone && TextHash(document) == before;
        std::printf("replace all, %d matches of a literal: %8.3f s  (goal <= 1 s)  \"%s\"\n", count,
                    replaceSeconds, message.c_str());
        std::printf("one Undo of it:                       %8.3f s  (goal <= 1 s)  %s\n",
                    undoSeconds, same ? "text restored byte for byte" : "TEXT DIFFERS");
        if (!same)
            return 1;
    }
    std::printf("file: %.1f MB, %d lines, peak RSS %ld KB\n", megabytes, document.LineCount(),
                PeakRssKb());
    return 0;
}
