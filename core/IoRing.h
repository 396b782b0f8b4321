#pragma once

#include <cstddef>
#include <cstdint>
#include <linux/io_uring.h>

// A ring shared with the kernel through which many file operations are handed over with one
// system call and their results read back together (the kernel's io_uring, driven through its
// raw system calls). Each system call costs far more than the work of opening or reading a small
// file from the cache on some machines (a virtual machine traps every call), so a reader of many
// small files hands them over a few dozen at a time.
//
// Only the thread that made the ring uses it. A kernel that has no such rings, or refuses them
// (turned off, or filtered out in a container), gives a ring that is not Ok: its user does the
// same work with plain system calls.
//
//     IoRing ring(64);
//     if (ring.Ok()) {
//         io_uring_sqe* entry = ring.NextEntry();   // fill in an operation
//         ring.SubmitAndWait(1);
//         while (const io_uring_cqe* done = ring.PeekCompletion()) { use(*done); ring.Pop(); }
//     }
class IoRing {
public:
    // Room for at least `entries` operations handed over at once.
    explicit IoRing(unsigned entries);
    ~IoRing();
    IoRing(const IoRing&) = delete;
    IoRing& operator=(const IoRing&) = delete;

    bool Ok() const { return m_fd >= 0; }
    // Gives the ring back to the kernel; it is no longer Ok.
    void Close();
    // The number of operations the ring takes before it is submitted.
    unsigned Capacity() const { return m_sqEntries; }

    // Gives the ring `count` empty places for files it opens itself ("direct descriptors", which
    // never enter the process's table of open files). False when the kernel refuses.
    bool RegisterFileSlots(unsigned count);

    // The next entry to fill in (cleared), or null when `Capacity` entries wait to be submitted.
    io_uring_sqe* NextEntry();
    // Hands every entry taken since the last call to the kernel and waits until at least `wait`
    // results are ready (all of them, for operations the kernel finishes at once). False, with
    // errno set, when the kernel refused; the ring is then no longer Ok.
    bool SubmitAndWait(unsigned wait);

    // The oldest result not yet popped, or null when none is ready.
    const io_uring_cqe* PeekCompletion() const;
    void PopCompletion();

private:
    int m_fd = -1;
    unsigned m_sqEntries = 0;
    unsigned m_toSubmit = 0; // entries taken and not yet handed to the kernel
    unsigned m_sqTail = 0;   // our copy of the submission tail

    void* m_sqRing = nullptr;
    size_t m_sqRingSize = 0;
    void* m_cqRing = nullptr; // may be the same mapping as m_sqRing
    size_t m_cqRingSize = 0;
    io_uring_sqe* m_sqes = nullptr;
    size_t m_sqesSize = 0;

    // Inside the shared mappings.
    uint32_t* m_sqHead = nullptr;
    uint32_t* m_sqTailShared = nullptr;
    uint32_t m_sqMask = 0;
    uint32_t* m_sqArray = nullptr;
    uint32_t* m_cqHead = nullptr;
    uint32_t* m_cqTail = nullptr;
    uint32_t m_cqMask = 0;
    io_uring_cqe* m_cqes = nullptr;
};
