#include "core/MappingArena.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

size_t PageSize() {
    static const auto size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Address space only: nothing can be read there and no memory is taken.
void* Reserve(void* at, size_t size) {
    const int fixed = at != nullptr ? MAP_FIXED : 0;
    return mmap(at, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | fixed, -1, 0);
}

} // namespace

MappingArena::MappingArena(size_t size) {
    void* const base = Reserve(nullptr, size);
    if (base != MAP_FAILED) {
        m_base = static_cast<char*>(base);
        m_size = size;
    }
}

MappingArena::~MappingArena() {
    if (m_base != nullptr)
        munmap(m_base, m_size);
}

const char* MappingArena::Map(int fd, size_t size) {
    const size_t pages = (size + PageSize() - 1) / PageSize() * PageSize();
    if (m_base == nullptr || pages > m_size - m_used)
        return nullptr;
    void* const at = m_base + m_used;
    // Populated at once: the file is about to be read from end to end, and one call maps its
    // pages more cheaply than a fault every few pages.
    void* const data = mmap(at, size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0);
    if (data == MAP_FAILED)
        return nullptr;
    m_used += pages;
    return static_cast<const char*>(data);
}

void MappingArena::Reset() {
    if (m_base == nullptr || m_used == 0)
        return;
    // One replacement of the whole used stretch: one flush for all its files.
    if (Reserve(m_base, m_used) == MAP_FAILED) {
        munmap(m_base, m_size);
        m_base = nullptr;
        m_size = 0;
    }
    m_used = 0;
}
