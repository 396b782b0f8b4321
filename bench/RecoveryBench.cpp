// recovery_bench FILE FOLDER: loads FILE (about 100 MB) as a document, changes it, and times what
// a recovery snapshot costs: the main thread's part (the keeper's Poll that hands the document
// over), the time from the hand-over until the snapshot is on the disk, and typing while a
// snapshot is being written. Then the same for a document whose every chunk was changed (the
// whole text pasted into a new one), where nothing is shared with a loading block. Prints one
// line per document.
#include "bench/BenchSupport.h"
#include "document/Document.h"
#include "document/RecoveryFile.h"
#include "document/RecoveryKeeper.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Figures {
    double handOverMedianMs = 0;
    double handOverMaxMs = 0;
    double handOverCpuMaxMs = 0;
    double toDiskMedianS = 0;
    double typingIdleUs = 0;
    double typingDuringWriteUs = 0;
    bool readBack = false;
};

// This thread's processor time: on a busy machine the wall time of a short step also holds the
// time other processes had the processor.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Types `count` characters in the middle of the document; microseconds a character.
double TypeInMiddle(Document& document, int count, int line) {
    const int column = document.LineLength(line) / 2;
    const double start = Seconds();
    for (int i = 0; i < count; ++i)
        document.Insert(column + i, line, static_cast<char>('a' + i % 26));
    return (Seconds() - start) / count * 1e6;
}

// The document's text with line feeds between its lines.
std::string WholeText(const Document& document) {
    const LineStore lines = document.ShareLines();
    std::string text;
    for (int y = 0; y < lines.LineCount(); ++y) {
        if (y > 0)
            text += '\n';
        text += lines.Line(y);
    }
    return text;
}

Figures Measure(Document& document, const std::string& folder) {
    Figures figures;
    int made = 0;
    RecoveryKeeper keeper([&] { return folder + "/snapshot-" + std::to_string(++made); }, 2.0);
    const std::vector<const Document*> documents{&document};
    std::vector<double> handOvers;
    std::vector<double> cpu;
    std::vector<double> toDisk;
    std::vector<double> idle;
    std::vector<double> during;
    std::string handedText;
    const int middle = document.LineCount() / 2;
    for (int run = 0; run < 7; ++run) {
        // Typing while nothing is written, spread over the file as a user's edits would be.
        idle.push_back(TypeInMiddle(document, 200, middle + run * 1013));
        if (run == 6)
            handedText = WholeText(document);
        // The change is seen at time 0 and due at the delay: that Poll hands it over.
        keeper.Poll(documents, 0.0);
        const double cpuStart = ThreadCpuSeconds();
        const double start = Seconds();
        keeper.Poll(documents, keeper.Delay());
        const double handedOver = Seconds();
        handOvers.push_back((handedOver - start) * 1e3);
        cpu.push_back((ThreadCpuSeconds() - cpuStart) * 1e3);
        // Typing goes on while the writer thread writes.
        during.push_back(TypeInMiddle(document, 200, middle + run * 1013 + 7));
        keeper.Finish();
        toDisk.push_back(Seconds() - handedOver);
    }
    figures.handOverMedianMs = Median(handOvers);
    figures.handOverMaxMs = *std::max_element(handOvers.begin(), handOvers.end());
    figures.handOverCpuMaxMs = *std::max_element(cpu.begin(), cpu.end());
    figures.toDiskMedianS = Median(toDisk);
    figures.typingIdleUs = Median(idle);
    figures.typingDuringWriteUs = Median(during);
    // The last snapshot holds the text as it was handed over, not what was typed after.
    const auto back = RecoveryFile::Read(keeper.SnapshotOf(&document));
    figures.readBack = back.has_value() && back->text == handedText;
    return figures;
}

void Print(const char* what, const Figures& f) {
    std::printf("%s: hand_over_median_ms=%.3f hand_over_max_ms=%.3f hand_over_cpu_max_ms=%.3f "
                "to_disk_median_s=%.3f "
                "typing_idle_us_per_char=%.3f typing_during_write_us_per_char=%.3f "
                "snapshot_read_back=%s\n",
                what, f.handOverMedianMs, f.handOverMaxMs, f.handOverCpuMaxMs, f.toDiskMedianS,
                f.typingIdleUs, f.typingDuringWriteUs, f.readBack ? "same" : "DIFFERENT");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: recovery_bench FILE FOLDER\n");
        return 2;
    }
    bool same = true;
    {
        Document loaded;
        if (!LoadTestFile(loaded, "recovery_bench", argv[1]))
            return 1;
        const Figures figures = Measure(loaded, argv[2]);
        Print("loaded_then_edited", figures);
        same = same && figures.readBack;
    }
    {
        // The whole text pasted into a new document: every chunk is the document's own.
        std::string text;
        {
            Document loaded;
            if (!LoadTestFile(loaded, "recovery_bench", argv[1]))
                return 1;
            text = WholeText(loaded);
        }
        Document pasted;
        pasted.SetUntitledPath("*** Untitled ***/001");
        pasted.InsertBlock(0, 0, text);
        text = {};
        const Figures figures = Measure(pasted, argv[2]);
        Print("pasted_whole", figures);
        same = same && figures.readBack;
    }
    std::printf("peak_rss_kb=%ld\n", PeakRssKb());
    return same ? 0 : 1;
}
