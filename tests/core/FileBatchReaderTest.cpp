#include "core/FileBatchReader.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kSlice = FileBatchReader::kSliceSize;

// Bytes that tell every position apart from its neighbours, with NULs and line breaks among them.
std::string Pattern(size_t size, char salt) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251 + static_cast<size_t>(salt)) % 256);
    return bytes;
}

// An open folder, closed at the end.
class OpenFolder {
public:
    explicit OpenFolder(const std::string& path)
        : m_fd(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    ~OpenFolder() {
        if (m_fd >= 0)
            close(m_fd);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// Every file of one batch, whatever sits beside it: those read whole come back byte for byte, the
// others are left to the caller (too large for a slice, empty, or not a readable regular file),
// and a failure of one never spoils its neighbours.
TEST(FileBatchReaderTest, ReadsSmallFilesWholeAndLeavesTheRestToTheCaller) {
    FileBatchReader batch;
    if (!batch.Ok())
        GTEST_SKIP() << "the kernel offers no ring here";
    TempFolder folder;
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "dir");
    std::filesystem::create_symlink(folder / "nowhere", folder / "dangling");
    const struct {
        std::string name;
        long size; // -1: not written as a plain file
        bool read;
    } cases[] = {
        {"one byte", 1, true},
        {"small", 1000, true},
        {"pipe", -1, false},
        {"a slice less one", static_cast<long>(kSlice) - 1, true},
        {"dir", -1, false},
        {"a whole slice", static_cast<long>(kSlice), false},
        {"missing", -1, false},
        {"past a slice", static_cast<long>(kSlice) + 1, false},
        {"dangling", -1, false},
        {"empty", 0, false},
        {"after the failures", 5000, true},
    };
    std::vector<std::string> bytes;
    char salt = 0;
    for (const auto& c : cases) {
        bytes.push_back(c.size >= 0 ? Pattern(static_cast<size_t>(c.size), ++salt) : "");
        if (c.size >= 0)
            folder.Write(c.name, bytes.back());
    }
    const OpenFolder open(folder.Path());
    ASSERT_GE(open.Fd(), 0);
    for (const bool fromFolder : {false, true}) {
        std::vector<std::string> paths;
        for (const auto& c : cases)
            paths.push_back(fromFolder ? c.name : folder / c.name);
        batch.Clear();
        for (const std::string& path : paths)
            ASSERT_TRUE(batch.Add(fromFolder ? open.Fd() : AT_FDCWD, path.c_str()));
        batch.Read();
        ASSERT_EQ(batch.Size(), std::size(cases));
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].name + (fromFolder ? " in the open folder" : " by its path"));
            const std::optional<std::string_view> read = batch.Bytes(i);
            ASSERT_EQ(read.has_value(), cases[i].read);
            if (read) {
                EXPECT_TRUE(*read == bytes[i]);
            }
        }
    }
}

// The slices are used again from one batch to the next: each batch gives its own files' bytes,
// and a batch holds no more than its number of files.
TEST(FileBatchReaderTest, EachBatchGivesItsOwnFiles) {
    FileBatchReader batch;
    if (!batch.Ok())
        GTEST_SKIP() << "the kernel offers no ring here";
    TempFolder folder;
    const struct {
        size_t files;
        size_t size;
    } rounds[] = {{FileBatchReader::kMaxFiles, 3000}, {3, 70}, {FileBatchReader::kMaxFiles, 1}};
    char salt = 0;
    for (const auto& round : rounds) {
        SCOPED_TRACE(std::to_string(round.files) + " files of " + std::to_string(round.size));
        std::vector<std::string> paths;
        std::vector<std::string> bytes;
        ++salt;
        for (size_t i = 0; i < round.files; ++i) {
            bytes.push_back(Pattern(round.size + i, static_cast<char>(salt + i)));
            paths.push_back(folder.Write("f" + std::to_string(i), bytes.back()));
        }
        batch.Clear();
        for (const std::string& path : paths)
            ASSERT_TRUE(batch.Add(AT_FDCWD, path.c_str()));
        EXPECT_EQ(batch.Add(AT_FDCWD, paths[0].c_str()), round.files < FileBatchReader::kMaxFiles);
        batch.Read();
        for (size_t i = 0; i < round.files; ++i) {
            const std::optional<std::string_view> read = batch.Bytes(i);
            ASSERT_TRUE(read.has_value()) << i;
            EXPECT_TRUE(*read == bytes[i]) << i;
        }
    }
}

// A batch made for smaller files leaves every larger one to the caller.
TEST(FileBatchReaderTest, TakesNoFileLargerThanItWasMadeFor) {
    constexpr size_t kLargest = 100;
    FileBatchReader batch(kLargest);
    if (!batch.Ok())
        GTEST_SKIP() << "the kernel offers no ring here";
    TempFolder folder;
    const struct {
        size_t size;
        bool read;
    } cases[] = {{1, true},
                 {kLargest - 1, true},
                 {kLargest, true},
                 {kLargest + 1, false},
                 {10 * kLargest, false}};
    std::vector<std::string> paths;
    std::vector<std::string> bytes;
    for (const auto& c : cases) {
        bytes.push_back(Pattern(c.size, static_cast<char>(c.size)));
        paths.push_back(folder.Write("f" + std::to_string(c.size), bytes.back()));
        ASSERT_TRUE(batch.Add(AT_FDCWD, paths.back().c_str()));
    }
    batch.Read();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("size " + std::to_string(cases[i].size));
        const std::optional<std::string_view> read = batch.Bytes(i);
        ASSERT_EQ(read.has_value(), cases[i].read);
        if (read) {
            EXPECT_TRUE(*read == bytes[i]);
        }
    }
}

} // namespace
