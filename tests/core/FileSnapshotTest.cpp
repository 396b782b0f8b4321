#include "core/FileSnapshot.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Bytes of every value, of a size that is no whole number of pages and takes the copy more than
// one step.
std::string FileBytes() {
    std::string bytes((size_t{19} << 20) + 123, '\0');
    std::mt19937 random(5);
    for (size_t i = 0; i < bytes.size(); i += 97)
        bytes[i] = static_cast<char>(random());
    return bytes;
}

class FileSnapshotTest : public testing::Test {
protected:
    void SetUp() override {
        m_bytes = FileBytes();
        m_path = m_folder.Write("f", m_bytes);
        m_fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(m_fd, 0);
    }
    void TearDown() override {
        if (m_fd >= 0)
            close(m_fd);
    }
    std::shared_ptr<FileSnapshot> Take() const { return FileSnapshot::Take(m_fd, m_bytes.size()); }
    // Whether the file system of the test folder grants leases at all.
    bool GrantsLeases() const {
        const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool granted = fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
        close(fd);
        return granted;
    }
    // Starts another process that empties the file and writes "x" into it; it has to open the
    // file for writing first.
    pid_t StartWriter() const {
        const pid_t writer = fork();
        if (writer == 0) {
            const int fd = open(m_path.c_str(), O_WRONLY | O_TRUNC);
            _exit(fd >= 0 && write(fd, "x", 1) == 1 ? 0 : 1);
        }
        return writer;
    }
    std::string Contents() const {
        const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        std::string bytes(m_bytes.size() + 1, '\0');
        const ssize_t got = read(fd, bytes.data(), bytes.size());
        close(fd);
        bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return bytes;
    }

    TempFolder m_folder;
    std::string m_bytes;
    std::string m_path;
    int m_fd = -1;
};

// The bytes are the file's as taken before, while and after they are copied, even to a reader on
// another thread all along; a writer that comes meanwhile waits until the copy is done.
TEST_F(FileSnapshotTest, KeepsTheBytesAsTakenWhileAWriterWaits) {
    if (!GrantsLeases())
        GTEST_SKIP() << "the file system of " << m_folder.Path() << " grants no leases";
    const std::shared_ptr<FileSnapshot> snapshot = Take();
    ASSERT_NE(snapshot, nullptr);
    ASSERT_EQ(snapshot->Size(), m_bytes.size());
    EXPECT_EQ(std::string_view(snapshot->Data(), snapshot->Size()), m_bytes);

    const pid_t writer = StartWriter();
    ASSERT_GE(writer, 0);
    usleep(300 * 1000);
    int status = 0;
    EXPECT_EQ(waitpid(writer, &status, WNOHANG), 0) << "the writer did not wait";
    EXPECT_EQ(Contents(), m_bytes);

    std::atomic<bool> copying = true;
    std::atomic<int> differences = 0;
    std::thread reader([&] {
        while (copying) {
            if (std::string_view(snapshot->Data(), snapshot->Size()) != m_bytes)
                ++differences;
        }
    });
    snapshot->StartCopying();
    snapshot->WaitUntilCopied();
    copying = false;
    reader.join();
    EXPECT_EQ(differences, 0);
    EXPECT_TRUE(snapshot->Copied());

    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Contents(), "x");
    EXPECT_EQ(std::string_view(snapshot->Data(), snapshot->Size()), m_bytes);
}

// A file that someone has open for writing may change at any moment: it is left to be read.
TEST_F(FileSnapshotTest, IsNotTakenOfAFileOpenForWriting) {
    const int writer = open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(FileSnapshot::Take(m_fd, m_bytes.size()), nullptr);
    close(writer);
}

// A snapshot that goes before its copy is done lets the file go at once.
TEST_F(FileSnapshotTest, LetsTheFileGoWhenItEnds) {
    if (!GrantsLeases())
        GTEST_SKIP() << "the file system of " << m_folder.Path() << " grants no leases";
    std::shared_ptr<FileSnapshot> snapshot = Take();
    ASSERT_NE(snapshot, nullptr);
    // Held: a writer that will not wait is turned away.
    int fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_LT(fd, 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    if (fd >= 0)
        close(fd);
    snapshot->StartCopying();
    snapshot.reset();
    fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(fd, 0) << std::strerror(errno);
    if (fd >= 0)
        close(fd);
}

} // namespace
