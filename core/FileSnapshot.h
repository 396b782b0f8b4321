#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

// The bytes of an open file as they were when it was taken, at once and without copying them:
// the file is mapped privately, and a thread then copies the mapped bytes, a few megabytes at a
// time, into memory of the process's own that takes their place at the same addresses. Until the
// copy is done the bytes are the file's own pages, so no one may change the file meanwhile: the
// snapshot holds a read lease on it, and the kernel makes anyone who opens the file for writing or
// cuts it short wait until the lease is given up, which it is as soon as the copy is done. The
// copy starts when StartCopying says so, or at once when someone is found waiting for the file
// (even a thread of this process that holds up the one that would say so). Only a file that can be held so is taken (on a local file system that keeps
// leases, with no writer when it is taken, almost wholly in the page cache, and small enough to
// copy well within the time the kernel lets a lease be held); any other is left for the caller to
// read.
//
//     std::shared_ptr<FileSnapshot> snapshot = FileSnapshot::Take(fd, size);
//     if (snapshot != nullptr) { use(snapshot->Data()); snapshot->StartCopying(); }
//
// The bytes are readable from any thread for the snapshot's whole life, before, while and after
// they are copied.
class FileSnapshot {
public:
    // Null when the file is not to be held this way (see above) or could not be mapped.
    static std::shared_ptr<FileSnapshot> Take(int fd, size_t size);
    ~FileSnapshot();
    FileSnapshot(const FileSnapshot&) = delete;
    FileSnapshot& operator=(const FileSnapshot&) = delete;

    const char* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    // Lets the copy start.
    void StartCopying();
    // True once every byte is the process's own and the file may change.
    bool Copied() const { return m_copied.load(std::memory_order_acquire); }

private:
    FileSnapshot(int fd, char* reservation, size_t reservationSize, char* data, size_t size);
    // The thread: waits for the word to copy, or for someone waiting for the file, then copies.
    void Run();
    void Copy();
    void CopyPiece(size_t offset, size_t bytes);
    void Release();

    int m_fd;
    // The address space reserved for an aligned mapping, and the file's bytes within it.
    char* m_reservation;
    size_t m_reservationSize;
    char* m_data;
    size_t m_size;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_copyWanted = false;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_copied = false;
};
