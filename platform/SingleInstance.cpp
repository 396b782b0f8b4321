/*
 * Lets one process hand a file path to an editor already running on the same display. Both sides
 * derive a socket path and a lock path from a private per-user folder and the display name. The
 * server holds an exclusive flock on the lock file and listens on a nonblocking Unix socket. Its
 * watch thread only wakes the frame loop; the frame loop's Poll then accepts connections, reads
 * one framed message from each and answers with the callback's result. A client connects, checks
 * that the peer is the same user, sends an identifier, a length and a nul-terminated path, then
 * waits for a four-byte reply.
 */
#include "platform/SingleInstance.h"

#include "core/FrameWake.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A hand-over is a path; anything longer than this is not one.
constexpr uint32_t kMaxMessageBytes = 64 * 1024;
// The sender writes its whole message at once; a peer that has not sent all of it within this
// time (however it drips the bytes) is dropped, so it cannot hold up the editor's frame.
constexpr std::chrono::milliseconds kMessageTime{2000};

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

std::string ErrnoText(const char* what, const std::string& path) {
    return std::string(what) + " '" + path + "': " + std::strerror(errno);
}

// Characters other than ASCII letters, digits, '.' and '-' become '_', so ':0' gives '_0' and the
// key holds no slash when used in a file name. With neither variable set the key is 'none'.
std::string DisplayKey() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        display = std::getenv("WAYLAND_DISPLAY");
    std::string key = display && *display ? display : "none";
    for (char& c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!plain)
            c = '_';
    }
    return key;
}

// lstat does not follow a final symlink, so a link standing in place of the folder fails the
// directory test. Group and other permission bits (077) must all be clear only when
// requireNoGroupAccess is set.
bool IsPrivateFolder(const std::string& path, bool requireNoGroupAccess) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    return !requireNoGroupAccess || (info.st_mode & 077) == 0;
}

std::optional<std::string> PrivateFolder(std::string& error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The runtime folder is accepted when its path is absolute and the folder is owned by this
    // user; its mode bits are not checked.
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime, false))
        return std::string(runtime);
    const std::string folder = "/tmp/scrivlet-" + std::to_string(geteuid());
    // EEXIST is accepted because the ownership and mode check below decides whether an existing
    // folder can be used.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = ErrnoText("Couldn't create", folder);
        return std::nullopt;
    }
    // Someone else may have made the folder first (or a link in its place): use it only when it
    // is really ours and closed to others.
    if (!IsPrivateFolder(folder, true)) {
        error = "'" + folder + "' is not a private folder of this user";
        return std::nullopt;
    }
    return folder;
}

bool MakeAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The path must leave room for the terminating nul, so a path exactly as long as sun_path is
    // rejected.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Little-endian: 0x01020304 is written as the bytes 04 03 02 01, and GetU32 reads them back in the
