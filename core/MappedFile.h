#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class MappingArena;

// A whole regular file seen read-only through a memory mapping, so that a search reads it without
// copying it. An empty file opens with no mapping and no bytes. Anything that is not a regular
// file (a folder, a pipe, a device) is refused before it could block a reader.
//
//     MappedFile file;
//     if (!file.Open(path)) report(file.Error());
//     search(file.Bytes());
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the file, closing one mapped before. False with Error() set when it cannot be. With an
    // arena the mapping is placed there when it fits, and the arena releases it (see
    // MappingArena).
    bool Open(const std::string& path, MappingArena* arena = nullptr);
    // Maps the first `size` bytes of a regular file the caller has open (and keeps open: the
    // mapping holds its own reference to the file).
    bool Map(int fd, size_t size, MappingArena* arena = nullptr);
    void Close();

    std::string_view Bytes() const { return {m_data, m_size}; }
    size_t Size() const { return m_size; }
    // Why the last Open failed ("No such file or directory", "Not a regular file").
    const std::string& Error() const { return m_error; }

private:
    const char* m_data = nullptr;
    size_t m_size = 0;
    bool m_mapped = false;
    std::string m_error;
};
