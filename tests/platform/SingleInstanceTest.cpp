/*
 * Tests the single-instance hand-over over a Unix stream socket. A second launch sends a file path
 * to the running editor's SingleInstanceServer, Poll passes it to a callback, and the callback's
 * number goes back as a 4-byte reply that the sender uses as its exit code. HelperProcess runs the
 * other side in a separate process in the roles "send", "serve" and "hold". Each test gets a fresh
 * folder under /tmp for the socket and lock, removed in TearDown. Message builds raw requests: a
 * little-endian identifier and byte count, then that many bytes holding a NUL-terminated path.
 */
#include "HelperProcess.h"

#include "core/FrameWake.h"
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/scrivlet-test-XXXXXX";
        // mkdtemp fills in the XXXXXX in place; a failed ASSERT here ends the test before any
        // socket exists.
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        m_paths = {m_folder, m_folder + "/test.socket", m_folder + "/test.lock"};
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Connects as a client would and sends raw bytes; returns the 4-byte reply, or -1 when the
    // connection closed without one.
    long long SendRaw(SingleInstanceServer& server, const std::string& bytes) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, m_paths.socket.c_str());
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
        // Closing the write side lets the server read end-of-file after a short message instead of
        // waiting for bytes that never come.
        shutdown(fd, SHUT_WR);
        // Poll runs on this thread after the bytes are sent, so the connection is already waiting;
        // the handler records the path and answers 7.
        server.Poll([this](const std::string& file) {
            m_opened.push_back(file);
            return 7;
        });
        unsigned char reply[4];
        // MSG_WAITALL waits for all four bytes or for the server to close; any shorter result
        // means no reply.
        const ssize_t got = recv(fd, reply, sizeof reply, MSG_WAITALL);
        close(fd);
        if (got != 4)
            return -1;
        // The reply is little-endian. The top byte is widened to long long so that a byte of 128
        // or more, shifted by 24, cannot overflow int. Bytes 07 00 00 00 give 7.
        return reply[0] | (reply[1] << 8) | (reply[2] << 16) |
               (static_cast<long long>(reply[3]) << 24);
    }

    std::string m_folder;
    SingleInstancePaths m_paths;
    std::vector<std::string> m_opened;
};

// Each of the two words is written low byte first, so a count of 14 becomes 0E 00 00 00; the data
// follows unchanged.
std::string Message(uint32_t identifier, uint32_t count, const std::string& data) {
    std::string out;
    for (uint32_t v : {identifier, count})
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out + data;
}

TEST_F(SingleInstanceTest, SecondLaunchExitsWithTheReceiversReply) {
    SingleInstanceServer server;
    std::string error;
    ASSERT_TRUE(server.Start(m_paths, error)) << error;
    // The helper's exit code is the handler's 42, and the path arrives once, unchanged.
    HelperProcess second({"send", m_folder, "/home/user/notes.txt"});
    std::vector<std::string> opened;
    EXPECT_EQ(second.ExitCode(&server,
                              [&](const std::string& file) {
                                  opened.push_back(file);
                                  return 42;
                              }),
              42);
    EXPECT_EQ(opened, std::vector<std::string>{"/home/user/notes.txt"});
}

// This is a global because the waker is a lambda without captures; it is atomic because the test
// reads it in a waiting loop.
std::atomic<int> g_frameLoopWakes{0};

