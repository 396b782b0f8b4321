/*
 * Tests the atomic file writer through a recording layer of file operations. The tests cover the
 * order of writes, syncs, rename and folder sync, and show that a failed write or sync leaves the
 * old bytes and no stray files. They also check writing through symbolic links and writing in
 * place for hard-linked files or when the owner cannot be restored, with the old bytes restored on
 * failure. Further tests check that owner, mode, extended attributes and the umask are kept, that
 * the longest names can be written, and that what is not a file is refused. RecordingOperations
 * installs itself as the process-wide operations on construction and puts the previous ones back
 * on destruction, so it records only the writers that run while it lives. WriteFile is the
 * one-call path: Write, then Commit, then the error copied out.
 */
#include "core/AtomicFileWriter.h"
#include "core/FileOperations.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

bool WriteFile(const std::string& path, const std::string& bytes, std::string* error = nullptr) {
    AtomicFileWriter writer(path);
    // When Write fails, Commit is not called; the writer's error is copied out either way.
    const bool ok = writer.Write(bytes) && writer.Commit();
    if (error)
        *error = writer.Error();
    return ok;
}

// lstat reports a symbolic link as itself, not its target; on failure the structure stays zeroed.
struct stat Status(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info;
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes down the calls a save makes: "write", "sync file", "sync folder", "rename"; the next
// writes or file syncs can be made to fail.
class RecordingOperations : public FileOperations {
public:
    RecordingOperations() { m_previous = SetFileOperations(this); }
    ~RecordingOperations() override { SetFileOperations(m_previous); }

    ssize_t Write(int fd, const void* data, size_t size) override {
        calls.emplace_back("write");
        // Each call is recorded, and the next writesToFail of them fail with ENOSPC without
        // writing.
        if (writesToFail > 0) {
            --writesToFail;
            errno = ENOSPC;
            return -1;
        }
        return FileOperations::Write(fd, data, size);
    }
    int Sync(int fd) override {
        struct stat info {};
        // fstat tells a folder from a file; folder syncs are only recorded and never made to fail.
        fstat(fd, &info);
        calls.emplace_back(S_ISDIR(info.st_mode) ? "sync folder" : "sync file");
        if (syncsToFail > 0 && !S_ISDIR(info.st_mode)) {
            --syncsToFail;
            errno = EIO;
            return -1;
        }
        return FileOperations::Sync(fd);
    }
    int Rename(const char* from, const char* to) override {
        calls.emplace_back("rename");
        return FileOperations::Rename(from, to);
    }

    std::vector<std::string> calls;
    int writesToFail = 0;
    int syncsToFail = 0;

private:
    FileOperations* m_previous = nullptr;
};

TEST(AtomicFileWriterTest, NewBytesReachTheDiskBeforeTheRenameAndTheFolderAfterIt) {
    TempFolder folder;
    const std::string path = folder.Write("f.txt", "old");
    RecordingOperations operations;
    ASSERT_TRUE(WriteFile(path, "new"));
    EXPECT_EQ(operations.calls,
              (std::vector<std::string>{"write", "sync file", "rename", "sync folder"}));
    EXPECT_EQ(ReadTestFile(path), "new");
}

TEST(AtomicFileWriterTest, AFailedWriteOrSyncKeepsTheOldFile) {
    for (const bool failSync : {false, true}) {
        TempFolder folder;
        const std::string path = folder.Write("f.txt", "old");
        RecordingOperations operations;
        operations.writesToFail = failSync ? 0 : 1;
        operations.syncsToFail = failSync ? 1 : 0;
        std::string error;
        EXPECT_FALSE(WriteFile(path, "new", &error)) << failSync;
        EXPECT_NE(error, "") << failSync;
        EXPECT_EQ(ReadTestFile(path), "old") << failSync;
        EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"f.txt"}) << failSync;
        // A failed write or sync never reaches the rename.
        EXPECT_EQ(std::count(operations.calls.begin(), operations.calls.end(), "rename"), 0);
    }
}

