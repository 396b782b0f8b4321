// Times syntax colouring on a large C file: one frame of a view far down the file (the look-back
// over the 2000 lines above it plus the visible lines), and the whole file line by line.
//
//     bench_syntax <c-syntax-file> <large-c-file> [first-visible-line]
#include "bench/BenchSupport.h"
#include "syntax/LineHighlighter.h"
#include "syntax/SyntaxFileLoader.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kVisibleLines = 60;
constexpr int kTabSize = 4;
constexpr int kFrames = 300;

// CPU time of this thread: unlike the wall clock it does not count the time other processes
// had the core, which on a busy machine makes the worst wall-clock frames meaningless.
double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The file's bytes and where each line starts, as a document keeps them.
struct LinedText {
    std::string bytes;
    std::vector<size_t> starts;

    int Count() const { return static_cast<int>(starts.size()); }
    std::string_view Line(int i) const {
        const size_t start = starts[static_cast<size_t>(i)];
        size_t end = i + 1 < Count() ? starts[static_cast<size_t>(i) + 1] - 1 : bytes.size();
        if (end > start && bytes[end - 1] == '\r')
            --end;
        return std::string_view(bytes).substr(start, end - start);
    }
};

bool ReadLinedText(const char* path, LinedText& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    text.starts.push_back(0);
    for (size_t i = 0; i < text.bytes.size(); ++i) {
        if (text.bytes[i] == '\n' && i + 1 < text.bytes.size())
            text.starts.push_back(i + 1);
    }
    return true;
}

// What the view does before colouring a line: tabs become spaces up to the next tab stop.
void ExpandTabs(std::string_view line, std::string& out) {
    out.clear();
    for (const char c : line) {
        if (c == '\t')
            out.append(static_cast<size_t>(kTabSize - static_cast<int>(out.size()) % kTabSize),
                       ' ');
        else
            out += c;
    }
}

// One frame of a view: the start state from the lines above, then the visible lines.
size_t ColourFrame(const LineHighlighter& highlighter, const LinedText& text, int first,
                   std::string& expanded, std::vector<ColourRun>& runs) {
    const LineFetcher fetch = [&](int i) { return text.Line(i); };
    HighlightState state = highlighter.GetStartState(first, fetch);
    size_t runCount = 0;
    for (int i = first; i < std::min(text.Count(), first + kVisibleLines); ++i) {
        ExpandTabs(text.Line(i), expanded);
        highlighter.ColourLine(expanded, state, runs);
        runCount += runs.size();
    }
    return runCount;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <c-syntax-file> <large-c-file> [first-line]\n", argv[0]);
        return 2;
    }
    const auto language = SyntaxFileLoader::LoadFile(argv[1]);
    LinedText text;
    if (!language || !ReadLinedText(argv[2], text)) {
        std::fprintf(stderr, "cannot read the syntax file or the text\n");
        return 1;
    }
    const int first = argc > 3 ? std::atoi(argv[3]) : 3000000;
    if (first + kVisibleLines > text.Count()) {
        std::fprintf(stderr, "the text has only %d lines\n", text.Count());
        return 1;
    }
    const LineHighlighter highlighter(language.get());
    std::string expanded;
    std::vector<ColourRun> runs;

    std::vector<double> frames;
    std::vector<double> cpuFrames;
    size_t checksum = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        const BenchClock::time_point start = BenchClock::now();
        const double cpuStart = ThreadCpuMilliseconds();
        checksum += ColourFrame(highlighter, text, first, expanded, runs);
        cpuFrames.push_back(ThreadCpuMilliseconds() - cpuStart);
        frames.push_back(MillisecondsSince(start));
    }
    std::sort(frames.begin(), frames.end());
    std::sort(cpuFrames.begin(), cpuFrames.end());

    std::vector<double> speeds;
    for (int pass = 0; pass < 3; ++pass) {
        const BenchClock::time_point start = BenchClock::now();
        HighlightState state;
        for (int i = 0; i < text.Count(); ++i) {
            highlighter.ColourLine(text.Line(i), state, runs);
            checksum += runs.size();
        }
        speeds.push_back(static_cast<double>(text.bytes.size()) / 1e6 /
                         (MillisecondsSince(start) / 1000.0));
    }
    std::sort(speeds.begin(), speeds.end());

    std::printf("file: %.1f MB, %d lines; view at line %d, %d lines, look-back %d lines "
                "(checksum %zu)\n",
                static_cast<double>(text.bytes.size()) / 1e6, text.Count(), first, kVisibleLines,
                LineHighlighter::kLookBackLines, checksum);
    std::printf(
        "view frame (look-back + %d lines): median %.3f ms, worst of %d %.3f ms wall clock; "
        "worst %.3f ms CPU time   goal: at most 2 ms\n",
        kVisibleLines, frames[frames.size() / 2], kFrames, frames.back(), cpuFrames.back());
    std::printf("whole file line by line: %.0f MB/s (median of 3)   goal: at least 100 MB/s\n",
                speeds[1]);
    return 0;
}
