#include "core/FileBatchReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>

namespace {

// Each file takes three entries: open, read, close.
constexpr unsigned kStepsPerFile = 3;

enum Step : uint64_t { kOpen = 0, kRead = 1, kClose = 2 };

uint64_t Tag(size_t file, Step step) {
    return static_cast<uint64_t>(file) * kStepsPerFile + step;
}

} // namespace

FileBatchReader::FileBatchReader(size_t largest)
    : m_largest(std::min(largest, kSliceSize - 1)), m_ring(kMaxFiles * kStepsPerFile) {
    if (!m_ring.Ok() || m_ring.Capacity() < kMaxFiles * kStepsPerFile ||
        !m_ring.RegisterFileSlots(kMaxFiles)) {
        m_ring.Close();
        return;
    }
    m_buffer = PageBuffer(kMaxFiles * kSliceSize);
    if (m_buffer.size() < kMaxFiles * kSliceSize) {
        m_ring.Close();
        return;
    }
    m_files.reserve(kMaxFiles);
}

bool FileBatchReader::Add(int folder, const char* path) {
    if (m_files.size() >= kMaxFiles)
        return false;
    m_files.push_back({folder, path});
    return true;
}

void FileBatchReader::Read() {
    for (File& file : m_files)
        file.read = -1;
    if (!Ok() || m_files.empty())
        return;
    // As FileContents opens a file: without blocking on a pipe, and leaving the access time (a
    // ring's own descriptor never reaches a child process, and the kernel refuses O_CLOEXEC on it).
    const unsigned flags =
        O_RDONLY | O_NONBLOCK | O_NOCTTY | (m_noAccessTime ? static_cast<unsigned>(O_NOATIME) : 0U);
    for (size_t i = 0; i < m_files.size(); ++i) {
        // A failed open cancels the read and the close; a short read (the usual end of a small
        // file) does not cancel the close.
        io_uring_sqe* open = m_ring.NextEntry();
        open->opcode = IORING_OP_OPENAT;
        open->fd = m_files[i].folder;
        open->addr = reinterpret_cast<uint64_t>(m_files[i].path);
        open->open_flags = flags;
        open->file_index = static_cast<uint32_t>(i + 1);
        open->flags = IOSQE_IO_LINK;
        open->user_data = Tag(i, kOpen);

        io_uring_sqe* read = m_ring.NextEntry();
        read->opcode = IORING_OP_READ;
        read->fd = static_cast<int>(i);
        read->flags = IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
        read->addr = reinterpret_cast<uint64_t>(m_buffer.data() + i * kSliceSize);
        // One byte more than the largest file taken tells a larger file.
        read->len = static_cast<uint32_t>(m_largest + 1);
        read->off = 0;
        read->user_data = Tag(i, kRead);

        io_uring_sqe* close = m_ring.NextEntry();
        close->opcode = IORING_OP_CLOSE;
        close->file_index = static_cast<uint32_t>(i + 1);
        close->user_data = Tag(i, kClose);
    }
    const unsigned expected = static_cast<unsigned>(m_files.size()) * kStepsPerFile;
    if (!m_ring.SubmitAndWait(expected))
        return;
    for (unsigned seen = 0; seen < expected; ++seen) {
        const io_uring_cqe* done = m_ring.PeekCompletion();
        if (done == nullptr)
            break;
        const size_t file = done->user_data / kStepsPerFile;
        const uint64_t step = done->user_data % kStepsPerFile;
        if (step == kOpen && done->res == -EPERM)
            m_noAccessTime = false;
        // A read that filled what it asked for may have left bytes behind; one that found
        // nothing may have met a pipe or a device (the one-file reader tells them from an empty
        // file).
        if (step == kRead && done->res > 0 && static_cast<size_t>(done->res) <= m_largest)
            m_files[file].read = done->res;
        m_ring.PopCompletion();
    }
}

std::optional<std::string_view> FileBatchReader::Bytes(size_t index) const {
    const File& file = m_files[index];
    if (file.read < 0)
        return std::nullopt;
    return std::string_view(m_buffer.data() + index * kSliceSize, static_cast<size_t>(file.read));
}
