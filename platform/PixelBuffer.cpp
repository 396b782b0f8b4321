#include "platform/PixelBuffer.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr size_t kHugePageBytes = size_t{2} << 20;

size_t RoundUp(size_t bytes, size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

void* MapZeroed(size_t bytes) {
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    return mapped;
}

// A mapping of bytes (a multiple of the huge page size) that starts on a huge page boundary:
// a larger mapping is made and the parts before and after the boundary are given back.
void* MapHugeAligned(size_t bytes) {
    auto* const mapped = static_cast<char*>(MapZeroed(bytes + kHugePageBytes));
    const auto address = reinterpret_cast<uintptr_t>(mapped);
    const size_t head = RoundUp(address, kHugePageBytes) - address;
    if (head > 0)
        munmap(mapped, head);
    const size_t tail = kHugePageBytes - head;
    if (tail > 0)
        munmap(mapped + head + bytes, tail);
    // Only advice: without transparent huge pages the mapping works as ordinary pages.
    madvise(mapped + head, bytes, MADV_HUGEPAGE);
    return mapped + head;
}

} // namespace

PixelBuffer::PixelBuffer(size_t count) : m_count(count) {
    if (count == 0)
        return;
    if (count > SIZE_MAX / sizeof(uint32_t) - kHugePageBytes)
        throw std::bad_alloc();
    const size_t bytes = count * sizeof(uint32_t);
    if (bytes >= kHugePageBytes) {
        const size_t mapped = RoundUp(bytes, kHugePageBytes);
        m_pixels = {static_cast<uint32_t*>(MapHugeAligned(mapped)), Unmapper{mapped}};
        return;
    }
    const size_t mapped = RoundUp(bytes, static_cast<size_t>(sysconf(_SC_PAGESIZE)));
    m_pixels = {static_cast<uint32_t*>(MapZeroed(mapped)), Unmapper{mapped}};
}

void PixelBuffer::Unmapper::operator()(uint32_t* pixels) const {
    munmap(pixels, bytes);
}