// A sleeping frame loop learns of a hand-over at once, once per waiting connection.
TEST_F(SingleInstanceTest, AHandOverWakesTheFrameLoop) {
    g_frameLoopWakes = 0;
    // Drains frame requests left over from earlier code so the count starts clean.
    TakeFrameRequests();
    SetFrameLoopWaker([] { ++g_frameLoopWakes; });
    SingleInstanceServer server;
    std::string error;
    ASSERT_TRUE(server.Start(m_paths, error)) << error;
    HelperProcess second({"send", m_folder, "/tmp/woken.txt"});
    // Waits at most 500 times 10 ms, five seconds. The test has not polled the server yet, so the
    // wake comes from the waiting connection alone.
    for (int wait = 0; wait < 500 && g_frameLoopWakes == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(g_frameLoopWakes, 1);
    TakeFrameRequests(); // the frame that the wake-up asked for
    EXPECT_EQ(second.ExitCode(&server, [](const std::string&) { return 5; }), 5);
    // Removing the waker keeps later code from counting into this test's variable.
    SetFrameLoopWaker(nullptr);
    TakeFrameRequests();
}

TEST_F(SingleInstanceTest, ForwardingReachesAnEditorInAnotherProcess) {
    // The "serve" helper prints "ready" once it listens, prints "open " and each path it receives,
    // and answers 23.
    HelperProcess first({"serve", m_folder, "23"});
    ASSERT_TRUE(first.WaitForOutput("ready")) << first.Output();
    // Spaces in the path reach the other process intact.
    EXPECT_EQ(ForwardToRunningInstance(m_paths, "/srv/a file with spaces.c"), 23);
    EXPECT_TRUE(first.WaitForOutput("open /srv/a file with spaces.c\n")) << first.Output();
    EXPECT_EQ(first.ExitCode(), 0);
}

TEST_F(SingleInstanceTest, NobodyListeningMeansStartNormally) {
    EXPECT_EQ(ForwardToRunningInstance(m_paths, "/tmp/x"), std::nullopt);
    HelperProcess second({"send", m_folder, "/tmp/x"});
    // A sender that finds nobody listening exits with 100.
    EXPECT_EQ(second.ExitCode(), 100);
}

TEST_F(SingleInstanceTest, StaleSocketOfAKilledEditorDoesNotBlockTheNextStart) {
    HelperProcess killed({"hold", m_folder});
    ASSERT_TRUE(killed.WaitForOutput("ready")) << killed.Output();
    // Killing the process skips its cleanup, so the socket file stays behind.
    killed.Kill();
    ASSERT_TRUE(std::filesystem::exists(m_paths.socket)); // left behind
    // A socket file with no listener counts as nobody listening, and Start below succeeds over it.
    EXPECT_EQ(ForwardToRunningInstance(m_paths, "/tmp/x"), std::nullopt);

    SingleInstanceServer next;
    std::string error;
    ASSERT_TRUE(next.Start(m_paths, error)) << error;
    HelperProcess sender({"send", m_folder, "/tmp/after"});
    EXPECT_EQ(sender.ExitCode(&next,
                              [](const std::string& file) { return file == "/tmp/after" ? 5 : 6; }),
              5);
}

TEST_F(SingleInstanceTest, OnlyOneEditorListensPerDisplay) {
    HelperProcess first({"hold", m_folder});
    ASSERT_TRUE(first.WaitForOutput("ready")) << first.Output();
    SingleInstanceServer second;
    std::string error;
    // While the first editor holds the lock, this Start fails and its error names another
    // instance.
    EXPECT_FALSE(second.Start(m_paths, error));
    EXPECT_NE(error.find("another instance"), std::string::npos) << error;
    EXPECT_FALSE(second.IsListening());
    // The refused start must not have removed the running editor's socket.
    EXPECT_TRUE(std::filesystem::exists(m_paths.socket));
}

TEST_F(SingleInstanceTest, MalformedMessagesAreAnsweredZeroAndNotOpened) {
    SingleInstanceServer server;
    std::string error;
    ASSERT_TRUE(server.Start(m_paths, error)) << error;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // 14 bytes: 13 characters and the NUL.
    const std::string path = std::string("/tmp/file.txt") + '\0';
    // Count 13 stops just before the NUL; count 5 holds no NUL; count 1 holds an empty name;
    // 0x7FFFFFFF is beyond what the server accepts. Each of these gets the reply 0.
    const std::vector<Case> cases = {
        {"wrong identifier", Message(1234568, 14, path)},
        {"no NUL within the count", Message(kFileOpenIdentifier, 13, path.substr(0, 13))},
        {"NUL only after the count", Message(kFileOpenIdentifier, 5, path)},
        {"empty name", Message(kFileOpenIdentifier, 1, std::string(1, '\0'))},
        {"count 0", Message(kFileOpenIdentifier, 0, "")},
        {"count beyond the limit", Message(kFileOpenIdentifier, 0x7FFFFFFF, path)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendRaw(server, c.bytes), 0) << c.name;
    // A count of 100 with only 14 bytes before end-of-file, or two bytes when the header needs
    // eight, gives no reply at all.
    EXPECT_EQ(SendRaw(server, Message(kFileOpenIdentifier, 100, path)), -1) << "truncated body";
    EXPECT_EQ(SendRaw(server, "\x87\xD6"), -1) << "truncated header";
    EXPECT_TRUE(m_opened.empty());

    // The same server still opens a well-formed message; the NUL may come before the end.
    EXPECT_EQ(SendRaw(server, Message(kFileOpenIdentifier, 20, path + "garbag")), 7);
    EXPECT_EQ(m_opened, std::vector<std::string>{"/tmp/file.txt"});
}

TEST_F(SingleInstanceTest, APeerThatDripsItsMessageIsDroppedWithinTwoSeconds) {
    SingleInstanceServer server;
    std::string error;
    ASSERT_TRUE(server.Start(m_paths, error)) << error;
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, m_paths.socket.c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Eight header bytes and 200 body bytes. The dripper sends only the first 20, one every 300
    // ms, six seconds in all, so the message never completes.
    const std::string message = Message(kFileOpenIdentifier, 200, std::string(199, 'x') + '\0');
    // One byte every 0.3 seconds from another thread: each read would be in time on its own.
    std::thread dripper([&] {
        for (size_t i = 0; i < 20; ++i) {
            if (send(fd, message.data() + i, 1, MSG_NOSIGNAL) != 1)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    // Poll blocks on this thread while the dripper feeds the socket. It must give up on the
    // message as a whole, because each single read arrives in time.
    server.Poll([this](const std::string& file) {
        m_opened.push_back(file);
        return 1;
    });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The thread is joined after the timing, so its six seconds are not counted; once a send fails
    // the thread stops early.
    dripper.join();
    close(fd);
    EXPECT_LT(seconds, 3.0);
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(SingleInstanceTest, MessagesFromAnotherUserAreIgnored) {
    SingleInstanceServer server;
    std::string error;
    ASSERT_TRUE(server.Start(m_paths, error)) << error;
    // The server now expects a user id that is not the caller's, so the connection is closed
    // without a reply.
    server.SetExpectedUidForTests(getuid() + 1);
    EXPECT_EQ(SendRaw(server, Message(kFileOpenIdentifier, 7, std::string("/a/b/c") + '\0')), -1);
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(SingleInstanceTest, PathsArePerDisplayInAPrivateFolder) {
    const std::string saved = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    const std::string savedDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
    setenv("DISPLAY", "localhost:10.0", 1);
    std::string error;
    // With XDG_RUNTIME_DIR set, the files sit in it and are named after DISPLAY with the colon
    // turned into an underscore: localhost:10.0 gives scrivlet-localhost_10.0.
    const auto inRuntime = GetSingleInstancePaths(error);
    ASSERT_TRUE(inRuntime) << error;
    EXPECT_EQ(inRuntime->socket, m_folder + "/scrivlet-localhost_10.0.socket");
    EXPECT_EQ(inRuntime->lock, m_folder + "/scrivlet-localhost_10.0.lock");

    unsetenv("XDG_RUNTIME_DIR");
    // Without it, the folder is /tmp/scrivlet- followed by the effective user id, and it is
    // created with mode 0700.
    const auto inTmp = GetSingleInstancePaths(error);
    ASSERT_TRUE(inTmp) << error;
    const std::string expectedFolder = "/tmp/scrivlet-" + std::to_string(geteuid());
    EXPECT_EQ(inTmp->folder, expectedFolder);
    struct stat info {};
    // lstat checks the entry itself rather than whatever a link would point to.
    ASSERT_EQ(lstat(expectedFolder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // An empty saved value is restored as unset.
    if (saved.empty())
        unsetenv("XDG_RUNTIME_DIR");
    else
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    if (savedDisplay.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", savedDisplay.c_str(), 1);
}

TEST_F(SingleInstanceTest, AFolderOpenToOthersIsRefused) {
    const std::string saved = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    unsetenv("XDG_RUNTIME_DIR");
    const std::string folder = "/tmp/scrivlet-" + std::to_string(geteuid());
    // The result of mkdir is ignored because the folder may already exist; chmod sets the mode
    // either way.
    mkdir(folder.c_str(), 0700);
    chmod(folder.c_str(), 0777);
    std::string error;
    EXPECT_FALSE(GetSingleInstancePaths(error));
    EXPECT_NE(error.find("not a private folder"), std::string::npos) << error;
    // The mode goes back to 0700 so later tests can use the shared folder.
    chmod(folder.c_str(), 0700);
    if (!saved.empty())
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

} // namespace
