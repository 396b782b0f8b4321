#pragma once

#include "platform/BinaryReader.h"

#include <cstdio>
#include <memory>

// Reads a file through stdio's buffer; the file closes when the reader is destroyed.
class BinaryFileReader : public BinaryReader {
public:
    explicit BinaryFileReader(std::string fileName);

    bool IsOpen() const override { return m_file != nullptr; }
    std::string GetFileType() const override { return FileTypeOf(m_fileName); }
    int ReadU8() override;
    size_t ReadBytes(size_t count, void* destination) override;
    bool Seek(long offset, Origin origin) override;
    long Tell() const override;

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::string m_fileName;
    std::unique_ptr<std::FILE, Closer> m_file;
};
