// find_bench FILE [MARK [GOAL_SECONDS]]: loads FILE as a document and runs the find bar's searches
// over it: find next from the first line of a text the file does not hold (a literal with and
// without match case, a case-blind regular expression; forwards, and the case-blind literal
// backwards too), and replace all of MARK (each occurrence, matched with match case) followed by
// one Undo, which must give the file back byte for byte, and one Redo. Prints one line per figure
// beside its goal (the goal of find next is given by FIND_BENCH_GOAL_MBS, 1000 MB/s unless set;
// 1 s for replace all and its Undo unless GOAL_SECONDS says otherwise) with the load average.
#include "bench/BenchSupport.h"
#include "document/Document.h"
#include "document/DocumentSelection.h"
#include "search/DocumentFinder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Seconds of processor time this process has used: on a busy machine it says more than the wall
// clock, which counts the time other processes had the processor too.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Wall and processor seconds since a start.
struct Timer {
    double wall = Seconds();
    double cpu = CpuSeconds();
    double Wall() const { return Seconds() - wall; }
    double Cpu() const { return CpuSeconds() - cpu; }
};

// The load average over the last minute, as uptime shows it: how busy the machine was.
std::string LoadAverage() {
    double load[1] = {};
    if (getloadavg(load, 1) != 1)
        return "?";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", load[0]);
    return text;
}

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
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: find_bench FILE [MARK [GOAL_SECONDS]]\n");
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
        std::vector<double> walls;
        std::vector<double> cpus;
        int found = 0;
        for (int run = 0; run < 3; ++run) {
            DocumentSelection(document).SetCursor(0, 0, false);
            const Timer timer;
            found += finder.FindNext(document, text, options, false);
            walls.push_back(timer.Wall());
            cpus.push_back(timer.Cpu());
        }
        std::printf("find next, %-42s %6.0f MB/s wall, %6.0f MB/s cpu  (goal >= %.0f MB/s)  "
                    "load %s%s\n",
                    label, megabytes / Median(walls), megabytes / Median(cpus), goalMbPerSecond,
                    LoadAverage().c_str(), found != 0 ? "  FOUND?" : "");
    };
    const char* goalSetting = std::getenv("FIND_BENCH_GOAL_MBS");
    const double literalGoal = goalSetting != nullptr ? std::atof(goalSetting) : 1000;
    SearchOptions literal;
    literal.matchCase = true;
    findAbsent("absent literal, match case:", "qzx_not_in_this_file", literal, literalGoal);
    findAbsent("absent literal, case-blind:", "qzx_not_in_this_file", SearchOptions{},
               literalGoal);
    SearchOptions backwards;
    backwards.backwards = true;
    findAbsent("absent literal, case-blind, backwards:", "qzx_not_in_this_file", backwards,
               literalGoal);
    SearchOptions regex;
    regex.regex = true;
    findAbsent("absent regex, case-blind:", "qzx_[0-9]+_not_here", regex, 300);
    SearchOptions anchored = regex;
    findAbsent("absent regex with an anchor, case-blind:", "^qzx_[0-9]+_not_here", anchored, 300);

    if (argc >= 3) {
        const double goal = argc == 4 ? std::atof(argv[3]) : 1.0;
        const uint64_t before = TextHash(document);
        // The matches alone, found one after the other as replace all finds them.
        const auto pattern = CompileSearchPattern(argv[2], literal, nullptr);
        MatchVector vector{};
        int line = 0;
        int x = 0;
        int y = 0;
        int matches = 0;
        const Timer finding;
        while (document.FindInDocument(*pattern, x, y, false, false, vector, &line) > 0) {
            ++matches;
            x = vector[1];
            y = line;
        }
        std::printf("the %d matches found one by one:  %6.3f s wall, %6.3f s cpu\n", matches,
                    finding.Wall(), finding.Cpu());
        const Timer replacing;
        const int count = finder.ReplaceAll(document, argv[2], "REPLACED_MARK", literal);
        const double replaceWall = replacing.Wall();
        const double replaceCpu = replacing.Cpu();
        const uint64_t replaced = TextHash(document);
        std::printf("replace all of %d matches:        %6.3f s wall, %6.3f s cpu  (goal <= %g s)  "
                    "\"%s\"\n",
                    count, replaceWall, replaceCpu, goal, message.c_str());
        const Timer undoing;
        const bool undone = document.Undo();
        const double undoWall = undoing.Wall();
        const double undoCpu = undoing.Cpu();
        const bool same = undone && TextHash(document) == before;
        std::printf(
            "one Undo of it:                        %6.3f s wall, %6.3f s cpu  (goal <= %g s)  "
            "%s\n",
            undoWall, undoCpu, goal, same ? "text restored byte for byte" : "TEXT DIFFERS");
        const Timer redoing;
        const bool redone = document.Redo();
        const double redoWall = redoing.Wall();
        const double redoCpu = redoing.Cpu();
        const bool again = redone && TextHash(document) == replaced;
        std::printf("one Redo of it:                        %6.3f s wall, %6.3f s cpu  %s\n",
                    redoWall, redoCpu, again ? "text replaced again" : "TEXT DIFFERS");
        if (!same || !again)
            return 1;
    }
    std::printf("file: %.1f MB, %d lines, peak RSS %ld KB\n", megabytes, document.LineCount(),
                PeakRssKb());
    return 0;
}
