#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The pixel store of a surface: count 32-bit pixels, all 0 when made. A window-sized store is
// mapped on 2 MB boundaries and offered to the kernel as huge pages, so that the first frame
// touches two or three pages instead of a thousand (each first touch of a page costs a fault,
// and on a virtual machine a costly one). Smaller stores are plain page-sized mappings.
class PixelBuffer {
public:
    PixelBuffer() = default;
    // Throws std::bad_alloc when the memory cannot be had, as a container would.
    explicit PixelBuffer(size_t count);

    uint32_t* Data() { return m_pixels.get(); }
    const uint32_t* Data() const { return m_pixels.get(); }
    size_t Size() const { return m_count; }

private:
    struct Unmapper {
        size_t bytes;
        void operator()(uint32_t* pixels) const;
    };
    std::unique_ptr<uint32_t, Unmapper> m_pixels;
    size_t m_count = 0;
};
