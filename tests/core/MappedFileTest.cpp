#include "core/MappedFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace std::string_literals;

TEST(MappedFileTest, ShowsTheWholeFileByteForByte) {
    TempFolder folder;
    const std::string bytes = "line\r\n\0\xff"s + std::string(100000, 'x');
    MappedFile file;
    ASSERT_TRUE(file.Open(folder.Write("a", bytes))) << file.Error();
    EXPECT_EQ(file.Bytes(), bytes);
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
