/*
 * Loads the whole file in binary mode, so a "\r" stays in its line. The text is then cut at each
 * "\n" and over-long lines are dropped. A final "\n" ends the loop without adding an empty line.
 */
#include "views/PlainLines.h"

#include <fstream>
#include <iterator>

std::vector<std::string> ReadPlainLines(const std::string& filePath, size_t maxLength) {
    std::vector<std::string> lines;
    std::ifstream in(filePath, std::ios::binary);
    if (!in)
        return lines;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end - start <= maxLength)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
