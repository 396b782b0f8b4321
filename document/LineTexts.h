#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Texts for some lines of a document, each without line breaks, kept compactly: the line numbers
// and the texts back to back in one string. Lines are added in ascending order.
class LineTexts {
public:
    void Add(int y, std::string_view text) {
        m_lines.push_back(y);
        m_bytes.append(text);
        m_ends.push_back(m_bytes.size());
    }
    size_t Count() const { return m_lines.size(); }
    bool Empty() const { return m_lines.empty(); }
    int Line(size_t i) const { return m_lines[i]; }
    std::string_view Text(size_t i) const {
        const size_t start = i == 0 ? 0 : m_ends[i - 1];
        return std::string_view(m_bytes).substr(start, m_ends[i] - start);
    }
    // The bytes of all the texts together.
    size_t Bytes() const { return m_bytes.size(); }
    void Reserve(size_t lines, size_t bytes) {
        m_lines.reserve(lines);
        m_ends.reserve(lines);
        m_bytes.reserve(bytes);
    }

private:
    std::vector<int> m_lines;
    std::vector<size_t> m_ends;
    std::string m_bytes;
};
