#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// One editor per display and user: a second launch with a file hands the file to the running
// editor over a Unix socket and exits with the running editor's reply. The socket and a lock file
// beside it live in $XDG_RUNTIME_DIR, else in a private folder /tmp/scrivlet-<uid> (mode 0700,
// owned by the user); the running editor holds an flock on the lock file, so a socket left by a
// killed editor is recognised as stale and replaced.
//
// A hand-over message is the identifier 1234567 (4 bytes, little-endian), the byte count (4
// bytes) and that many bytes holding the NUL-terminated absolute path; the reply is 4 bytes.

constexpr uint32_t kFileOpenIdentifier = 1234567;

struct SingleInstancePaths {
    std::string folder;
    std::string socket;
    std::string lock;
};

// The paths for the current user and display ($DISPLAY, else $WAYLAND_DISPLAY). Creates and
// checks the private folder when $XDG_RUNTIME_DIR is unusable.
std::optional<SingleInstancePaths> GetSingleInstancePaths(std::string& error);

// Sends the absolute path to the running editor and waits for its reply. Nothing when no editor
// is listening (start normally); -1 when it took the message but closed without replying.
std::optional<int> ForwardToRunningInstance(const std::string& absolutePath);
std::optional<int> ForwardToRunningInstance(const SingleInstancePaths& paths,
                                            const std::string& absolutePath);

// The running editor's end: listens while it holds the lock and answers hand-overs when polled
// (once per frame; it never blocks waiting for one). A thread of its own watches the socket and
// wakes the sleeping frame loop when a hand-over arrives (WakeFrameLoop).
class SingleInstanceServer {
public:
    using FileOpenFunction = std::function<int(const std::string& fileName)>;

    SingleInstanceServer() = default;
    ~SingleInstanceServer();
    SingleInstanceServer(const SingleInstanceServer&) = delete;
    SingleInstanceServer& operator=(const SingleInstanceServer&) = delete;

    // Takes the lock and listens. False with a reason when another editor holds the lock or the
    // folder cannot be used; the editor then runs without receiving hand-overs.
    bool Start(std::string& error);
    bool Start(const SingleInstancePaths& paths, std::string& error);
    bool IsListening() const { return m_listenFd >= 0; }

    // Answers every waiting hand-over: checks that the sender runs as the same user, that the
    // identifier is 1234567 and that a NUL lies within the byte count, then calls onFileOpen with
    // the path and sends back its result. Other messages are answered 0 and ignored.
    void Poll(const FileOpenFunction& onFileOpen);

    // Tests stand in for a foreign user by expecting another uid.
    void SetExpectedUidForTests(unsigned uid) { m_expectedUid = uid; }

private:
    void Serve(int connection, const FileOpenFunction& onFileOpen);
    void Stop();
    void StartWatch();
    void StopWatch();
    void Watch();

    SingleInstancePaths m_paths;
    int m_lockFd = -1;
    int m_listenFd = -1;
    std::optional<unsigned> m_expectedUid;

    // The watch thread wakes the loop once per waiting hand-over and then waits until Poll has
    // taken it, so a connection in the queue does not wake the loop over and over.
    std::thread m_watchThread;
    int m_stopPipe[2] = {-1, -1};
    std::mutex m_watchMutex;
    std::condition_variable m_polled;
    bool m_waitingForPoll = false; // guarded by m_watchMutex
    bool m_stopping = false;       // guarded by m_watchMutex
};
