/*
 * Implements the line and token logic shared by every reader. ReadLine pulls a raw line from the
 * subclass through ReadRawLine, checks its length, strips a comment and counts the line.
 * GetNextToken, HasMoreTokens and Rest then walk that line from one shared token position.
 * ReadLine must come before any token call, since it resets the position and replaces the line
 * that earlier token views point into.
 */
#include "core/TextReader.h"

#include "core/ErrorReport.h"

#include <algorithm>

bool TextReader::ReadLine() {
    m_tokenPosition = 0;
    m_line.clear();
    // On a closed reader or at the end of the input the line is emptied again, so token calls
    // after a false return find nothing, and the line count does not grow.
    if (!IsOpen() || !ReadRawLine(m_line)) {
        m_line.clear();
        return false;
    }
    SeriousErrorCheck(m_line.size() <= kLongLineLimit,
                      "Text file contains line with more than 65536 characters");
    if (m_stripComments)
        StripComment();
    ++m_lineNumber;
    return true;
}

void TextReader::StripComment() {
    for (size_t i = 0; i < m_line.size(); ++i) {
        if (m_line[i] != '#')
            continue;
        // An escaped '#' stays in the line and its backslash becomes a space, so "a\#b" reads as
        // "a #b".
        if (i > 0 && m_line[i - 1] == '\\') {
            m_line[i - 1] = ' ';
            continue;
        }
        m_line.resize(i);
        return;
    }
}

std::optional<std::string_view> TextReader::GetNextToken() {
    const std::string_view line = m_line;
    size_t pos = m_tokenPosition;
    while (pos < line.size() && IsSeparator(line[pos]))
        ++pos;
    if (pos >= line.size()) {
        m_tokenPosition = line.size();
        return std::nullopt;
    }
    const size_t start = pos;
    bool quoted = false;
    for (; pos < line.size(); ++pos) {
        const char c = line[pos];
        // A quote right after a backslash is plain text; a quote at position 0 has nothing before
        // it to check.
        if (c == '"' && (pos == 0 || line[pos - 1] != '\\')) {
            if (!quoted) {
                quoted = true;
                continue;
            }
            // The token ends right after the closing quote. A separator there is consumed with
            // it; any other character starts the next token rather than being lost.
            const size_t end = pos + 1;
            m_tokenPosition = (end < line.size() && IsSeparator(line[end])) ? end + 1 : end;
            return line.substr(start, end - start);
        }
        if (!quoted && IsSeparator(c)) {
            m_tokenPosition = pos + 1;
            return line.substr(start, pos - start);
        }
    }
    // A token with an unclosed quote runs to the end of the line.
    m_tokenPosition = line.size();
    return line.substr(start);
}

bool TextReader::HasMoreTokens() const {
    for (size_t pos = m_tokenPosition; pos < m_line.size(); ++pos) {
        if (!IsSeparator(m_line[pos]))
            return true;
    }
    return false;
}

std::string_view TextReader::Rest() const {
    return std::string_view(m_line).substr(std::min(m_tokenPosition, m_line.size()));
}
