#pragma once

#include <optional>
#include <string>
#include <string_view>

// Reads a syntax file line by line and hands out its tokens: "#" starts a comment (a backslash
// before it keeps the "#" and becomes a blank), tokens are split at any of the separator
// characters, and a double-quoted part keeps its separators and its quotes. A CR before a line
// feed is dropped. The whole file is read at once; syntax files are small.
class SyntaxFileReader {
public:
    explicit SyntaxFileReader(std::string text, std::string separators = " \t=");

    // Reads the file at path; nothing when it cannot be read.
    static std::optional<SyntaxFileReader> Open(const std::string& path);

    // Moves to the next line; false at the end of the text.
    bool ReadLine();

    // The next token of the current line, or nothing when none is left. Valid until ReadLine.
    std::optional<std::string_view> GetNextToken();

    // The text of the current line from the token position on, for values that are read whole.
    std::string_view Rest() const;

    // The number of lines read so far, so the current line's 1-based number.
    int LineNumber() const { return m_lineNumber; }

    // The current line after comment removal, as the tokens see it.
    std::string_view Line() const { return m_line; }

private:
    bool IsSeparator(char c) const { return m_separators.find(c) != std::string::npos; }

    std::string m_text;
    std::string m_separators;
    size_t m_nextLineStart = 0;
    std::string m_line;
    size_t m_tokenPosition = 0;
    int m_lineNumber = 0;
};
