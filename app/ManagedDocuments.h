#pragma once

#include "scripting/DebuggerDocuments.h"

#include <functional>

class DocViewManager;

// The debugger's way to the documents once the document manager exists: the program counter's
// file is made current when it is open (never reloaded, so unsaved edits stay), else opened.
class ManagedDocuments : public DebuggerDocuments {
public:
    // The manager is asked for when needed: the debugger is made before the main layout.
    explicit ManagedDocuments(std::function<DocViewManager*()> manager)
        : m_manager(std::move(manager)) {}
    Document* CurrentDocument() override;
    Document* ShowDocument(const std::string& path) override;

private:
    std::function<DocViewManager*()> m_manager;
};
