#pragma once

#include "document/LineEnding.h"

#include <cstdint>
#include <string>
#include <vector>

class LineStore;

// Reads a file into a line store a slice at a time, so that a large file can load while the
// screen stays alive. Lines are split at line feeds only; a carriage return just before a line
// feed belongs to the line ending (even when the two arrive in different reads) and sets the mode
// to DOS, a line feed alone sets it to Unix, and any other carriage return is kept in the text.
// Bytes of any value load unchanged, and lines of any length up to kMaxLineLength.
//
// Only regular files are read: a folder, a pipe or a device is refused before it is opened for
// reading (a pipe would block, /dev/zero never ends), and so is a file larger than the memory
// there is to hold it.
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
        ReadError
    };
    // Line lengths and numbers are ints throughout the editor; these leave room for edits.
    static constexpr int64_t kMaxLineLength = int64_t{1} << 30;
    static constexpr int kMaxLines = (1 << 30) - 1;

    DocumentLoader();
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

private:
    bool Fill();
    bool Scan(LineStore& store, LineEnding& ending);
    bool Fail(Failure failure);
    int Percentage() const;

    int m_fd = -1;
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
    Failure m_failure = Failure::None;
};
