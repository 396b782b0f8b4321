#include "core/FileSnapshot.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// The copy moves this much at a time: little memory held twice (the piece is mapped both from the
// file and in its copy until it moves), few mappings.
constexpr size_t kPieceBytes = size_t{8} << 20;
// How fast the copy is taken to go at the least, when judging whether it ends well within the
// time the kernel lets a lease be held after someone asks for the file.
constexpr double kSlowestCopyBytesPerSecond = 200e6;
// How often the thread that copies looks for someone waiting for the file before it is told to
// copy.
constexpr std::chrono::milliseconds kLookForWaitersEvery(20);

// The share of a file's pages that must be in the page cache: a file read from the disk as the
// load goes would keep a writer waiting on the lease for as long as that takes.
constexpr double kMinimumCachedShare = 0.75;

size_t RoundUp(size_t size, size_t unit) {
    return (size + unit - 1) / unit * unit;
}

size_t PageSize() {
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Local file systems whose pages change only through the kernel that grants the lease (a network
// file system may change under it; an overlay hands leases to the file below unreliably).
bool KeepsLeases(int fd) {
    struct statfs info {};
    if (fstatfs(fd, &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// How long, in seconds, the kernel lets a lease be held after someone asked for the file;
// 0 when that cannot be read.
int LeaseBreakSeconds() {
    std::FILE* in = std::fopen("/proc/sys/fs/lease-break-time", "re");
    if (in == nullptr)
        return 0;
    int seconds = 0;
    if (std::fscanf(in, "%d", &seconds) != 1)
        seconds = 0;
    std::fclose(in);
    return seconds;
}

// The share of the mapped bytes that are in the page cache.
double CachedShare(char* data, size_t size) {
    const size_t page = PageSize();
    std::vector<unsigned char> resident((size + page - 1) / page);
    if (mincore(data, size, resident.data()) != 0)
        return 0;
    const auto cached = std::count_if(resident.begin(), resident.end(),
                                      [](unsigned char flags) { return (flags & 1) != 0; });
    return static_cast<double>(cached) / static_cast<double>(resident.size());
}

// Takes a read lease on the open file: from now on nobody opens it for writing or cuts it short
// without waiting for the lease to be given up. The kernel's word that someone waits is a signal
// whose default is to be ignored (its own default would end the process): the copy is under way
// and gives the lease up when done.
bool TakeLease(int fd) {
    return fcntl(fd, F_SETSIG, SIGURG) == 0 && fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
}

} // namespace

std::shared_ptr<FileSnapshot> FileSnapshot::Take(int fd, size_t size) {
    if (size == 0 || !KeepsLeases(fd))
        return nullptr;
    const double copySeconds = static_cast<double>(size) / kSlowestCopyBytesPerSecond + 1;
    if (copySeconds > LeaseBreakSeconds() / 2.0)
        return nullptr;
    // A descriptor of its own on the same open file, so that the lease outlives the caller's.
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return nullptr;
    struct stat info {};
    // The size is checked again once nobody can change it.
    if (!TakeLease(own) || fstat(own, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<size_t>(info.st_size) != size) {
        close(own);
        return nullptr;
    }
    // Aligned on a huge page, so that the copy's huge pages move into place whole.
    const size_t reservationSize = RoundUp(size, kHugePage) + kHugePage;
    void* const reservation = mmap(nullptr, reservationSize, PROT_NONE,
                                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reservation == MAP_FAILED) {
        close(own);
        return nullptr;
    }
    char* const data = reinterpret_cast<char*>(
        RoundUp(reinterpret_cast<uintptr_t>(reservation), kHugePage));
    // Writable, so that the copy may take each page's place; a private mapping never writes to
    // the file.
    if (mmap(data, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, own, 0) == MAP_FAILED ||
        CachedShare(data, size) < kMinimumCachedShare) {
        munmap(reservation, reservationSize);
        close(own);
        return nullptr;
    }
    madvise(data, size, MADV_SEQUENTIAL);
    std::shared_ptr<FileSnapshot> snapshot(
        new FileSnapshot(own, static_cast<char*>(reservation), reservationSize, data, size));
    // Without a thread that copies as soon as someone waits for the file, a writer on the thread
    // that loads the file would wait for the kernel to break the lease: no snapshot then.
    try {
        snapshot->m_thread = std::thread([raw = snapshot.get()] { raw->Run(); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return snapshot;
}

FileSnapshot::FileSnapshot(int fd, char* reservation, size_t reservationSize, char* data,
                           size_t size)
    : m_fd(fd), m_reservation(reservation), m_reservationSize(reservationSize), m_data(data),
      m_size(size) {}

FileSnapshot::~FileSnapshot() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    munmap(m_reservation, m_reservationSize);
    Release();
}

void FileSnapshot::StartCopying() {
    {
        const std::lock_guard lock(m_mutex);
        m_copyWanted = true;
    }
    m_wake.notify_one();
}

void FileSnapshot::Run() {
    {
        std::unique_lock lock(m_mutex);
        // A lease that someone has asked to break reads as none: the kernel gives it up when the
        // copy is done, or once its time runs out.
        while (!m_copyWanted && !m_stop && fcntl(m_fd, F_GETLEASE) == F_RDLCK)
            m_wake.wait_for(lock, kLookForWaitersEvery);
        if (m_stop)
            return;
    }
    Copy();
}

void FileSnapshot::Copy() {
    for (size_t offset = 0; offset < m_size; offset += kPieceBytes) {
        if (m_stop)
            return;
        CopyPiece(offset, std::min(kPieceBytes, m_size - offset));
    }
    m_copied.store(true, std::memory_order_release);
    Release();
}

// The piece's bytes go into fresh memory of huge pages, which then takes the place of the
// mapped file's pages at the same addresses in one step: a reader on another thread sees the same
// bytes before and after.
void FileSnapshot::CopyPiece(size_t offset, size_t bytes) {
    char* const target = m_data + offset;
    const size_t length = RoundUp(bytes, PageSize());
    void* const fresh = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (fresh != MAP_FAILED) {
        char* const start = static_cast<char*>(fresh);
        char* const aligned = reinterpret_cast<char*>(
            RoundUp(reinterpret_cast<uintptr_t>(fresh), kHugePage));
        madvise(aligned, length, MADV_HUGEPAGE);
        // Past the file's end the mapped page reads as zeros, as the fresh one does.
        std::memcpy(aligned, target, bytes);
        const bool moved =
            mremap(aligned, length, length, MREMAP_MAYMOVE | MREMAP_FIXED, target) != MAP_FAILED;
        // What is left of the fresh mapping around the part that moved (all of it, had it not).
        if (!moved) {
            munmap(fresh, length + kHugePage);
        } else {
            if (aligned > start)
                munmap(start, static_cast<size_t>(aligned - start));
            const size_t after = static_cast<size_t>(start + kHugePage - aligned);
            if (after > 0)
                munmap(aligned + length, after);
            return;
        }
    }
    // No memory to copy through: each page becomes the process's own where it is, by a write that
    // leaves its byte as it was.
    for (size_t at = 0; at < bytes; at += PageSize())
        std::atomic_ref<char>(target[at]).fetch_or(0, std::memory_order_relaxed);
}

// Gives the lease up: the file may change now.
void FileSnapshot::Release() {
    if (m_fd < 0)
        return;
    fcntl(m_fd, F_SETLEASE, F_UNLCK);
    close(m_fd);
    m_fd = -1;
}
