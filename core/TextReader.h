#pragma once

#include <optional>
#include <string>
#include <string_view>

// Reads a text line by line and hands out its tokens. Used by every token-based configuration and
// state file. A line may be of any length. By default a '#' ends the line as a comment unless a
// backslash stands before it (the backslash then becomes a space and the '#' stays). Tokens are
// separated by any of the separator characters; a double quote not preceded by a backslash opens
// a quoted part in which separators belong to the token, and the token keeps its quotes.
//
//     TextFileReader reader(path);
//     while (reader.ReadLine())
//         while (auto token = reader.GetNextToken()) ...
class TextReader {
public:
    static constexpr std::string_view kDefaultSeparators = " \t\n\r:,";
    // Lines longer than this are still delivered whole, after a serious error about them.
    static constexpr size_t kLongLineLimit = 65536;

    TextReader() = default;
    virtual ~TextReader() = default;
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    virtual bool IsOpen() const = 0;

    // Reads the next line (without its line feed, and without a carriage return before it). False
    // at the end of the input; a last line without a line feed is delivered like any other.
    bool ReadLine();

    // The next token of the current line, or none. The view stays valid until the next ReadLine.
    std::optional<std::string_view> GetNextToken();
    // True when a character that is not a separator remains at or after the token position.
    bool HasMoreTokens() const;

    // The current line after comment removal.
    std::string_view Line() const { return m_line; }
    // The part of the current line not yet handed out as tokens.
    std::string_view Rest() const;
    // Number of lines read so far (1 after the first line), for error messages.
    int LineNumber() const { return m_lineNumber; }
    const std::string& FileName() const { return m_fileName; }

    void SetSeparators(std::string_view separators) { m_separators = separators; }
    // State files that store paths turn this off: a path may contain '#'.
    void SetStripComments(bool strip) { m_stripComments = strip; }

protected:
    // Reads the next raw line without its line feed into line. False at the end of the input when
    // nothing was read.
    virtual bool ReadRawLine(std::string& line) = 0;
    void SetFileName(std::string_view name) { m_fileName = name; }

private:
    bool IsSeparator(char c) const { return m_separators.find(c) != std::string::npos; }
    void StripComment();

    std::string m_separators{kDefaultSeparators};
    std::string m_fileName;
    std::string m_line;
    size_t m_tokenPosition = 0;
    int m_lineNumber = 0;
    bool m_stripComments = true;
};