// A link to a file, a link to a link, a relative link from another folder, and a link to a file
// not yet made: each is written through, and stays a link.
TEST(AtomicFileWriterTest, WritesThroughSymbolicLinks) {
    struct Case {
        const char* name;
        const char* link;   // made in the folder
        const char* target; // what the link holds
        const char* file;   // the file that ends up written
        bool fileExists;
    };
    const Case cases[] = {
        {"Absolute", "link.txt", "@/real.txt", "real.txt", true},
        {"Relative", "sub/link.txt", "../real.txt", "real.txt", true},
        {"Chain", "link.txt", "middle.txt", "real.txt", true},
        {"Dangling", "link.txt", "made.txt", "made.txt", false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        std::filesystem::create_directories(folder / "sub");
        if (c.fileExists)
            folder.Write(c.file, "old");
        // Chain: link.txt points to middle.txt, which points to real.txt.
        if (std::string(c.name) == "Chain")
            symlink("real.txt", (folder / "middle.txt").c_str());
        const std::string target =
            c.target[0] == '@' ? folder.Path() + std::string(c.target + 1) : c.target;
        ASSERT_EQ(symlink(target.c_str(), (folder / c.link).c_str()), 0) << c.name;

        ASSERT_TRUE(WriteFile(folder / c.link, "new")) << c.name;
        // The link itself stays a link; only the file at its end gets the new bytes.
        EXPECT_TRUE(S_ISLNK(Status(folder / c.link).st_mode)) << c.name;
        EXPECT_EQ(ReadTestFile(folder / c.file), "new") << c.name;
    }
}

TEST(AtomicFileWriterTest, HardLinkedFilesAreWrittenInPlaceAndTheBackupGoes) {
    TempFolder folder;
    const std::string path = folder.Write("f.txt", "old text");
    ASSERT_EQ(link(path.c_str(), (folder / "other name").c_str()), 0);
    const ino_t inode = Status(path).st_ino;
    RecordingOperations operations;
    AtomicFileWriter writer(path);
    // With a second name, the writer writes in place: both names see the new bytes, and the inode
    // and link count stay the same.
    EXPECT_TRUE(writer.WritesInPlace());
    ASSERT_TRUE(writer.Write("new") && writer.Commit());
    EXPECT_EQ(ReadTestFile(path), "new");
    EXPECT_EQ(ReadTestFile(folder / "other name"), "new");
    EXPECT_EQ(Status(path).st_ino, inode);
    EXPECT_EQ(Status(path).st_nlink, 2u);
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"f.txt", "other name"}));
    // The backup is on the disk before the file is cut, the new bytes before the backup goes.
    EXPECT_EQ(operations.calls, (std::vector<std::string>{"write", "sync file", "write",
                                                          "sync file", "sync folder"}));
}

TEST(AtomicFileWriterTest, AFailedWriteInPlaceBringsTheOldBytesBack) {
    for (const bool failSync : {false, true}) {
        TempFolder folder;
        // 3 MiB of old bytes. The first 2 MiB written reach the file before the failing write or
        // sync, yet the old bytes must come back.
        const std::string old(3 << 20, 'o'); // more than one block: the file is cut before
        const std::string path = folder.Write("f.txt", old);
        ASSERT_EQ(link(path.c_str(), (folder / "g.txt").c_str()), 0);
        RecordingOperations operations;
        {
            AtomicFileWriter writer(path);
            ASSERT_TRUE(writer.WritesInPlace());
            ASSERT_TRUE(writer.Write(std::string(2 << 20, 'n'))); // reaches the file at once
            operations.writesToFail = failSync ? 0 : 1;
            operations.syncsToFail = failSync ? 1 : 0;
            EXPECT_FALSE(writer.Write("tail") && writer.Commit()) << failSync;
        }
        // Compared with == inside EXPECT_TRUE, so a failure does not print two 3 MiB strings.
        EXPECT_TRUE(ReadTestFile(path) == old) << failSync;
        EXPECT_EQ(Status(path).st_nlink, 2u);
        EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"f.txt", "g.txt"}));
    }
}

TEST(AtomicFileWriterTest, AWriterDroppedWithoutCommitLeavesTheFileAsItWas) {
    for (const bool hardLinked : {false, true}) {
        TempFolder folder;
        const std::string path = folder.Write("f.txt", "old");
        if (hardLinked)
            link(path.c_str(), (folder / "g.txt").c_str());
        {
            AtomicFileWriter writer(path);
            // The writer is destroyed without Commit.
            writer.Write(std::string(3 << 20, 'x'));
        }
        EXPECT_EQ(ReadTestFile(path), "old") << hardLinked;
        // Only the file and its hard link remain, so no temporary or backup file is left.
        EXPECT_EQ(Entries(folder.Path()).size(), hardLinked ? 2u : 1u);
    }
}

// An access list granting user 12345 reading, in the kernel's extended-attribute form: a version
// word, then (tag, permissions, id) entries sorted by tag: owner, named user, group, mask, others.
std::string ReadingForUser12345() {
    struct Entry {
        uint16_t tag;
        uint16_t permissions;
        uint32_t id;
    };
    const uint32_t version = 2;
    const Entry entries[] = {{0x01, 6, UINT32_MAX},
                             {0x02, 4, 12345},
                             {0x04, 4, UINT32_MAX},
                             {0x10, 4, UINT32_MAX},
                             {0x20, 0, UINT32_MAX}};
    // Each entry is 2 + 2 + 4 = 8 bytes with no padding, so the value is 4 + 5 × 8 = 44 bytes in
    // the machine's byte order.
    std::string bytes(reinterpret_cast<const char*>(&version), sizeof version);
    bytes.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return bytes;
}

std::optional<std::string> Attribute(const std::string& path, const char* name) {
    char value[256];
    // A missing attribute, or a value longer than 256 bytes, gives nullopt.
    const ssize_t length = getxattr(path.c_str(), name, value, sizeof value);
    if (length < 0)
        return std::nullopt;
    return std::string(value, static_cast<size_t>(length));
}

