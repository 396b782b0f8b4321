#pragma once

#include <string>

class Document;

// What the debugger and its breakpoints need of the open documents: the current one (for the
// caret's line and the language that picks the back end), and showing the file of the program
// counter. The document manager fills this in; until it exists CurrentViewDocuments answers.
class DebuggerDocuments {
public:
    virtual ~DebuggerDocuments() = default;

    // The current document, or null when none is open.
    virtual Document* CurrentDocument() = 0;
    // Makes the document of that full path current, opening the file when no document shows it,
    // and gives it (null when it could not be opened). A document already open is never read
    // again from its file: unsaved changes stay as they are.
    virtual Document* ShowDocument(const std::string& path) = 0;
};
