#pragma once

// The whole text of a document as one string, for the document tests and the editing fuzz target.

#include "document/Document.h"

#include <string>

namespace doctest {

// The document's lines joined with '\n', for comparing a whole text at once.
inline std::string Text(const Document& document) {
    std::string text;
    for (int y = 0; y < document.LineCount(); ++y) {
        if (y > 0)
            text += '\n';
        text += document.GetLine(y);
    }
    return text;
}

} // namespace doctest
