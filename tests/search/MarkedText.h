#pragma once

// A document's text with its caret and selection written in: '|' is the caret, "[...]" a
// selection with the caret at its end. Search cases read and compare whole documents this way.

#include "document/Document.h"
#include "document/DocumentSelection.h"
#include "document/DocumentText.h"

#include <string>
#include <string_view>

namespace searchtest {

// Fills an empty document with the marked text and places its caret and selection.
inline void SetMarkedText(Document& document, std::string_view marked) {
    std::string text;
    TextPosition position;
    TextPosition anchor;
    TextPosition caret;
    bool selection = false;
    for (const char c : marked) {
        if (c == '|' || c == '[' || c == ']') {
            if (c == '[') {
                anchor = position;
                selection = true;
            } else {
                caret = position;
            }
            continue;
        }
        text += c;
        if (c == '\n')
            position = {0, position.y + 1};
        else
            ++position.x;
    }
    document.InsertBlock(0, 0, text);
    const DocumentSelection cursor(document);
    cursor.SetCursor(selection ? anchor.x : caret.x, selection ? anchor.y : caret.y, false);
    if (selection)
        cursor.SetCursor(caret.x, caret.y, true);
}

// The document's text with its selection as "[...]" or, without one, its caret as '|'.
inline std::string MarkedText(const Document& document) {
    TextPosition start;
    TextPosition end;
    const bool selection =
        DocumentSelection(const_cast<Document&>(document)).GetSelectionBlock(start, end);
    if (!selection)
        start = end = {document.Cursor().x, document.Cursor().y};
    std::string text;
    for (int y = 0; y < document.LineCount(); ++y) {
        if (y > 0)
            text += '\n';
        const std::string_view line = document.GetLine(y);
        for (int x = 0; x <= static_cast<int>(line.size()); ++x) {
            if (selection && start == TextPosition{x, y})
                text += '[';
            if (selection && end == TextPosition{x, y})
                text += ']';
            if (!selection && start == TextPosition{x, y})
                text += '|';
            if (x < static_cast<int>(line.size()))
                text += line[static_cast<size_t>(x)];
        }
    }
    return text;
}

} // namespace searchtest
