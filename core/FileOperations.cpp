/*
 * Routes the editor's file writes, syncs and renames through one replaceable object. The base
 * methods call write, fsync and rename directly, and GetFileOperations returns whatever
 * SetFileOperations last installed.
 */
#include "core/FileOperations.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace {

// Files may be written from any thread (the dialog threads among them).
std::atomic<FileOperations*> g_installed{nullptr};

} // namespace

ssize_t FileOperations::Write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

int FileOperations::Sync(int fd) {
    return ::fsync(fd);
}

int FileOperations::Rename(const char* from, const char* to) {
    return std::rename(from, to);
}

// With nothing installed, a function-local static base object answers, built once on first use and
// passing straight to the system.
FileOperations& GetFileOperations() {
    static FileOperations system;
    FileOperations* const installed = g_installed.load();
    return installed != nullptr ? *installed : system;
}

FileOperations* SetFileOperations(FileOperations* operations) {
    return g_installed.exchange(operations);
}
