#pragma once

#include "document/Document.h"
#include "document/DocumentSelection.h"
#include "gui/GuiServices.h"
#include "scripting/CurrentViewDocuments.h"
#include "views/DocView.h"

#include <memory>
#include <string>

namespace scriptingtest {

// One document view as the GUI's current one, the way the editor shows a document until the
// document manager exists; the debugger and its breakpoints reach it through
// CurrentViewDocuments.
class OneViewStage {
public:
    OneViewStage() { SetGuiServices(&m_gui); }
    ~OneViewStage() { SetGuiServices(nullptr); }
    OneViewStage(const OneViewStage&) = delete;
    OneViewStage& operator=(const OneViewStage&) = delete;

    // A view of the file (false when it could not be read); an empty path gives an untitled one.
    bool Open(const std::string& path) {
        m_view = std::make_unique<DocView>(nullptr);
        if (path.empty())
            m_view->GetDocument().SetUntitledPath("*** Untitled ***/001");
        else if (!m_view->GetDocument().Load(path))
            return false;
        m_gui.SetCurrentDocView(m_view.get());
        return true;
    }
    void Close() {
        m_gui.SetCurrentDocView(nullptr);
        m_view.reset();
    }
    DocView& View() { return *m_view; }
    Document& Doc() { return m_view->GetDocument(); }
    void PutCaret(int line) { DocumentSelection(Doc()).SetCursor(0, line, false); }
    // Sends a command to the view, as a key would.
    void Command(std::string_view command, CommandArgs arguments = std::nullopt) {
        m_view->ReceiveCommand("Test", command, arguments);
    }

    CurrentViewDocuments documents;

private:
    DefaultGuiServices m_gui;
    std::unique_ptr<DocView> m_view;
};

} // namespace scriptingtest
