#pragma once

#include "core/FileOperations.h"

#include <cerrno>
#include <climits>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// File operations that note every call with the name of the file or folder it touched ("sync
// .a.txt.tmpXyz123", "sync folder sub", "rename .a.txt.tmpXyz123 a.txt", "write ...") from any
// thread, and make one kind of call fail for the files whose name holds a given text. Installed
// while it lives.
class WatchedFileOperations : public FileOperations {
public:
    enum class Call { None, Write, Sync, Rename };

    WatchedFileOperations() { m_previous = SetFileOperations(this); }
    ~WatchedFileOperations() override { SetFileOperations(m_previous); }

    // Calls of `call` on a file whose name holds `text` fail with `error`.
    void FailFor(Call call, std::string text, int error) {
        std::lock_guard lock(m_mutex);
        m_failCall = call;
        m_failText = std::move(text);
        m_failError = error;
    }

    ssize_t Write(int fd, const void* data, size_t size) override {
        if (Note(Call::Write, "write " + NameOf(fd), NameOf(fd)))
            return -1;
        return FileOperations::Write(fd, data, size);
    }
    int Sync(int fd) override {
        struct stat info {};
        fstat(fd, &info);
        const std::string name = NameOf(fd);
        if (Note(Call::Sync, (S_ISDIR(info.st_mode) ? "sync folder " : "sync ") + name, name))
            return -1;
        return FileOperations::Sync(fd);
    }
    int Rename(const char* from, const char* to) override {
        const std::string name = BaseName(from);
        if (Note(Call::Rename, "rename " + name + " " + BaseName(to), name))
            return -1;
        return FileOperations::Rename(from, to);
    }

    std::vector<std::string> Calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    static std::string BaseName(const std::string& path) {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }
    static std::string NameOf(int fd) {
        std::string path(PATH_MAX, '\0');
        const ssize_t length =
            readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path.data(), path.size());
        path.resize(length > 0 ? static_cast<size_t>(length) : 0);
        return BaseName(path);
    }
    // Notes the call; true (with errno set) when it is to fail.
    bool Note(Call call, std::string text, const std::string& name) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(text));
        if (call != m_failCall || name.find(m_failText) == std::string::npos)
            return false;
        errno = m_failError;
        return true;
    }

    FileOperations* m_previous;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    Call m_failCall = Call::None;
    std::string m_failText;
    int m_failError = 0;
};
