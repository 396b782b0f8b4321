#include "core/TextFileReader.h"

#include <string>

TextFileReader::TextFileReader(std::string_view path) {
    SetFileName(path);
    m_file.reset(std::fopen(std::string(path).c_str(), "rb"));
}

bool TextFileReader::ReadRawLine(std::string& line) {
    std::FILE* file = m_file.get();
    bool readAny = false;
    for (;;) {
        const int c = getc_unlocked(file);
        if (c == EOF)
            return readAny;
        readAny = true;
        if (c == '\n')
            break;
        line.push_back(static_cast<char>(c));
    }
    // There is no text mode here: a DOS line ending loses its carriage return with the line feed.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}
