// doc_roundtrip IN OUT: loads IN as a document and writes it to OUT, then prints one line with
// the line and byte counts, the load and save times and the process's peak resident size.
#include "bench/BenchSupport.h"
#include "document/Document.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: doc_roundtrip IN OUT\n");
        return 2;
    }
    Document document;
    const double loadStart = Seconds();
    if (!LoadTestFile(document, "doc_roundtrip", argv[1]))
        return 1;
    const double loaded = Seconds();
    if (!document.WriteFile(argv[2])) {
        std::fprintf(stderr, "doc_roundtrip: cannot write %s\n", argv[2]);
        return 1;
    }
    const double saved = Seconds();
    std::printf("lines=%d bytes=%lld load_s=%.3f save_s=%.3f peak_rss_kb=%ld\n",
                document.LineCount(), static_cast<long long>(document.GetFileSize()),
                loaded - loadStart, saved - loaded, PeakRssKb());
    return 0;
}
