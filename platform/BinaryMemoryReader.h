#pragma once

#include "platform/BinaryReader.h"

#include <string_view>

// Reads bytes held in memory (decoders under test and the fuzzer read through it). The bytes are
// not copied: they must outlive the reader.
class BinaryMemoryReader : public BinaryReader {
public:
    explicit BinaryMemoryReader(std::string_view bytes, std::string name = {})
        : m_bytes(bytes), m_name(std::move(name)) {}

    bool IsOpen() const override { return true; }
    std::string GetFileType() const override { return FileTypeOf(m_name); }
    int ReadU8() override;
    size_t ReadBytes(size_t count, void* destination) override;
    bool Seek(long offset, Origin origin) override;
    long Tell() const override { return static_cast<long>(m_position); }

private:
    std::string_view m_bytes;
    std::string m_name;
    size_t m_position = 0;
};