// Tests run as root, who may give a file to anyone: the new file takes the old one's owner,
// group, mode (set-group bit included), extended attributes and access list.
TEST(AtomicFileWriterTest, KeepsOwnerGroupModeAndExtendedAttributes) {
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    TempFolder folder;
    const std::string path = folder.Write("f.txt", "old");
    ASSERT_EQ(chown(path.c_str(), 12345, 23456), 0);
    // 02640 is the set-group bit with read-write for the owner, read for the group and nothing for
    // others.
    ASSERT_EQ(chmod(path.c_str(), 02640), 0);
    const std::string acl = ReadingForUser12345();
    const std::pair<const char*, std::string> attributes[] = {{"user.note", "kept"},
                                                              {"system.posix_acl_access", acl}};
    std::vector<const char*> set;
    for (const auto& [name, value] : attributes) {
        // Only attributes the file system accepted are checked later.
        if (setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0)
            set.push_back(name);
        else
            std::printf("note: this file system does not keep %s; not checked\n", name);
    }
    ASSERT_TRUE(WriteFile(path, "new"));
    const struct stat info = Status(path);
    EXPECT_EQ(info.st_uid, 12345u);
    EXPECT_EQ(info.st_gid, 23456u);
    EXPECT_EQ(info.st_mode & 07777, 02640u);
    // A single name: the file was replaced, not written in place.
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_EQ(ReadTestFile(path), "new");
    for (const auto& [name, value] : attributes) {
        if (std::find(set.begin(), set.end(), name) != set.end()) {
            EXPECT_EQ(Attribute(path, name), value) << name;
        }
    }
}

// A user who may write a file of another owner (through its group) cannot give a new file that
// owner: the file is written in place and keeps its owner. Run in a child that becomes such a
// user.
TEST(AtomicFileWriterTest, AnOwnerThatCannotBeRestoredMeansWritingInPlace) {
    if (geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    TempFolder folder;
    // The folder is open to all and the file is writable by its group, so user 54321 in group
    // 23456 may write the file but not own it.
    chmod(folder.Path().c_str(), 0777);
    const std::string path = folder.Write("shared.txt", "old");
    ASSERT_EQ(chown(path.c_str(), 12345, 23456), 0);
    ASSERT_EQ(chmod(path.c_str(), 0664), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t group = 23456;
        // The groups are set before setuid, because once root is dropped the process can no longer
        // change them.
        if (setgroups(1, &group) != 0 || setgid(23456) != 0 || setuid(54321) != 0)
            _exit(2);
        AtomicFileWriter writer(path);
        const bool inPlace = writer.WritesInPlace();
        // The exit code tells the cases apart: 0 success in place, 2 the user change failed, 3
        // written but not in place, 4 the write failed. _exit skips the test runner's clean-up in
        // the child.
        _exit(writer.Write("new") && writer.Commit() ? (inPlace ? 0 : 3) : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const struct stat info = Status(path);
    EXPECT_EQ(info.st_uid, 12345u);
    EXPECT_EQ(info.st_gid, 23456u);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_EQ(ReadTestFile(path), "new");
    // No temporary file is left in the folder.
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"shared.txt"});
}

TEST(AtomicFileWriterTest, NewFilesTakeTheUmaskWhichStaysAsItWas) {
    TempFolder folder;
    // The old mask is restored right after the write, before any assertion can stop the test. The
    // mask returned shows that the writer left 027 in place.
    const mode_t old = umask(027);
    const bool written = WriteFile(folder / "new.txt", "x");
    const mode_t after = umask(old);
    ASSERT_TRUE(written);
    EXPECT_EQ(after, 027u);
    EXPECT_EQ(Status(folder / "new.txt").st_mode & 07777, 0640u);
}

TEST(AtomicFileWriterTest, NamesOfTheLongestLengthCanBeWritten) {
    TempFolder folder;
    // At NAME_MAX, and at a few bytes below it. The hard link then forces a second write in place
    // at the same length.
    for (const size_t length : {size_t{250}, size_t{NAME_MAX}}) {
        const std::string path = folder.Write(std::string(length, 'n'), "old");
        ASSERT_TRUE(WriteFile(path, "new")) << length;
        EXPECT_EQ(ReadTestFile(path), "new") << length;
        ASSERT_EQ(link(path.c_str(), (folder / "hard").c_str()), 0);
        ASSERT_TRUE(WriteFile(path, "in place")) << length;
        EXPECT_EQ(ReadTestFile(folder / "hard"), "in place") << length;
        std::filesystem::remove(folder / "hard");
        std::filesystem::remove(path);
    }
}

TEST(AtomicFileWriterTest, RefusesWhatIsNotAFile) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "dir");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    // A folder, a FIFO and a path under a missing folder each fail with a message. Nothing new is
    // created, and the folder stays empty.
    for (const std::string& path : {folder / "dir", folder / "fifo", folder / "missing/f.txt"}) {
        std::string error;
        EXPECT_FALSE(WriteFile(path, "x", &error)) << path;
        EXPECT_NE(error, "") << path;
    }
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"dir", "fifo"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "dir"));
}

} // namespace
