#pragma once

#include "core/TextEncoding.h"
#include "document/LineEnding.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class FileSnapshot;
class LineStore;

// Reads a file into a line store a slice at a time, so that a large file can load while the
// screen stays alive. A large file that can be held by a FileSnapshot is not copied but split
// where it lies: the store's chunks point at its lines, endings and all, and the snapshot becomes
// the editor's own memory after the load, in the background. Each batch is cut into parts, which several threads take one after another;
// a thread reads the lines that begin in its part a piece at a time into a small buffer of its
// own, and copies them without their endings into one block the store keeps, at or before their
// places in the file (so that no part's lines reach the next one's). Lines are split at line
// feeds only; a
// carriage return just before a line feed belongs to the line ending (even when the two arrive in
// different reads) and sets the mode to DOS, a line feed alone sets it to Unix, and any other
// carriage return is kept in the text. Bytes of any value load unchanged, and lines of any length
// up to kMaxLineLength.
//
// Only regular files are read: a folder, a pipe or a device is refused before it is opened for
// reading (a pipe would block, /dev/zero never ends), and so is a file larger than the memory
// there is to hold it. A file that becomes shorter while it is read fails the load (the document
// would otherwise be a mix of old and new bytes); what is appended meanwhile is read too.
//
// The first slice of a large file ends after a small first batch, so that its first lines can be
// shown while the rest is read. The threads that split the lines also gather the evidence of the
// file's encoding, each line on its own, so that no one walks the lines again for it.
class DocumentLoader {
public:
    // Why a load stopped short.
    enum class Failure {
        None,
        CannotOpen,
        Folder,
        NotAFile,
        TooLarge,
        LineTooLong,
        TooManyLines,
        ReadError,
        Shrank
    };
    // Line lengths and numbers are ints throughout the editor; these leave room for edits.
    static constexpr int64_t kMaxLineLength = int64_t{1} << 30;
    static constexpr int kMaxLines = (1 << 30) - 1;

    DocumentLoader();
    // Reads `batchBytes` between two looks at the clock, shared by `workers` threads however
    // small the batch, each reading `readBytes` at a time and writing line offsets into tables
    // of `lineTableEntries` (at least LineStore::kChunkLines); 0 for the usual sizes. A file of
    // `snapshotMinBytes` or more is loaded from a snapshot where it can be (never by default).
    // Tests use this to cut a small file in many places.
    DocumentLoader(int workers, size_t batchBytes, size_t lineTableEntries = 0,
                   size_t readBytes = 0,
                   int64_t snapshotMinBytes = std::numeric_limits<int64_t>::max());
    ~DocumentLoader();
    DocumentLoader(const DocumentLoader&) = delete;
    DocumentLoader& operator=(const DocumentLoader&) = delete;

    // False when the path cannot be opened for reading or is refused (see GetFailure).
    bool Open(const std::string& path);
    // Reads for about `seconds` into the (initially empty) store. Returns the percentage read,
    // 100 once the whole file is in, or -1 when reading failed or the file was refused.
    int LoadSlice(LineStore& store, LineEnding& ending, double seconds);
    Failure GetFailure() const { return m_failure; }
    // The file had lines ending with CR LF and lines ending with a line feed alone.
    bool HasMixedLineEndings() const { return m_sawDos && m_sawUnix; }
    // The file's size when it was opened, and the memory that was free for it then.
    int64_t GetFileSize() const { return m_size; }
    int64_t GetAvailableMemory() const { return m_available; }
    // What the lines below CheckedLines() say about the encoding (the last line, which may still
    // grow, and the lines appended to the file after it was opened are not among them).
    const EncodingDetector& GetEncodingEvidence() const { return m_encoding; }
    int CheckedLines() const { return m_checkedLines; }
    // The file was split where it lies, in a snapshot of its bytes, rather than copied.
    bool FromSnapshot() const { return m_fromSnapshot; }

private:
    struct Reader;
    struct Range;
    void StartBlock(LineStore& store);
    bool LoadBatch(LineStore& store, LineEnding& ending, size_t from, size_t to);
    bool FinishBlock(LineStore& store);
    bool ReadRest(LineStore& store, LineEnding& ending);
    bool Fill();
    bool Scan(LineStore& store, LineEnding& ending);
    bool Fail(Failure failure);
    int Percentage() const;

    int m_fd = -1;
    int m_workers = 1;
    size_t m_batchBytes = 0;
    // Below this many bytes a part of a batch is not worth cutting off.
    size_t m_minPartBytes = 0;
    // From this size on a file is loaded from a snapshot where it can be, which is kept here
    // until the load ends (the store keeps it then).
    int64_t m_snapshotMinBytes = 0;
    std::shared_ptr<FileSnapshot> m_snapshot;
    bool m_fromSnapshot = false;
    size_t m_readBytes = 0;
    // How many line offsets each table the workers take holds.
    size_t m_lineTableEntries = 0;
    // The block the lines are copied into, each at or before the place it has in the file. The
    // line the last batch left open has its first m_openLength bytes at m_openAt; the file's last
    // line, when no line feed ends it, is m_tailSize bytes at m_tailAt.
    char* m_block = nullptr;
    int64_t m_size = 0;
    int64_t m_available = 0;
    bool m_open = false;
    size_t m_openAt = 0;
    size_t m_openLength = 0;
    bool m_tail = false;
    size_t m_tailAt = 0;
    size_t m_tailSize = 0;
    bool m_blockDone = false;
    // What each part of the last batch found.
    std::vector<Range> m_ranges;
    // What each thread keeps from batch to batch.
    std::vector<Reader> m_readers;
    // Bytes appended to the file after it was opened are read through this buffer.
    std::vector<char> m_buffer;
    size_t m_position = 0;
    size_t m_valid = 0;
    // Never 0, so that the percentage can always be worked out.
    int64_t m_fileSize = 1;
    int64_t m_bytesRead = 0;
    bool m_started = false;
    // The length of the last line so far, to refuse one the editor cannot hold.
    int64_t m_lineLength = 0;
    bool m_sawDos = false;
    bool m_sawUnix = false;
    EncodingDetector m_encoding;
    int m_checkedLines = 0;
    Failure m_failure = Failure::None;
};

// Replaces the reading of the memory free for a file (bytes) until called again with null; for
// tests of what a machine with less memory does.
void SetAvailableMemoryForTests(std::function<int64_t()> reader);
