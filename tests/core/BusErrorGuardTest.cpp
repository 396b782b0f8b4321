#include "core/BusErrorGuard.h"

#include "core/MappedFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kFileSize = 5 * 4096;

// Reads the byte at `offset` of a mapped file of five pages after the file was cut to `keep`
// bytes: a byte on a page that is gone cannot be read, one on a page that stayed can.
TEST(BusErrorGuardTest, AReadPastTheEndOfAShortenedFileFailsInsteadOfEndingTheProcess) {
    struct Row {
        size_t keep;
        size_t offset;
        bool readable;
    };
    const Row rows[] = {
        {kFileSize, kFileSize - 1, true}, // untouched
        {4096, 10, true},                 // the first page stays
        {4096, 3 * 4096, false},          // a page past the new end
        {0, 0, false},                    // nothing left
    };
    for (const Row& row : rows) {
        TempFolder folder;
        const std::string path = folder.Write("f.txt", std::string(kFileSize, 'x'));
        MappedFile file;
        ASSERT_TRUE(file.Open(path));
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(row.keep)), 0);
        char seen = 0;
        const bool read = BusErrorGuard::Run([&] { seen = file.Bytes()[row.offset]; });
        EXPECT_EQ(read, row.readable) << row.keep << " " << row.offset;
        EXPECT_EQ(seen, row.readable ? 'x' : 0) << row.keep << " " << row.offset;
    }
}

// Several threads fault at once, each many times, and each gets its own answers; guarded reads
// nest.
TEST(BusErrorGuardTest, ThreadsFaultAtOnceAndGuardsNest) {
    TempFolder folder;
    const std::string path = folder.Write("f.txt", std::string(kFileSize, 'x'));
    MappedFile file;
    ASSERT_TRUE(file.Open(path));
    ASSERT_EQ(truncate(path.c_str(), 4096), 0);
    const std::string_view bytes = file.Bytes();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                volatile char sink = 0;
                bool innerRead = true;
                const bool outerRead = BusErrorGuard::Run([&] {
                    innerRead = BusErrorGuard::Run([&] { sink = bytes[2 * 4096]; });
                    sink = bytes[0];
                });
                if (innerRead || !outerRead)
                    ++wrong;
                if (BusErrorGuard::Run([&] { sink = bytes[4 * 4096]; }))
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