// same order.
void PutU32(std::vector<char>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL makes a peer that has closed give an error instead of a SIGPIPE that would
        // end the process.
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

// Reads exactly size bytes before the deadline; without one, waits for as long as it takes.
bool ReceiveAll(int fd, void* destination, size_t size, const Deadline& deadline) {
    auto* data = static_cast<char*>(destination);
    while (size > 0) {
        // -1 makes poll wait indefinitely. A deadline already passed gives a timeout of 0, so the
        // read fails unless data is already waiting.
        int timeoutMs = -1;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            timeoutMs = static_cast<int>(std::max<long long>(left.count(), 0));
        }
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // Zero means the deadline passed before any data came.
        if (ready <= 0)
            return false;
        const ssize_t got = recv(fd, data, size, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A zero-byte recv means the peer closed before sending everything.
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

std::optional<unsigned> PeerUid(int fd) {
    // SO_PEERCRED reports the credentials of the process at the other end of the Unix socket.
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

// Closes its descriptor on destruction, so every early return closes the socket. Copying is
// deleted because a copy would close the descriptor twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::optional<SingleInstancePaths> GetSingleInstancePaths(std::string& error) {
    const std::optional<std::string> folder = PrivateFolder(error);
    if (!folder)
        return std::nullopt;
    // Example: folder /run/user/1000 on display ':0' gives /run/user/1000/scrivlet-_0.socket and
    // /run/user/1000/scrivlet-_0.lock.
    const std::string stem = *folder + "/scrivlet-" + DisplayKey();
    return SingleInstancePaths{*folder, stem + ".socket", stem + ".lock"};
}

// A folder that cannot be found or used gives nullopt, the same as when no editor is running; the
// error text is dropped.
std::optional<int> ForwardToRunningInstance(const std::string& absolutePath) {
    std::string error;
    const std::optional<SingleInstancePaths> paths = GetSingleInstancePaths(error);
    if (!paths)
        return std::nullopt;
    return ForwardToRunningInstance(*paths, absolutePath);
}

std::optional<int> ForwardToRunningInstance(const SingleInstancePaths& paths,
                                            const std::string& absolutePath) {
    sockaddr_un address{};
    // nullopt here and below means no editor of this user answered; -1 later means one was reached
    // but the exchange broke off.
    if (!MakeAddress(paths.socket, address))
        return std::nullopt;
    const FileDescriptor connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (connection.Get() < 0)
        return std::nullopt;
    // A socket left behind by a killed editor refuses the connection: nobody is running.
    if (connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return std::nullopt;
    const std::optional<unsigned> owner = PeerUid(connection.Get());
    // A socket answered by another user's process is treated as if no editor were running.
    if (!owner || *owner != geteuid())
        return std::nullopt;

    std::vector<char> message;
    PutU32(message, kFileOpenIdentifier);
    // The length counts the trailing nul, so the path "/a" is sent with a count of 3.
    PutU32(message, static_cast<uint32_t>(absolutePath.size() + 1));
    message.insert(message.end(), absolutePath.begin(), absolutePath.end());
    message.push_back('\0');
    unsigned char reply[4];
    // The running editor may ask the user something before it answers, so the reply is awaited
    // without a time limit, as long as the connection stays open.
    if (!SendAll(connection.Get(), message.data(), message.size()) ||
        !ReceiveAll(connection.Get(), reply, sizeof reply, std::nullopt))
        return -1;
    return static_cast<int>(GetU32(reply));
}

SingleInstanceServer::~SingleInstanceServer() {
    Stop();
}

bool SingleInstanceServer::Start(std::string& error) {
    const std::optional<SingleInstancePaths> paths = GetSingleInstancePaths(error);
    return paths && Start(*paths, error);
}

bool SingleInstanceServer::Start(const SingleInstancePaths& paths, std::string& error) {
    // Stop first releases any earlier socket, lock and watch thread, so Start can be called again.
    Stop();
    sockaddr_un address{};
    if (!MakeAddress(paths.socket, address)) {
        error = "the socket path '" + paths.socket + "' is too long";
        return false;
    }
    m_lockFd = open(paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0) {
        error = ErrnoText("Couldn't open", paths.lock);
        return false;
    }
    // LOCK_NB makes a lock held elsewhere fail at once. The lock lasts while m_lockFd stays open,
    // and the kernel releases it when the process ends.
    if (flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        error = "another instance is running on this display";
        Stop();
        return false;
    }
    // Holding the lock proves that any socket file there is stale.
    unlink(paths.socket.c_str());
    // Nonblocking, so Poll's accept loop ends as soon as no connection is waiting instead of
    // holding up the frame.
    m_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0 ||
        bind(m_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listenFd, 8) != 0) {
        error = ErrnoText("Couldn't listen on", paths.socket);
        Stop();
        return false;
    }
    // Owner-only permissions on the socket come on top of the private folder and the peer uid
    // check.
    chmod(paths.socket.c_str(), 0600);
    m_paths = paths;
    StartWatch();
    return true;
}

void SingleInstanceServer::StartWatch() {
    // The pipe lets StopWatch interrupt the watch thread's poll, which otherwise waits with no
    // time limit.
    if (pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        m_stopPipe[0] = m_stopPipe[1] = -1;
        return; // hand-overs are still answered, at the next frame the loop runs anyway
    }
    m_stopping = false;
    m_waitingForPoll = false;
    m_watchThread = std::thread([this] { Watch(); });
}

void SingleInstanceServer::Watch() {
    for (;;) {
        // The watch thread only detects that a connection is pending and never accepts one, so all
        // socket reads happen on the thread that calls Poll.
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        std::unique_lock lock(m_watchMutex);
        m_waitingForPoll = true;
        WakeFrameLoop();
        // After waking the loop, the thread waits until Poll has drained the pending connections.
        // A connection still pending would make poll return at once and wake the loop over and
        // over.
        m_polled.wait(lock, [this] { return !m_waitingForPoll || m_stopping; });
        if (m_stopping)
            return;
    }
}

void SingleInstanceServer::StopWatch() {
    if (!m_watchThread.joinable())
        return;
    {
        std::lock_guard lock(m_watchMutex);
        m_stopping = true;
    }
    // Both wake-ups are needed: the notify reaches a thread waiting on m_polled, and the pipe byte
    // reaches one blocked inside poll.
    m_polled.notify_all();
    const char stop = 1;
    [[maybe_unused]] const ssize_t written = write(m_stopPipe[1], &stop, 1);
    m_watchThread.join();
    close(m_stopPipe[0]);
    close(m_stopPipe[1]);
    m_stopPipe[0] = m_stopPipe[1] = -1;
}

void SingleInstanceServer::Stop() {
    StopWatch();
    // Only a server that got as far as creating its listening socket removes the socket file, and
    // Start unlinks it only after taking the lock.
    if (m_listenFd >= 0) {
        close(m_listenFd);
        m_listenFd = -1;
        unlink(m_paths.socket.c_str());
    }
    if (m_lockFd >= 0) {
        close(m_lockFd);
        m_lockFd = -1;
    }
}

void SingleInstanceServer::Poll(const FileOpenFunction& onFileOpen) {
    if (m_listenFd < 0)
        return;
    for (;;) {
        // On the nonblocking socket accept4 fails once no connection is waiting, which ends the
        // loop.
        const int connection = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            break;
        const FileDescriptor closer(connection);
        Serve(connection, onFileOpen);
    }
    {
        // Clearing m_waitingForPoll lets the watch thread go back to poll, and this happens even
        // when nothing was accepted.
        std::lock_guard lock(m_watchMutex);
        m_waitingForPoll = false;
    }
    m_polled.notify_all();
}

void SingleInstanceServer::Serve(int connection, const FileOpenFunction& onFileOpen) {
    const std::optional<unsigned> peer = PeerUid(connection);
    // When m_expectedUid is set, it replaces the process's own uid as the only peer uid accepted.
    if (!peer || *peer != m_expectedUid.value_or(geteuid()))
        return;
    // One deadline covers both the header and the body, so a slow peer gets kMessageTime in all.
    const Deadline deadline = std::chrono::steady_clock::now() + kMessageTime;
    unsigned char header[8];
    if (!ReceiveAll(connection, header, sizeof header, deadline))
        return;
    const uint32_t identifier = GetU32(header);
    const uint32_t count = GetU32(header + 4);
    int reply = 0;
    // Example: identifier kFileOpenIdentifier with count 3, followed by "/a" and a nul, calls
    // onFileOpen("/a"). An unknown identifier, or a count of 0 or above kMaxMessageBytes, skips
    // the body and replies 0.
    if (identifier == kFileOpenIdentifier && count > 0 && count <= kMaxMessageBytes) {
        std::vector<char> data(count);
        if (!ReceiveAll(connection, data.data(), data.size(), deadline))
            return;
        const auto* nul = static_cast<const char*>(std::memchr(data.data(), '\0', data.size()));
        // The path ends at the first nul; data with no nul, or with an empty path, leaves the
        // reply at 0.
        if (nul && nul != data.data())
            reply = onFileOpen(std::string(data.data(), static_cast<size_t>(nul - data.data())));
    }
    unsigned char answer[4];
    for (int i = 0; i < 4; ++i)
        answer[i] = static_cast<unsigned char>((static_cast<uint32_t>(reply) >> (8 * i)) & 0xFF);
    // The reply goes out even for rejected messages, so the client's wait ends. A failed send is
    // ignored because the connection is closed right after.
    SendAll(connection, reinterpret_cast<const char*>(answer), sizeof answer);
}
