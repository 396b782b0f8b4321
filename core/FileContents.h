#pragma once

#include "core/MappedFile.h"
#include "core/PageBuffer.h"

#include <cstddef>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>

class MappingArena;

// The whole bytes of one regular file after another, for a reader that goes through many files.
// A file up to the read limit is read into a buffer that is kept from one file to the next; a
// larger file is mapped (MappedFile), so the memory held stays bounded
// whatever the files' sizes. Anything that is not a regular file is refused before it could block
// a reader, as MappedFile refuses it.
//
// Reading beats mapping for all but large files: mapping a file and releasing it costs system
// calls, a page fault every few pages and, at each release, a flush of the address caches of
// every processor running the process (threads that map at once also wait for each other's
// changes to the address space), while one read copies a small file in a single call and leaves
// its bytes hot in the cache for the search that follows.
//
// The bytes read are the reader's own copy; mapped bytes can vanish when another program cuts
// the file short meanwhile, so they are read under BusErrorGuard.
//
//     FileContents contents;
//     if (!contents.Open(path) || !contents.Read()) report(contents.Error());
//     search(contents.Bytes());
class FileContents {
public:
    static constexpr size_t kDefaultReadLimit = size_t{4} << 20;
    // Why Read fails when the file lost bytes since Open.
    static constexpr const char* kCutShort = "it became shorter while it was read";

    explicit FileContents(size_t readLimit = kDefaultReadLimit, MappingArena* arena = nullptr);
    ~FileContents();
    FileContents(const FileContents&) = delete;
    FileContents& operator=(const FileContents&) = delete;

    // Opens the file and learns its size; a file past the read limit is mapped at once (in the
    // arena when it fits). False with Error() set when the file cannot be opened or mapped, or is
    // not a regular file.
    bool Open(const std::string& path);
    // The same for a path taken from an open folder (as openat takes it), which spares the
    // system a walk along the whole path for every file of a folder.
    bool Open(int folder, const char* path);
    // Reads the bytes of a file that Open did not map, to the end of the file. A file that grew
    // since Open is read whole, or mapped when it grew past the read limit. False with Error()
    // set when the read fails or the file became shorter than it was at Open.
    bool Read();
    void Close();

    std::string_view Bytes() const;
    // True when Bytes() are mapped rather than read.
    bool IsMapped() const { return m_isMapped; }
    const std::string& Error() const { return m_error; }

private:
    void Reserve();
    bool MapOpenFile();

    size_t m_readLimit;
    MappingArena* m_arena;
    PageBuffer m_buffer;
    size_t m_capacity = 0;
    int m_fd = -1;
    size_t m_size = 0; // the size at Open, then the bytes read
    bool m_isMapped = false;
    // Some files may not be opened without their access time changing (another user's): once one
    // refuses, the others are opened plainly.
    bool m_noAccessTime = true;
    MappedFile m_mapped;
    std::string m_error;
};
