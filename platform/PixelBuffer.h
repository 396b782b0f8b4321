#pragma once

#include "core/PageBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The pixel store of a surface: count 32-bit pixels, all 0 when made. A window-sized store is a
// PageBuffer, offered to the kernel as huge pages, so that the first frame touches two or three
// pages instead of a thousand (each first touch of a page costs a fault, and on a virtual machine a
// costly one). Smaller stores come from the heap: a huge page would be cleared whole for them.
class PixelBuffer {
public:
    PixelBuffer() = default;
    // Throws std::bad_alloc when the memory cannot be had, as a container would.
    explicit PixelBuffer(size_t count);

    uint32_t* Data() { return Pixels(); }
    const uint32_t* Data() const { return Pixels(); }
    size_t Size() const { return m_count; }

private:
    uint32_t* Pixels() const {
        return m_small ? m_small.get() : reinterpret_cast<uint32_t*>(m_pages.data());
    }

    PageBuffer m_pages;
    std::unique_ptr<uint32_t[]> m_small;
    size_t m_count = 0;
};
