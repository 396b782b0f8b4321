#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A little-endian byte reader. Reads past the end return what they could, -1 for a missing byte,
// and set the end-of-file flag, which stays set.
class BinaryReader {
public:
    enum class Origin { Start, Current, End };

    virtual ~BinaryReader() = default;

    virtual bool IsOpen() const = 0;
    // The text after the last '.' of the name, or "" when there is none.
    virtual std::string GetFileType() const = 0;
    // The next byte as 0..255, or -1 at the end.
    virtual int ReadU8() = 0;
    // Reads up to count bytes; returns how many were read.
    virtual size_t ReadBytes(size_t count, void* destination) = 0;
    virtual bool Seek(long offset, Origin origin) = 0;
    virtual long Tell() const = 0;

    uint32_t ReadU16();
    uint32_t ReadU32();
    int ReadS8() { return ReadU8(); }
    bool AtEnd() const { return m_atEnd; }

protected:
    void SetAtEnd() { m_atEnd = true; }
    static std::string FileTypeOf(const std::string& name);

private:
    bool m_atEnd = false;
};
