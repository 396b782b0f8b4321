#include "core/FileContents.h"

#include "core/MappingArena.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

constexpr size_t kLimit = 64 * 1024;

// Bytes that tell every position apart from its neighbours, with a NUL and a CR among them.
std::string Pattern(size_t size, char salt = 0) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251 + static_cast<size_t>(salt)) % 256);
    return bytes;
}

// Reads each of the sizes in turn through one FileContents (each file of its own pattern), and
// checks that every byte comes back and that only files past `limit` are mapped.
void ExpectEachReadWhole(FileContents& contents, TempFolder& folder,
                         std::initializer_list<size_t> sizes, size_t limit) {
    char salt = 0;
    for (const size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        const std::string bytes = Pattern(size, ++salt);
        const std::string path = folder.Write("f" + std::to_string(salt), bytes);
        ASSERT_TRUE(contents.Open(path)) << contents.Error();
        ASSERT_TRUE(contents.Read()) << contents.Error();
        EXPECT_EQ(contents.IsMapped(), size > limit);
        EXPECT_EQ(contents.Bytes().size(), size);
        EXPECT_TRUE(contents.Bytes() == bytes);
    }
}

// Files on both sides of the read limit are read or mapped, and every byte comes back whatever
// the one before left in the buffer (larger files first, then smaller, then larger again).
TEST(FileContentsTest, FilesOnBothSidesOfTheReadLimitComeBackWhole) {
    TempFolder folder;
    MappingArena arena(size_t{1} << 20);
    FileContents contents(kLimit, &arena);
    ExpectEachReadWhole(contents, folder,
                        {3 * kLimit, kLimit + 1, kLimit, kLimit - 1, 1, 0, kLimit - 1, kLimit, 1,
                         kLimit + 1, 3 * kLimit},
                        kLimit);
}

// The buffer grows in whole huge pages: with a limit a little past one, files on each side of
// the page's edge and of the limit come back whole, and only those past the limit are mapped.
TEST(FileContentsTest, FilesAroundTheBuffersPageEdgeComeBackWhole) {
    constexpr size_t kPage = size_t{2} << 20;
    constexpr size_t kLargeLimit = kPage + 3 * 4096;
    TempFolder folder;
    FileContents contents(kLargeLimit);
    ExpectEachReadWhole(contents, folder,
                        {100, kPage - 1, kPage, kPage + 1, kLargeLimit, kLargeLimit + 1, kPage + 1,
                         100, kLargeLimit},
                        kLargeLimit);
    // A file that grew past the page's edge after Open: what was read is kept as the buffer grows.
    const std::string path = folder.Write("grows", Pattern(100, 1));
    ASSERT_TRUE(contents.Open(path)) << contents.Error();
    const std::string grown = Pattern(kPage + 5, 2);
    WriteTestFile(path, grown);
    ASSERT_TRUE(contents.Read()) << contents.Error();
    EXPECT_FALSE(contents.IsMapped());
    EXPECT_TRUE(contents.Bytes() == grown);
}

// Another program rewrites the file between Open and Read: one that lost bytes is refused, one
// that grew is read to its new end, or mapped once it has grown past the limit.
TEST(FileContentsTest, AFileChangedBetweenOpenAndReadIsReadWholeOrRefused) {
    const struct {
        const char* what;
        size_t before;
        size_t after;
        bool read;
        bool mapped;
    } cases[] = {
        {"the same size", 1000, 1000, true, false},
        {"shorter", 1000, 999, false, false},
        {"emptied", 1000, 0, false, false},
        {"longer", 1000, 5000, true, false},
        {"from empty", 0, 300, true, false},
        {"up to the limit", 10, kLimit, true, false},
        {"one past the limit", kLimit, kLimit + 1, true, true},
        {"far past the limit", 10, 5 * kLimit, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.Write("f", Pattern(c.before, 1));
        FileContents contents(kLimit);
        ASSERT_TRUE(contents.Open(path)) << contents.Error();
        const std::string after = Pattern(c.after, 2);
        WriteTestFile(path, after);
        EXPECT_EQ(contents.Read(), c.read);
        if (c.read) {
            EXPECT_EQ(contents.IsMapped(), c.mapped);
            EXPECT_TRUE(contents.Bytes() == after);
        } else {
            EXPECT_EQ(contents.Error(), FileContents::kCutShort);
            EXPECT_EQ(contents.Bytes().size(), 0u);
        }
    }
}

// A pipe is refused at once (opening it plainly would wait for a writer); so are folders, missing
// files and dangling links. A name is found in an open folder as well as by its whole path.
TEST(FileContentsTest, RefusesWhatIsNotAReadableRegularFile) {
    TempFolder folder;
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "dir");
    std::filesystem::create_symlink(folder / "nowhere", folder / "link");
    folder.Write("file", "bytes");
    const int open = ::open(folder.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(open, 0);
    const struct {
        std::string name;
        std::string error; // empty when the file is read
    } cases[] = {{"pipe", "Not a regular file"},
                 {"dir", std::strerror(EISDIR)},
                 {"missing", std::strerror(ENOENT)},
                 {"link", std::strerror(ENOENT)},
                 {"file", ""}};
    for (const auto& c : cases) {
        for (const bool fromFolder : {false, true}) {
            SCOPED_TRACE(c.name + (fromFolder ? " in the open folder" : " by its path"));
            FileContents contents;
            const bool opened =
                fromFolder ? contents.Open(open, c.name.c_str()) : contents.Open(folder / c.name);
            EXPECT_EQ(opened, c.error.empty());
            EXPECT_EQ(contents.Error(), c.error);
            if (opened) {
                EXPECT_TRUE(contents.Read());
                EXPECT_EQ(contents.Bytes(), "bytes");
            }
        }
    }
    close(open);
}

} // namespace
