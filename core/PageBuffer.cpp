/*
 * Allocates a zeroed buffer aligned to 2 MiB huge pages, with its size rounded up to whole huge
 * pages. When the anonymous mapping fails, it falls back to a heap array of the exact size asked
 * for. m_mapping tells Release which of the two to free, and the move operations leave the source
 * empty.
 */
#include "core/PageBuffer.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t RoundUp(size_t size, size_t unit) {
    return (size + unit - 1) / unit * unit;
}

} // namespace

PageBuffer::PageBuffer(size_t size) {
    if (size == 0)
        return;
    const size_t wanted = RoundUp(size, kHugePage);
    // One huge page more than asked, so that an aligned stretch fits wherever the mapping lands.
    const size_t mappingSize = wanted + kHugePage;
    void* const mapping =
        mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        // m_mapping stays null on this path, which tells Release to use delete[]; here the size is
        // not rounded up.
        m_data = new (std::nothrow) char[size]();
        m_size = m_data != nullptr ? size : 0;
        return;
    }
    m_mapping = mapping;
    m_mappingSize = mappingSize;
    const auto start = reinterpret_cast<uintptr_t>(mapping);
    m_data = reinterpret_cast<char*>(RoundUp(start, kHugePage));
    m_size = wanted;
    // Only a wish: without huge pages the buffer works the same with small ones.
    madvise(m_data, m_size, MADV_HUGEPAGE);
}

PageBuffer::~PageBuffer() {
    Release();
}

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_mapping(std::exchange(other.m_mapping, nullptr)),
      m_mappingSize(std::exchange(other.m_mappingSize, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_mappingSize = std::exchange(other.m_mappingSize, 0);
    }
    return *this;
}

void PageBuffer::Release() {
    if (m_mapping != nullptr)
        munmap(m_mapping, m_mappingSize);
    else
        delete[] m_data;
    m_data = nullptr;
    m_size = 0;
    m_mapping = nullptr;
    m_mappingSize = 0;
}
