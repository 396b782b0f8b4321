// Feeds arbitrary bytes to the text reader. The first byte chooses the separators and whether
// comments are stripped. Checks that tokens are non-empty parts of the current line, that a token
// without quotes holds no separator, and that HasMoreTokens agrees with GetNextToken.
#include "core/TextStringReader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    TextStringReader reader(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    const std::string_view separators = (mode & 1) ? "," : TextReader::kDefaultSeparators;
    reader.SetSeparators(separators);
    reader.SetStripComments((mode & 2) == 0);
    int lines = 0;
    while (reader.ReadLine()) {
        if (reader.LineNumber() != ++lines)
            std::abort();
        const std::string_view line = reader.Line();
        for (;;) {
            const bool more = reader.HasMoreTokens();
            const auto token = reader.GetNextToken();
            if (more != token.has_value())
                std::abort();
            if (!token)
                break;
            if (token->empty() || token->data() < line.data() ||
                token->data() + token->size() > line.data() + line.size())
                std::abort();
            if (token->find('"') == std::string_view::npos &&
                token->find_first_of(separators) != std::string_view::npos)
                std::abort();
        }
    }
    if (reader.ReadLine())
        std::abort();
    return 0;
}
