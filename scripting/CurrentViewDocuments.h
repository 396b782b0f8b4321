#pragma once

#include "scripting/DebuggerDocuments.h"

// The debugger's documents while the editor shows one document view (the GUI's current one):
// the program counter's file is shown there when the view already holds it, or when the view's
// document has no unsaved changes (the file is then read into it). A modified document of
// another file is never replaced: the file cannot be shown.
class CurrentViewDocuments : public DebuggerDocuments {
public:
    Document* CurrentDocument() override;
    Document* ShowDocument(const std::string& path) override;
};
