#include "platform/SingleInstance.h"

#include "core/FrameWake.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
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
// time (however it drips the bytes) is dropped.
constexpr std::chrono::milliseconds kMessageTime{2000};
// Connections being read at once; a new one beyond this closes the one waiting longest, so idle
// peers can neither use up descriptors nor lock out a real launch.
constexpr size_t kMaxPeers = 8;
// The part of a frame that serving connections may take (opening a handed-over file aside).
constexpr std::chrono::microseconds kPollBudget{1000};
constexpr size_t kHeaderBytes = 8;

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

std::string ErrnoText(const char* what, const std::string& path) {
    return std::string(what) + " '" + path + "': " + std::strerror(errno);
}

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

bool IsPrivateFolder(const std::string& path, bool requireNoGroupAccess) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    return !requireNoGroupAccess || (info.st_mode & 077) == 0;
}

std::optional<std::string> PrivateFolder(std::string& error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime, false))
        return std::string(runtime);
    const std::string folder = "/tmp/scrivlet-" + std::to_string(geteuid());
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
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void PutU32(std::vector<char>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Milliseconds left before the deadline, for poll (-1 without one).
int TimeoutMs(const Deadline& deadline) {
    if (!deadline)
        return -1;
    // Rounded up, so that a wait that times out has really reached the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

// Writes all bytes before the deadline (the socket may be non-blocking).
bool SendAll(int fd, const char* data, size_t size, const Deadline& deadline) {
    while (size > 0) {
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN)) {
            pollfd waiting{fd, POLLOUT, 0};
            if (errno == EAGAIN && poll(&waiting, 1, TimeoutMs(deadline)) == 0)
                return false;
            continue;
        }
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
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, TimeoutMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t got = recv(fd, data, size, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

std::optional<unsigned> PeerUid(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    return credentials.uid;
}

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
    const std::string stem = *folder + "/scrivlet-" + DisplayKey();
    return SingleInstancePaths{*folder, stem + ".socket", stem + ".lock"};
}

std::optional<int> ForwardToRunningInstance(const std::string& absolutePath, std::string& error) {
    const std::optional<SingleInstancePaths> paths = GetSingleInstancePaths(error);
    error.clear();
    if (!paths)
        return std::nullopt;
    return ForwardToRunningInstance(*paths, absolutePath, error);
}

std::optional<int> ForwardToRunningInstance(const SingleInstancePaths& paths,
                                            const std::string& absolutePath, std::string& error,
                                            std::chrono::milliseconds replyTime) {
    error.clear();
    sockaddr_un address{};
    if (!MakeAddress(paths.socket, address))
        return std::nullopt;
    const FileDescriptor connection(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (connection.Get() < 0)
        return std::nullopt;
    const Clock::time_point deadline = Clock::now() + replyTime;
    const auto noAnswer = [&] {
        const long long ms = replyTime.count();
        error = "The editor already running on this display did not answer within " +
                (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms") +
                "; '" + absolutePath + "' was not opened (--new-instance opens it in a new editor)";
        return -1;
    };
    // A socket left behind by a killed editor refuses the connection: nobody is running. A
    // running editor whose queue of waiting connections is full makes this wait (it is busy).
    while (connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
           0) {
        if (errno != EAGAIN && errno != EINTR)
            return std::nullopt;
        if (Clock::now() >= deadline)
            return noAnswer();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::optional<unsigned> owner = PeerUid(connection.Get());
    if (!owner || *owner != geteuid())
        return std::nullopt;

    std::vector<char> message;
    PutU32(message, kFileOpenIdentifier);
    PutU32(message, static_cast<uint32_t>(absolutePath.size() + 1));
    message.insert(message.end(), absolutePath.begin(), absolutePath.end());
    message.push_back('\0');
    unsigned char reply[4];
    // The running editor may ask the user something before it answers, but a launch that waits
    // longer than the reply time gives up with a message rather than hang the caller.
    if (!SendAll(connection.Get(), message.data(), message.size(), deadline))
        return Clock::now() >= deadline ? noAnswer() : -1;
    if (!ReceiveAll(connection.Get(), reply, sizeof reply, deadline))
        return Clock::now() >= deadline ? noAnswer() : -1;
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
    if (flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        error = "another instance is running on this display";
        Stop();
        return false;
    }
    // Holding the lock proves that any socket file there is stale.
    unlink(paths.socket.c_str());
    m_listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0 ||
        bind(m_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listenFd, 8) != 0) {
        error = ErrnoText("Couldn't listen on", paths.socket);
        Stop();
        return false;
    }
    chmod(paths.socket.c_str(), 0600);
    m_paths = paths;
    StartWatch();
    return true;
}

void SingleInstanceServer::StartWatch() {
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
    for (Peer& peer : m_peers)
        close(peer.fd);
    m_peers.clear();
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
    const Clock::time_point start = Clock::now();
    const auto withinBudget = [start] { return Clock::now() - start < kPollBudget; };
    AcceptWaiting(withinBudget);
    // Peers are read in turn from where the previous frame stopped, so a slow one cannot keep
    // the others from being served.
    // At least one peer is served each time, however slow the frame has been.
    for (size_t served = 0; served < m_peers.size() && (served == 0 || withinBudget());) {
        m_nextPeer %= m_peers.size();
        if (ServePeer(m_peers[m_nextPeer], onFileOpen)) {
            ++m_nextPeer;
            ++served;
            continue;
        }
        close(m_peers[m_nextPeer].fd);
        m_peers.erase(m_peers.begin() + static_cast<ptrdiff_t>(m_nextPeer));
    }
    {
        std::lock_guard lock(m_watchMutex);
        m_waitingForPoll = false;
    }
    m_polled.notify_all();
}

void SingleInstanceServer::AcceptWaiting(const std::function<bool()>& withinBudget) {
    while (withinBudget()) {
        const int connection = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0)
            return;
        const std::optional<unsigned> peer = PeerUid(connection);
        if (!peer || *peer != m_expectedUid.value_or(geteuid())) {
            close(connection);
            continue;
        }
        if (m_peers.size() >= kMaxPeers) {
            close(m_peers.front().fd);
            m_peers.erase(m_peers.begin());
        }
        m_peers.push_back(Peer{connection, {}, Clock::now() + kMessageTime});
    }
}

bool SingleInstanceServer::ServePeer(Peer& peer, const FileOpenFunction& onFileOpen) {
    if (Clock::now() >= peer.deadline)
        return false;
    // The whole message is the header and, when the header is one of ours, the byte count.
    for (;;) {
        size_t wanted = kHeaderBytes;
        if (peer.received.size() >= kHeaderBytes) {
            const auto* header = reinterpret_cast<const unsigned char*>(peer.received.data());
            const uint32_t count = GetU32(header + 4);
            if (GetU32(header) == kFileOpenIdentifier && count > 0 && count <= kMaxMessageBytes)
                wanted += count;
        }
        if (peer.received.size() >= wanted) {
            Answer(peer, onFileOpen);
            return false;
        }
        char buffer[4096];
        const size_t room = std::min(sizeof buffer, wanted - peer.received.size());
        const ssize_t got = recv(peer.fd, buffer, room, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            return true; // the rest comes in a later frame
        if (got <= 0)
            return false;
        peer.received.append(buffer, static_cast<size_t>(got));
    }
}

void SingleInstanceServer::Answer(const Peer& peer, const FileOpenFunction& onFileOpen) {
    const auto* header = reinterpret_cast<const unsigned char*>(peer.received.data());
    const uint32_t count = GetU32(header + 4);
    int reply = 0;
    if (GetU32(header) == kFileOpenIdentifier && count > 0 && count <= kMaxMessageBytes) {
        const char* data = peer.received.data() + kHeaderBytes;
        const auto* nul = static_cast<const char*>(std::memchr(data, '\0', count));
        if (nul && nul != data)
            reply = onFileOpen(std::string(data, static_cast<size_t>(nul - data)));
    }
    unsigned char answer[4];
    for (int i = 0; i < 4; ++i)
        answer[i] = static_cast<unsigned char>((static_cast<uint32_t>(reply) >> (8 * i)) & 0xFF);
    // Four bytes always fit an empty socket buffer; a peer that cannot take them is dropped.
    send(peer.fd, answer, sizeof answer, MSG_NOSIGNAL | MSG_DONTWAIT);
}
