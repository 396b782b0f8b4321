#pragma once

#include "core/TextReader.h"

#include <string>
#include <string_view>

// A TextReader over text held in memory (a copy is kept), for texts that do not come from a file.
class TextStringReader : public TextReader {
public:
    explicit TextStringReader(std::string_view text, std::string_view name = {});

    bool IsOpen() const override { return true; }

protected:
    bool ReadRawLine(std::string& line) override;

private:
    std::string m_text;
    size_t m_position = 0;
};
