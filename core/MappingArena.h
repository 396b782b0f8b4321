#pragma once

#include <cstddef>

// A stretch of address space that file mappings are placed in one after another and released
// all at once. Each release of a mapping makes the kernel flush the address caches of every
// processor running the process, which costs more than searching a small file; mapping many
// files side by side and releasing them together pays that once per arena instead of once per
// file. One thread uses an arena; a mapping placed in it stays valid until Reset (or the arena's
// end), so a caller resets only when it is done with every file it mapped there.
class MappingArena {
public:
    explicit MappingArena(size_t size = size_t{256} << 20);
    ~MappingArena();
    MappingArena(const MappingArena&) = delete;
    MappingArena& operator=(const MappingArena&) = delete;

    // Maps `size` bytes of the open file read-only at the next free place; null when they do not
    // fit in what is left (the caller then maps the file on its own, or resets first).
    const char* Map(int fd, size_t size);
    // Releases every mapping made so far in one step.
    void Reset();
    size_t Used() const { return m_used; }
    size_t Capacity() const { return m_size; }

private:
    char* m_base = nullptr;
    size_t m_size = 0;
    size_t m_used = 0;
};
