/*
 * Checks that MappedFile shows a file's bytes exactly, including CR, NUL and 0xFF bytes, and opens
 * an empty file with size 0. It checks that pipes, folders, missing paths and dangling links are
 * refused with an errno-style message and zero size. With a MappingArena, mappings are placed
 * page-aligned inside the arena's space, and after Reset a later Open starts again at the arena's
 * first address.
 */
#include "core/MappedFile.h"

#include "core/MappingArena.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

TEST(MappedFileTest, ShowsTheWholeFileByteForByte) {
    TempFolder folder;
    // The s suffix makes a std::string that keeps the embedded NUL, where a plain literal would
    // stop at it; the 100000 extra bytes span many pages.
    const std::string bytes = "line\r\n\0\xff"s + std::string(100000, 'x');
    MappedFile file;
    ASSERT_TRUE(file.Open(folder.Write("a", bytes))) << file.Error();
    EXPECT_EQ(file.Bytes(), bytes);
    // The same object is opened a second time, on an empty file, which still succeeds and shows
    // size 0 and no bytes.
    ASSERT_TRUE(file.Open(folder.Write("empty", ""))) << file.Error();
    EXPECT_EQ(file.Size(), 0u);
    EXPECT_EQ(file.Bytes(), "");
}

// A pipe is refused at once (opening it plainly would wait for a writer); so are folders,
// missing files and dangling links.
TEST(MappedFileTest, RefusesWhatIsNotAReadableRegularFile) {
    TempFolder folder;
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "dir");
    // The link points at a name that is never created, so opening it fails like a missing file,
    // which is why its expected error is ENOENT.
    std::filesystem::create_symlink(folder / "nowhere", folder / "link");
    const struct {
        std::string name;
        std::string error;
    } cases[] = {{"pipe", "Not a regular file"},
                 {"dir", std::strerror(EISDIR)},
                 {"missing", std::strerror(ENOENT)},
                 {"link", std::strerror(ENOENT)}};
    for (const auto& c : cases) {
        MappedFile file;
        EXPECT_FALSE(file.Open(folder / c.name)) << c.name;
        EXPECT_EQ(file.Error(), c.error) << c.name;
        EXPECT_EQ(file.Size(), 0u) << c.name;
    }
}

} // namespace

namespace {

// Files mapped through an arena lie side by side, page-aligned, until the arena is emptied; one
// that does not fit is mapped on its own.
TEST(MappedFileTest, AnArenaHoldsFilesSideBySideUntilReset) {
    TempFolder folder;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    MappingArena arena(4 * page);
    MappedFile a;
    MappedFile b;
    MappedFile big;
    // page + 1 bytes need two whole pages, so a takes pages 0 and 1, b starts at 2 * page, and 3
    // of the 4 pages are used.
    ASSERT_TRUE(a.Open(folder.Write("a", std::string(page + 1, 'a')), &arena));
    ASSERT_TRUE(b.Open(folder.Write("b", "bytes of b"), &arena));
    EXPECT_EQ(a.Bytes(), std::string(page + 1, 'a'));
    EXPECT_EQ(b.Bytes(), "bytes of b");
    EXPECT_EQ(b.Bytes().data(), a.Bytes().data() + 2 * page);
    EXPECT_EQ(arena.Used(), 3 * page);
    // big needs 2 pages but only 1 of 4 is left, so it is mapped on its own and Used stays at 3
    // pages.
    ASSERT_TRUE(big.Open(folder.Write("big", std::string(2 * page, 'c')), &arena));
    EXPECT_EQ(big.Bytes(), std::string(2 * page, 'c'));
    EXPECT_EQ(arena.Used(), 3 * page);
    const char* const base = a.Bytes().data();
    // The arena's files are closed before Reset, so no open mapping still lies in the space being
    // emptied.
    a.Close();
    b.Close();
    arena.Reset();
    EXPECT_EQ(arena.Used(), 0u);
    // After Reset, b lands at the arena's start, the address a had before.
    ASSERT_TRUE(b.Open(folder / "b", &arena));
    EXPECT_EQ(b.Bytes().data(), base);
    EXPECT_EQ(b.Bytes(), "bytes of b");
}

} // namespace
