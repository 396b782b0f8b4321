/*
 * Allocates the pixel store, from the heap or as a PageBuffer, by byte size.
 */
#include "platform/PixelBuffer.h"

#include <new>

namespace {

constexpr size_t kHugePageBytes = size_t{2} << 20;

} // namespace

PixelBuffer::PixelBuffer(size_t count) : m_count(count) {
    if (count == 0)
        return;
    if (count > SIZE_MAX / sizeof(uint32_t) - kHugePageBytes)
        throw std::bad_alloc();
    const size_t bytes = count * sizeof(uint32_t);
    // 800 x 600 pixels is 1,920,000 bytes, under 2 MiB, so it goes to the heap.
    if (bytes < kHugePageBytes) {
        m_small = std::make_unique<uint32_t[]>(count);
        return;
    }
    m_pages = PageBuffer(bytes);
    if (m_pages.data() == nullptr)
        throw std::bad_alloc();
}
