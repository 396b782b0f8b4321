// doc_roundtrip IN OUT: loads IN as a document and writes it to OUT, then prints one line with
// the line and byte counts, the load and save times (and the part of the save spent waiting for
// the disk to hold the file), the processor time of each (all threads) and the process's peak
// resident size. A large file loaded from a snapshot is copied into the editor's memory in the
// background after the load: the file is written once right after the load, while that copy goes
// on (save_at_once_s, to OUT.at-once, which is then put on the disk and removed, untimed), and
// then, timed as the save, once the text is all the editor's own.
#include "bench/BenchSupport.h"
#include "core/FileOperations.h"
#include "document/Document.h"

#include <cstdio>
#include <string>
#include <unistd.h>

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
    const std::string atOnce = std::string(argv[2]) + ".at-once";
    if (!document.WriteFile(atOnce)) {
        std::fprintf(stderr, "doc_roundtrip: cannot write %s\n", atOnce.c_str());
        return 1;
    }
    const double saveAtOnce = Seconds() - loaded;
    WaitForOwnText();
    const double ownText = Seconds();
    // The timed save finds the disk as the first one did: nothing of another save left to write.
    ::sync();
    unlink(atOnce.c_str());
    const double saveStart = Seconds();
    const CpuTime saveCpuStart = CpuSeconds();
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
    const CpuTime saveCpu = savedCpu - saveCpuStart;
    std::printf("lines=%d bytes=%lld load_s=%.3f save_at_once_s=%.3f own_text_s=%.3f save_s=%.3f "
                "sync_s=%.3f load_cpu_s=%.3f load_user_s=%.3f load_sys_s=%.3f save_cpu_s=%.3f "
                "save_user_s=%.3f save_sys_s=%.3f peak_rss_kb=%ld\n",
                document.LineCount(), static_cast<long long>(document.GetFileSize()),
                loaded - loadStart, saveAtOnce, ownText - loadStart, saved - saveStart, sync.seconds,
                loadCpu.Total(), loadCpu.user,
                loadCpu.system, saveCpu.Total(), saveCpu.user, saveCpu.system, PeakRssKb());
    return 0;
}
