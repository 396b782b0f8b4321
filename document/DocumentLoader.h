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
// Lines of any length and bytes of any value load unchanged.
class DocumentLoader {
public:
    DocumentLoader();
    ~DocumentLoader();
    DocumentLoader(const DocumentLoader&) = delete;
    DocumentLoader& operator=(const DocumentLoader&) = delete;

    // False when the path cannot be opened for reading or is not a regular file's or device's.
    bool Open(const std::string& path);
    // Reads for about `seconds` into the (initially empty) store. Returns the percentage read,
    // 100 once the whole file is in, or -1 when reading failed.
    int LoadSlice(LineStore& store, LineEnding& ending, double seconds);

private:
    bool Fill();
    void Scan(LineStore& store, LineEnding& ending);
    int Percentage() const;

    int m_fd = -1;
    std::vector<char> m_buffer;
    size_t m_position = 0;
    size_t m_valid = 0;
    // Never 0, so that the percentage can always be worked out.
    int64_t m_fileSize = 1;
    int64_t m_bytesRead = 0;
    bool m_started = false;
};
