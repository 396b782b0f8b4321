/*
 * Splits an in-memory text into lines, and each line into tokens. Open loads a file whole.
 * ReadLine cuts out the next line, strips a trailing CR and any comment, and resets the token
 * position. GetNextToken and Rest then move that position along the current line. The views they
 * return point into m_line, so they last only until the next ReadLine.
 */
#include "syntax/SyntaxFileReader.h"

#include <fstream>
#include <iterator>
#include <utility>

SyntaxFileReader::SyntaxFileReader(std::string text, std::string separators)
    : m_text(std::move(text)), m_separators(std::move(separators)) {}

std::optional<SyntaxFileReader> SyntaxFileReader::Open(const std::string& path) {
    // Binary mode keeps the CRs, so only ReadLine decides what is dropped.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return SyntaxFileReader(std::move(text));
}

bool SyntaxFileReader::ReadLine() {
    m_tokenPosition = 0;
    m_line.clear();
    // The token position and line are cleared first, so after the last line GetNextToken and Rest
    // see an empty line.
    if (m_nextLineStart >= m_text.size())
        return false;
    size_t end = m_text.find('\n', m_nextLineStart);
    if (end == std::string::npos)
        end = m_text.size();
    m_line.assign(m_text, m_nextLineStart, end - m_nextLineStart);
    // For the text "a\n" the second call starts at 2, equal to the size, so no empty last line
    // comes out. Without a final newline, end is the size and the next start passes it.
    m_nextLineStart = end + 1;
    if (!m_line.empty() && m_line.back() == '\r')
        m_line.pop_back();
    for (size_t i = 0; i < m_line.size(); ++i) {
        if (m_line[i] != '#')
            continue;
        // An escaped "#" is kept and the backslash becomes a blank: a\#b reads as "a #b".
        if (i > 0 && m_line[i - 1] == '\\') {
            m_line[i - 1] = ' ';
            continue;
        }
        m_line.resize(i);
        break;
    }
    ++m_lineNumber;
    return true;
}

std::optional<std::string_view> SyntaxFileReader::GetNextToken() {
    const std::string_view line = m_line;
    while (m_tokenPosition < line.size() && IsSeparator(line[m_tokenPosition]))
        ++m_tokenPosition;
    if (m_tokenPosition >= line.size())
        return std::nullopt;
    const size_t start = m_tokenPosition;
    bool inQuotes = false;
    for (size_t i = start; i < line.size(); ++i) {
        // A quote with a backslash before it neither opens nor closes a quoted part.
        const bool quote = line[i] == '"' && (i == 0 || line[i - 1] != '\\');
        if (quote && inQuotes) {
            // The character after a closing quote ends the token whatever it is, and is skipped.
            m_tokenPosition = i + 2;
            return line.substr(start, i + 1 - start);
        }
        if (quote) {
            inQuotes = true;
        } else if (!inQuotes && IsSeparator(line[i])) {
            m_tokenPosition = i + 1;
            return line.substr(start, i - start);
        }
    }
    m_tokenPosition = line.size();
    return line.substr(start);
}

// Right after GetNextToken the separator that ended the token is already skipped, so the rest
// begins past it.
std::string_view SyntaxFileReader::Rest() const {
    if (m_tokenPosition >= m_line.size())
        return {};
    return std::string_view(m_line).substr(m_tokenPosition);
}
