#pragma once

#include <cstddef>
#include <sys/types.h>

// The system calls through which the editor writes its files, in one replaceable place, so that a
// test can watch them (did a save reach the disk before the rename?) or make one fail. Each
// answers like the call it stands for: -1 with errno set on failure.
class FileOperations {
public:
    virtual ~FileOperations() = default;

    virtual ssize_t Write(int fd, const void* data, size_t size);
    // Waits until the file's (or folder's) data and metadata are on the disk: fsync.
    virtual int Sync(int fd);
    virtual int Rename(const char* from, const char* to);
};

// The installed operations, or the plain system calls.
FileOperations& GetFileOperations();
// Installs operations (not owned; null restores the system calls). Returns the previous ones.
FileOperations* SetFileOperations(FileOperations* operations);
