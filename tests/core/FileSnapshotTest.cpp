#include "core/FileSnapshot.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
    // Empties the file and writes "x" into it, opening it for writing first.
    static bool Overwrite(const std::string& path) {
        const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        const bool written = fd >= 0 && write(fd, "x", 1) == 1;
        if (fd >= 0)
            close(fd);
        return written;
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

// A writer that comes while the snapshot holds the file, before anyone said to copy it, makes the
// copy start and waits until it is done: the bytes are the file's as taken all along, even to a
// reader on another thread, and the writer goes through then. The writer is another process, or a
// thread of this one (as a script of the editor writing the file it is loading would be).
TEST_F(FileSnapshotTest, AWriterWaitsUntilTheBytesAreCopied) {
    if (!GrantsLeases())
        GTEST_SKIP() << "the file system of " << m_folder.Path() << " grants no leases";
    for (const bool fromAnotherProcess : {true, false}) {
        const std::string context = fromAnotherProcess ? "another process" : "a thread";
        m_path = m_folder.Write("f", m_bytes);
        close(m_fd);
        m_fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        const std::shared_ptr<FileSnapshot> snapshot = Take();
        ASSERT_NE(snapshot, nullptr) << context;
        ASSERT_EQ(snapshot->Size(), m_bytes.size());
        EXPECT_EQ(std::string_view(snapshot->Data(), snapshot->Size()), m_bytes) << context;

        std::atomic<bool> reading = true;
        std::atomic<int> differences = 0;
        std::thread reader([&] {
            while (reading) {
                if (std::string_view(snapshot->Data(), snapshot->Size()) != m_bytes)
                    ++differences;
            }
        });
        const auto start = std::chrono::steady_clock::now();
        bool written = false;
        if (fromAnotherProcess) {
            const pid_t writer = fork();
            ASSERT_GE(writer, 0);
            if (writer == 0)
                _exit(Overwrite(m_path) ? 0 : 1);
            int status = 0;
            ASSERT_EQ(waitpid(writer, &status, 0), writer);
            written = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        } else {
            written = Overwrite(m_path);
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        // The copy was done before the writer could open the file.
        EXPECT_TRUE(snapshot->Copied()) << context;
        reading = false;
        reader.join();
        EXPECT_TRUE(written) << context;
        EXPECT_EQ(differences, 0) << context;
        EXPECT_EQ(Contents(), "x") << context;
        EXPECT_EQ(std::string_view(snapshot->Data(), snapshot->Size()), m_bytes) << context;
        // Long before the kernel would have broken the lease (45 seconds).
        EXPECT_LT(waited, std::chrono::seconds(20)) << context;
    }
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
