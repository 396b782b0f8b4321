#pragma once

#include "core/IoRing.h"
#include "core/PageBuffer.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// Reads many small files whole with one system call for the lot, for a reader that goes through
// a folder tree. Each file gets its own slice of a buffer kept from one batch to the next; the
// kernel opens the file into a place of the ring's own (no descriptor of the process), reads it
// into the slice and closes it, and all the files of a batch are handed over and waited for
// together (IoRing). One file costs four system calls otherwise (open, status, read, close), and
// on a virtual machine the calls cost more than the work.
//
// A file the batch could not read whole is left to the caller's one-file reader (FileContents),
// which then reads it or tells why it cannot: a file that fills its slice (it may be larger), one
// that could not be opened or read (a folder, a file that may not be read or has vanished), one
// that reads as empty, or every file when the kernel offers no ring. The batch does not learn a
// file's type (that would cost a call per file again), but opening never blocks, and a pipe or
// the usual devices read as nothing, fail, or fill the slice, so the caller meets them too.
//
//     FileBatchReader batch;
//     for (...) batch.Add(folderFd, name);       // up to kMaxFiles, names kept alive meanwhile
//     batch.Read();
//     for (size_t i = 0; i < batch.Size(); ++i)
//         if (auto bytes = batch.Bytes(i)) search(*bytes); else readAlone(i);
class FileBatchReader {
public:
    static constexpr size_t kMaxFiles = 32;
    // A file of this many bytes or more is always left to the caller.
    static constexpr size_t kSliceSize = size_t{128} << 10;

    // Files of more than `largest` bytes (at most a slice less one) are left to the caller.
    explicit FileBatchReader(size_t largest = kSliceSize - 1);
    FileBatchReader(const FileBatchReader&) = delete;
    FileBatchReader& operator=(const FileBatchReader&) = delete;

    // False when the kernel offers no ring: every file is then the caller's.
    bool Ok() const { return m_ring.Ok(); }

    // Adds a file, named as openat names it (`folder` an open folder or AT_FDCWD); `path` must
    // stay alive until Clear. False when the batch is full.
    bool Add(int folder, const char* path);
    size_t Size() const { return m_files.size(); }
    // Opens, reads and closes every file added since Clear.
    void Read();
    // The whole bytes of a file of the batch (they stay until the next Read or Clear), or none
    // when the caller has to read it alone.
    std::optional<std::string_view> Bytes(size_t index) const;
    void Clear() { m_files.clear(); }

private:
    struct File {
        int folder;
        const char* path;
        long read = -1; // the bytes read, or -1 when the file was not read whole
    };

    size_t m_largest;
    IoRing m_ring;
    PageBuffer m_buffer;
    std::vector<File> m_files;
    // Some files may not be opened without their access time changing (another user's): once one
    // refuses, the others are opened plainly.
    bool m_noAccessTime = true;
};
