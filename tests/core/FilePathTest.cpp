/*
 * Checks path handling and file-system helpers. Normalise resolves paths against a given base
 * folder, and FilePath splits a path into folder, name and extension. Relative paths are resolved
 * against the current folder, and equality is case-sensitive. FormatFileAge describes a time
 * relative to a "now" built in local time by LocalTime. The remaining tests run in a temporary
 * folder and cover existence, size, modification time, read-only state, creating folders and
 * replacing moves.
 */
#include "core/FilePath.h"
#include "core/FileSystem.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace {

struct NormaliseCase {
    const char* path;
    const char* expected;
};

TEST(FilePathTest, NormalisesPaths) {
    // Relative and empty paths are joined to the base "/home/me". ".." counts only as a whole
    // segment, so "b.." and "..b" stay, and going above the root stops at "/". Backslashes and
    // letter case are kept as written.
    const NormaliseCase cases[] = {
        {"a.txt", "/home/me/a.txt"},
        {"/work//src/../a.txt", "/work/a.txt"},
        {"/work/src/", "/work/src"},
        {"//net/share//x", "/net/share/x"},
        {"/a/./b/.", "/a/b"},
        {"notes..txt", "/home/me/notes..txt"},
        {"/a/b../c", "/a/b../c"},
        {"/a/..b/c", "/a/..b/c"},
        {"/a/.../c", "/a/.../c"},
        {"/a/b/..", "/a"},
        {"/a/../../b", "/b"},
        {"/..", "/"},
        {"../x", "/home/x"},
        {"", "/home/me"},
        {"/", "/"},
        {"/a\\b", "/a\\b"},
        {"/Mixed/CASE.Txt", "/Mixed/CASE.Txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilePath::Normalise(c.path, "/home/me"), c.expected) << "path: " << c.path;
}

struct SplitCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
};

TEST(FilePathTest, SplitsIntoFolderNameAndExtension) {
    // The folder keeps its trailing slash. The extension follows the last dot of the name, so
    // "a.b/c" has none and ".bashrc" gives "bashrc".
    const SplitCase cases[] = {
        {"/a/b.txt", "/a/", "b.txt", "txt"},
        {"/a.b/c", "/a.b/", "c", ""},
        {"/a/archive.tar.gz", "/a/", "archive.tar.gz", "gz"},
        {"/a/.bashrc", "/a/", ".bashrc", "bashrc"},
        {"/a/b.", "/a/", "b.", ""},
        {"/file", "/", "file", ""},
        {"/", "/", "", ""},
    };
    for (const auto& c : cases) {
        const FilePath path(c.path);
        EXPECT_EQ(path.FullPath(), c.path);
        EXPECT_EQ(path.Folder(), c.folder) << c.path;
        EXPECT_EQ(path.FileName(), c.name) << c.path;
        EXPECT_EQ(path.Extension(), c.extension) << c.path;
    }
}

TEST(FilePathTest, RelativePathsStartFromTheCurrentFolder) {
    EXPECT_EQ(FilePath("x.txt").FullPath(), FilePath::CurrentFolder() + "/x.txt");
    EXPECT_TRUE(IsRelativePath("x.txt"));
    EXPECT_TRUE(IsRelativePath("./x"));
    // Only a leading "/" makes a path absolute, so a drive-letter form and the empty string count
    // as relative.
    EXPECT_TRUE(IsRelativePath("c:/x"));
    EXPECT_TRUE(IsRelativePath(""));
    EXPECT_FALSE(IsRelativePath("/x"));
    // Linux names are case-sensitive: these are two files.
    EXPECT_FALSE(FilePath("/a/B.txt") == FilePath("/a/b.txt"));
    // Both sides normalise to "/a/b.txt", so equality compares resolved paths, not the text as
    // given.
    EXPECT_TRUE(FilePath("/a//b.txt") == FilePath("/a/c/../b.txt"));
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    date.tm_min = minute;
    // A value of -1 lets mktime work out daylight saving for that date, so each hour given is kept
    // as local time.
    date.tm_isdst = -1;
    return std::mktime(&date);
}

struct AgeCase {
    std::time_t time;
    std::time_t now;
    const char* expected;
};

TEST(FileSystemTest, FormatsFileAgesRelativeToToday) {
    const std::time_t now = LocalTime(2025, 6, 20, 15, 30);
    // The same calendar day gives "Today" with the time, the day before gives "Yesterday". Other
    // days of the same year read "N days ago" up to at least 9, older ones give day and month, and
    // other years give year/month/day without zero padding. Future times give negative day counts.
    const AgeCase cases[] = {
        {LocalTime(2025, 6, 20, 15, 20), now, "Today 15:20"},
        {LocalTime(2025, 6, 20, 0, 5), now, "Today 00:05"},
        {LocalTime(2025, 6, 19, 23, 59), now, "Yesterday 23:59"},
        {LocalTime(2025, 6, 17, 8, 0), now, "3 days ago"},
        {LocalTime(2025, 6, 11, 8, 0), now, "9 days ago"},
        {LocalTime(2025, 5, 11, 8, 0), now, "11 May"},
        {LocalTime(2024, 12, 1, 8, 0), now, "2024/12/1"},
        {LocalTime(2025, 6, 22, 8, 0), now, "-2 days ago"},
        {LocalTime(2026, 7, 1, 8, 0), now, "-376 days ago"},
        // Across the end of a leap year the calendar dates decide, not 365-day years.
        {LocalTime(2024, 12, 31, 12, 0), LocalTime(2025, 1, 1, 9, 0), "Yesterday 12:00"},
        {LocalTime(2024, 12, 29, 12, 0), LocalTime(2025, 1, 2, 9, 0), "4 days ago"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFileAge(c.time, c.now), c.expected);
}

TEST(FileSystemTest, QueriesFilesAndFolders) {
    TempFolder folder;
    const std::string file = folder.Write("data.bin", std::string(1234, 'x'));
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(folder.Path()));
    EXPECT_TRUE(IsFolder(folder.Path()));
    EXPECT_FALSE(IsFolder(file));
    EXPECT_FALSE(FileExists(folder / "absent"));
    // An absent file reports size 0 and modification time 0, so 0 also stands for "not there".
    EXPECT_EQ(GetFileSize(file), 1234);
    EXPECT_EQ(GetFileSize(folder / "absent"), 0);
    EXPECT_NE(GetFileModTime(file), 0);
    EXPECT_EQ(GetFileModTime(folder / "absent"), 0);
    EXPECT_FALSE(IsFileReadOnly(file));
    chmod(file.c_str(), 0444);
    EXPECT_TRUE(IsFileReadOnly(file));
    // An absent file is not reported as read-only.
    EXPECT_FALSE(IsFileReadOnly(folder / "absent"));
}

TEST(FileSystemTest, MakeDirectoriesCreatesMissingParents) {
    TempFolder folder;
    EXPECT_TRUE(MakeDirectories(folder / "a/b/c"));
    EXPECT_TRUE(IsFolder(folder / "a/b/c"));
    // Creating a folder that already exists returns false, as does creating one below a plain
    // file.
    EXPECT_FALSE(MakeDirectories(folder / "a/b/c"));
    folder.Write("file", "x");
    EXPECT_FALSE(MakeDirectories(folder / "file/sub"));
}

TEST(FileSystemTest, MoveFileReplacingNeverLosesTheTargetOnFailure) {
    TempFolder folder;
    const std::string from = folder.Write("new.txt", "new");
    const std::string to = folder.Write("old.txt", "old");
    // A failed move leaves both the source and the target as they were, whether the source or the
    // target folder is missing.
    EXPECT_FALSE(MoveFileReplacing(folder / "absent.txt", to));
    EXPECT_EQ(ReadTestFile(to), "old");
    EXPECT_FALSE(MoveFileReplacing(from, folder / "missing/old.txt"));
    EXPECT_EQ(ReadTestFile(from), "new");
    EXPECT_TRUE(MoveFileReplacing(from, to));
    EXPECT_EQ(ReadTestFile(to), "new");
    EXPECT_FALSE(FileExists(from));
}

} // namespace
