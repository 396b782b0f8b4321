#pragma once

#include <cstddef>

// A block of memory of its own, for a reader that fills it again and again with file bytes (a
// worker of the search in files). It is a private mapping that asks the kernel for huge pages, so
// that the first fill costs a page fault every 2 MB rather than one every 4 KB (a fault costs many
// microseconds on a virtual machine, and a search through many files touched thousands of fresh
// pages of its read buffers); pages are only taken as they are touched. A kernel without huge
// pages gives plain pages, and a refused mapping falls back to the heap, so the buffer is always
// there unless memory ran out (then data() is null and size() 0).
//
//     PageBuffer buffer(4 << 20);
//     read(fd, buffer.data(), buffer.size());
class PageBuffer {
public:
    PageBuffer() = default;
    // At least `size` bytes (rounded up to whole huge pages when mapped).
    explicit PageBuffer(size_t size);
    ~PageBuffer();
    PageBuffer(PageBuffer&& other) noexcept;
    PageBuffer& operator=(PageBuffer&& other) noexcept;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    char* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    void Release();

    char* m_data = nullptr;
    size_t m_size = 0;
    // The whole mapping (wider than the buffer, for the alignment of huge pages); null when the
    // buffer came from the heap.
    void* m_mapping = nullptr;
    size_t m_mappingSize = 0;
};
