/*
 * Builds the 16- and 32-bit little-endian reads from ReadU8, and takes a name's extension.
 */
#include "platform/BinaryReader.h"

uint32_t BinaryReader::ReadU16() {
    const int low = ReadU8();
    const int high = ReadU8();
    // The mask turns a missing byte's -1 into 0xFF; AtEnd tells the caller that happened.
    return static_cast<uint32_t>(low & 0xFF) | (static_cast<uint32_t>(high & 0xFF) << 8);
}

uint32_t BinaryReader::ReadU32() {
    const uint32_t low = ReadU16();
    const uint32_t high = ReadU16();
    return low | (high << 16);
}

std::string BinaryReader::FileTypeOf(const std::string& name) {
    // Takes the text after the last dot, so "a.tar.gz" gives "gz".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}
