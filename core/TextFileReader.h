#pragma once

#include "core/TextReader.h"

#include <cstdio>
#include <memory>
#include <string_view>

// A TextReader over a file. A file that cannot be opened is not an error here: IsOpen is false
// and callers keep their defaults.
class TextFileReader : public TextReader {
public:
    explicit TextFileReader(std::string_view path);

    bool IsOpen() const override { return m_file != nullptr; }

protected:
    bool ReadRawLine(std::string& line) override;

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> m_file;
};
