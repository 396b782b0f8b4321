#include "core/IoRing.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Older kernels lack some of these set-up flags; they are asked for one after another.
#ifndef IORING_SETUP_SUBMIT_ALL
#define IORING_SETUP_SUBMIT_ALL (1U << 7)
#endif
#ifndef IORING_SETUP_SINGLE_ISSUER
#define IORING_SETUP_SINGLE_ISSUER (1U << 12)
#endif
#ifndef IORING_SETUP_DEFER_TASKRUN
#define IORING_SETUP_DEFER_TASKRUN (1U << 13)
#endif

int Setup(unsigned entries, io_uring_params& params) {
    return static_cast<int>(syscall(__NR_io_uring_setup, entries, &params));
}

int Enter(int fd, unsigned submit, unsigned wait, unsigned flags) {
    return static_cast<int>(
        syscall(__NR_io_uring_enter, fd, submit, wait, flags, nullptr, size_t{0}));
}

uint32_t LoadAcquire(uint32_t* shared) {
    return std::atomic_ref<uint32_t>(*shared).load(std::memory_order_acquire);
}

void StoreRelease(uint32_t* shared, uint32_t value) {
    std::atomic_ref<uint32_t>(*shared).store(value, std::memory_order_release);
}

void* MapRing(int fd, size_t size, off_t offset) {
    void* const address =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, offset);
    return address == MAP_FAILED ? nullptr : address;
}

template <typename T> T* At(void* base, uint32_t offset) {
    return reinterpret_cast<T*>(static_cast<char*>(base) + offset);
}

} // namespace

IoRing::IoRing(unsigned entries) {
    // Results are only gathered when this thread asks for them (the kernel then does no work
    // behind its back), and one refused entry does not hold back the others. Kernels that know
    // fewer flags are asked with fewer.
    const unsigned flagSets[] = {IORING_SETUP_SUBMIT_ALL | IORING_SETUP_SINGLE_ISSUER |
                                     IORING_SETUP_DEFER_TASKRUN,
                                 IORING_SETUP_SUBMIT_ALL, 0};
    io_uring_params params{};
    for (const unsigned flags : flagSets) {
        params = {};
        params.flags = flags;
        m_fd = Setup(entries, params);
        if (m_fd >= 0 || errno != EINVAL)
            break;
    }
    if (m_fd < 0)
        return;
    m_sqEntries = params.sq_entries;
    m_sqRingSize = params.sq_off.array + params.sq_entries * sizeof(uint32_t);
    m_cqRingSize = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
    const bool single = (params.features & IORING_FEAT_SINGLE_MMAP) != 0;
    if (single)
        m_sqRingSize = m_cqRingSize = std::max(m_sqRingSize, m_cqRingSize);
    m_sqRing = MapRing(m_fd, m_sqRingSize, IORING_OFF_SQ_RING);
    m_cqRing = single ? m_sqRing : MapRing(m_fd, m_cqRingSize, IORING_OFF_CQ_RING);
    m_sqesSize = params.sq_entries * sizeof(io_uring_sqe);
    m_sqes = static_cast<io_uring_sqe*>(MapRing(m_fd, m_sqesSize, IORING_OFF_SQES));
    if (m_sqRing == nullptr || m_cqRing == nullptr || m_sqes == nullptr) {
        Close();
        return;
    }
    m_sqHead = At<uint32_t>(m_sqRing, params.sq_off.head);
    m_sqTailShared = At<uint32_t>(m_sqRing, params.sq_off.tail);
    m_sqMask = *At<uint32_t>(m_sqRing, params.sq_off.ring_mask);
    m_sqArray = At<uint32_t>(m_sqRing, params.sq_off.array);
    m_cqHead = At<uint32_t>(m_cqRing, params.cq_off.head);
    m_cqTail = At<uint32_t>(m_cqRing, params.cq_off.tail);
    m_cqMask = *At<uint32_t>(m_cqRing, params.cq_off.ring_mask);
    m_cqes = At<io_uring_cqe>(m_cqRing, params.cq_off.cqes);
    // Entries are used in the order of the ring, so each place of the array names its own entry.
    for (uint32_t i = 0; i < m_sqEntries; ++i)
        m_sqArray[i] = i;
    m_sqTail = *m_sqTailShared;
}

IoRing::~IoRing() {
    Close();
}

void IoRing::Close() {
    if (m_sqes != nullptr)
        munmap(m_sqes, m_sqesSize);
    if (m_cqRing != nullptr && m_cqRing != m_sqRing)
        munmap(m_cqRing, m_cqRingSize);
    if (m_sqRing != nullptr)
        munmap(m_sqRing, m_sqRingSize);
    m_sqes = nullptr;
    m_sqRing = m_cqRing = nullptr;
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

bool IoRing::RegisterFileSlots(unsigned count) {
    if (!Ok())
        return false;
    io_uring_rsrc_register slots{};
    slots.nr = count;
    slots.flags = IORING_RSRC_REGISTER_SPARSE;
    return syscall(__NR_io_uring_register, m_fd, IORING_REGISTER_FILES2, &slots, sizeof slots) == 0;
}

io_uring_sqe* IoRing::NextEntry() {
    if (!Ok() || m_sqTail - LoadAcquire(m_sqHead) >= m_sqEntries)
        return nullptr;
    io_uring_sqe* const entry = &m_sqes[m_sqTail & m_sqMask];
    std::memset(entry, 0, sizeof *entry);
    ++m_sqTail;
    ++m_toSubmit;
    return entry;
}

bool IoRing::SubmitAndWait(unsigned wait) {
    if (!Ok())
        return false;
    StoreRelease(m_sqTailShared, m_sqTail);
    // A kernel short of room for a moment is asked again, but not for ever.
    constexpr int kMaxRetries = 1000;
    for (int retries = 0;;) {
        const unsigned ready = LoadAcquire(m_cqTail) - *m_cqHead;
        if (m_toSubmit == 0 && ready >= wait)
            return true;
        const int submitted =
            Enter(m_fd, m_toSubmit, wait, wait > ready ? IORING_ENTER_GETEVENTS : 0);
        if (submitted >= 0) {
            m_toSubmit -= std::min(static_cast<unsigned>(submitted), m_toSubmit);
            continue;
        }
        // Interrupted, or short of room for the moment: what was handed over is still waited
        // for. Anything else leaves the ring unusable.
        if (errno == EINTR || ((errno == EAGAIN || errno == EBUSY) && ++retries < kMaxRetries))
            continue;
        const int error = errno;
        Close();
        errno = error;
        return false;
    }
}

const io_uring_cqe* IoRing::PeekCompletion() const {
    if (!Ok())
        return nullptr;
    const uint32_t head = *m_cqHead;
    if (head == LoadAcquire(m_cqTail))
        return nullptr;
    return &m_cqes[head & m_cqMask];
}

void IoRing::PopCompletion() {
    StoreRelease(m_cqHead, *m_cqHead + 1);
}
