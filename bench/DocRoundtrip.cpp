// doc_roundtrip IN OUT: loads IN as a document and writes it to OUT, then prints one line with
// the line and byte counts, the load and save times (and the part of the save spent waiting for
// the disk to hold the file), the processor time of each (all threads) and the process's peak
// resident size. A large file loaded from a snapshot is copied into the editor's memory in the
// background after the load: the file is written once right after the load, while that copy goes
// on (save_at_once_s), and then, as it is timed, once the text is all the editor's own.
#include "bench/BenchSupport.h"
#include "core/FileOperations.h"
#include "document/Document.h"

#include <cstdio>

namespace {

// Adds up the time the save spends in fsync.
class TimedSync : public FileOperations {
public:
    int Sync(int fd) override {
        const double start = Seconds();
        const int result = FileOperations::Sync(fd);
        seconds += Seconds() - start;
        return result;
    }
    double seconds = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: doc_roundtrip IN OUT\n");
        return 2;
    }
    Document document;
    const double loadStart = Seconds();
    const CpuTime loadCpuStart = CpuSeconds();
    if (!LoadTestFile(document, "doc_roundtrip", argv[1]))
        return 1;
    const double loaded = Seconds();
    const CpuTime loadedCpu = CpuSeconds();
    if (!document.WriteFile(argv[2])) {
        std::fprintf(stderr, "doc_roundtrip: cannot write %s\n", argv[2]);
        return 1;
    }
    const double saveAtOnce = Seconds() - loaded;
    WaitForOwnText();
    const double ownText = Seconds();
    const CpuTime ownTextCpu = CpuSeconds();
    TimedSync sync;
    SetFileOperations(&sync);
    if (!document.WriteFile(argv[2])) {
        std::fprintf(stderr, "doc_roundtrip: cannot write %s\n", argv[2]);
        return 1;
    }
    const double saved = Seconds();
    const CpuTime savedCpu = CpuSeconds();
    SetFileOperations(nullptr);
    const CpuTime loadCpu = loadedCpu - loadCpuStart;
    const CpuTime saveCpu = savedCpu - ownTextCpu;
    std::printf("lines=%d bytes=%lld load_s=%.3f save_at_once_s=%.3f own_text_s=%.3f save_s=%.3f "
                "sync_s=%.3f load_cpu_s=%.3f load_user_s=%.3f load_sys_s=%.3f save_cpu_s=%.3f "
                "save_user_s=%.3f save_sys_s=%.3f peak_rss_kb=%ld\n",
                document.LineCount(), static_cast<long long>(document.GetFileSize()),
                loaded - loadStart, saveAtOnce, ownText - loadStart, saved - ownText, sync.seconds,
                loadCpu.Total(), loadCpu.user,
                loadCpu.system, saveCpu.Total(), saveCpu.user, saveCpu.system, PeakRssKb());
    return 0;
}
