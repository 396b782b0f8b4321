/*
 * Reads from a borrowed byte view with a position that Seek may move anywhere from the start
 * onward, even past the end. Reads from there return nothing and set the end flag.
 */
#include "platform/BinaryMemoryReader.h"

#include <algorithm>
#include <cstring>

int BinaryMemoryReader::ReadU8() {
    if (m_position >= m_bytes.size()) {
        SetAtEnd();
        return -1;
    }
    // The cast through unsigned char makes bytes 0x80 to 0xFF come back as 128 to 255, not
    // negative.
    return static_cast<unsigned char>(m_bytes[m_position++]);
}

size_t BinaryMemoryReader::ReadBytes(size_t count, void* destination) {
    // After a Seek the position may lie beyond the size. Clamping to 0 keeps the subtraction from
    // wrapping.
    const size_t available = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
    const size_t read = std::min(count, available);
    if (read > 0)
        std::memcpy(destination, m_bytes.data() + m_position, read);
    m_position += read;
    if (read < count)
        SetAtEnd();
    return read;
}

bool BinaryMemoryReader::Seek(long offset, Origin origin) {
    // With 10 bytes, Seek(-3, End) puts the position at 7. Seek(-11, End) answers false and leaves
    // the position unchanged.
    const long base = origin == Origin::Start     ? 0
                      : origin == Origin::Current ? static_cast<long>(m_position)
                                                  : static_cast<long>(m_bytes.size());
    const long target = base + offset;
    if (target < 0)
        return false;
    m_position = static_cast<size_t>(target);
    return true;
}
