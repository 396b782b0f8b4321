/*
 * Wraps a stdio file opened in binary mode. When the open failed, reads give -1 or 0 and set the
 * end flag, Seek answers false and Tell answers -1.
 */
#include "platform/BinaryFileReader.h"

BinaryFileReader::BinaryFileReader(std::string fileName)
    : m_fileName(std::move(fileName)), m_file(std::fopen(m_fileName.c_str(), "rb")) {}

int BinaryFileReader::ReadU8() {
    const int c = m_file ? std::getc(m_file.get()) : EOF;
    if (c == EOF) {
        SetAtEnd();
        return -1;
    }
    return c;
}

size_t BinaryFileReader::ReadBytes(size_t count, void* destination) {
    const size_t read = m_file ? std::fread(destination, 1, count, m_file.get()) : 0;
    // Any short read sets the end flag, for example 3 bytes read of 4 asked.
    if (read < count)
        SetAtEnd();
    return read;
}

bool BinaryFileReader::Seek(long offset, Origin origin) {
    const int whence = origin == Origin::Start ? SEEK_SET
                       : origin == Origin::End ? SEEK_END
                                               : SEEK_CUR;
    return m_file && std::fseek(m_file.get(), offset, whence) == 0;
}

long BinaryFileReader::Tell() const {
    return m_file ? std::ftell(m_file.get()) : -1;
}
