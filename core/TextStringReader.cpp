/*
 * Hands out the kept text one line at a time, from a position that moves past each line feed. A
 * carriage return is dropped only before a line feed, so a final line without one keeps it.
 */
#include "core/TextStringReader.h"

TextStringReader::TextStringReader(std::string_view text, std::string_view name) : m_text(text) {
    SetFileName(name);
}

bool TextStringReader::ReadRawLine(std::string& line) {
    if (m_position >= m_text.size())
        return false;
    size_t end = m_text.find('\n', m_position);
    const size_t next = end == std::string::npos ? m_text.size() : end + 1;
    if (end == std::string::npos)
        end = m_text.size();
    line.assign(m_text, m_position, end - m_position);
    m_position = next;
    if (end < m_text.size() && !line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}
