// Printing a source file: the document's "Print" command lays the lines out in pages, draws them
// as PDF and hands the job over (to the print server named by CUPS_SERVER and chosen without
// asking, or to the PDF file SCRIVLET_PRINT_TO_FILE names). Prints the median of several runs.
// Usage: bench_print FILE [RUNS]
#include "BenchSupport.h"

#include "auxiliary/Printer.h"
#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "document/DocumentServices.h"
#include "document/PrintService.h"

#include <cstdlib>
#include <string>

namespace {

// Keeps the status bar's last words, to tell a sent job from a failed one.
class LastStatus : public DocumentServices {
public:
    std::string text;
    void ShowMessage(std::string_view message) override { text = message; }
    void ShowError(std::string_view message) override { text = message; }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_print FILE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    Document document;
    if (!LoadTestFile(document, "bench_print", argv[1]))
        return 1;
    LastStatus status;
    SetDocumentServices(&status);
    Printer printer;
    // Without zenity on PATH the default queue is taken; this keeps a machine's zenity out too.
    printer.SetChooser([](const std::vector<PrintDestination>& destinations, const std::string&) {
        if (destinations.empty() || !destinations.front().isDefault)
            return PrinterChoice{PrinterChoice::Kind::NoPrinter, {}, {}};
        return PrinterChoice{PrinterChoice::Kind::Printer, destinations.front().name, {}};
    });
    SetPrintService(&printer);

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const BenchClock::time_point start = BenchClock::now();
        DocumentCommands(document).ReceiveCommand("bench", "Print", CommandArgs(std::nullopt));
        times.push_back(MillisecondsSince(start));
        if (status.text != "Print job sent") {
            std::fprintf(stderr, "bench_print: %s\n", status.text.c_str());
            return 1;
        }
    }
    std::printf("lines=%d pages=%zu median_ms=%.1f best_ms=%.1f\n", document.LineCount(),
                printer.Layout()->Pages().size(), Median(times),
                *std::min_element(times.begin(), times.end()));
    SetPrintService(nullptr);
    SetDocumentServices(nullptr);
    return 0;
}
