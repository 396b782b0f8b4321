/*
 * Runs the test helper program as a child process with its standard output and standard error both
 * sent into the write end of one pipe, while the parent keeps only the read end. WaitForOutput
 * gathers whatever the pipe gives into m_text until the wanted text appears, the deadline passes
 * or the pipe closes. ExitCode reaps the child without blocking, polling a SingleInstanceServer
 * between tries so that a helper waiting for an answer can finish. Reaping sets m_pid to -1, so
 * the destructor only kills and waits for a child that is still unreaped.
 */
#pragma once

#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The other process of a two-process test: the test helper program, its standard output and
// standard error on one pipe.
class HelperProcess {
public:
    explicit HelperProcess(std::vector<std::string> args) {
        // The helper's path becomes argv[0], which posix_spawn both runs and hands to the helper
        // as its own name.
        args.insert(args.begin(), PLATFORM_TEST_HELPER);
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        // The argv pointers point into the strings of args, which live until the constructor
        // returns, after posix_spawn has used them.
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops its copy of the write end, so read returns 0 once the child and its
        // descendants have closed theirs; without this, WaitForOutput would only ever end by
        // timing out.
        close(fds[1]);
        m_output = fds[0];
    }
    ~HelperProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_output);
    }

    // Reads output until it contains text or the time is up.
    bool WaitForOutput(const std::string& text, int milliseconds = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (m_text.find(text) == std::string::npos) {
            // The remaining time is worked out again on each pass, so many short reads together
            // still stop at the one deadline.
            const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  end - std::chrono::steady_clock::now())
                                                  .count());
            pollfd waiting{m_output, POLLIN, 0};
            if (left <= 0 || poll(&waiting, 1, left) <= 0)
                return false;
            char buffer[256];
            const ssize_t got = read(m_output, buffer, sizeof buffer);
            // End of file or a read error: the text already gathered decides the result.
            if (got <= 0)
                return m_text.find(text) != std::string::npos;
            m_text.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }

    // Waits for the exit, polling server meanwhile so that the helper's message is answered.
    int ExitCode(SingleInstanceServer* server = nullptr,
                 const SingleInstanceServer::FileOpenFunction& onFileOpen = {}) {
        int status = 0;
        // About 20000 passes with a 1 ms sleep each: -2 means the child had not exited by then,
        // and -1 means it ended without a normal exit, such as by a signal.
        for (int i = 0; i < 20000; ++i) {
            if (server)
                server->Poll(onFileOpen);
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -2;
    }

    void Kill() {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    const std::string& Output() const { return m_text; }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_text;
};
