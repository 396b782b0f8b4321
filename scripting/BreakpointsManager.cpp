/*
 * Turns the "ToggleBreakpoint" command into a LineMarks toggle on the current document's caret
 * line and path. The documents object it is given decides which document is current.
 */
#include "scripting/BreakpointsManager.h"

#include "core/CommandSender.h"
#include "core/StringHelpers.h"
#include "document/Document.h"
#include "scripting/DebuggerDocuments.h"

BreakpointsManager::BreakpointsManager(DebuggerDocuments& documents, std::string filePath,
                                       TimeSource now)
    : CommandReceiver("BreakpointsManager"), LineMarks(std::move(filePath), std::move(now)),
      m_documents(documents) {}

void BreakpointsManager::ToggleBreakpoint() {
    const Document* document = m_documents.CurrentDocument();
    if (document == nullptr)
        return;
    // A document with no directory in its path counts as untitled; it has no file for the mark to
    // follow.
    if (document->GetPathDirectory().empty()) {
        CommandSender::SendCommandAndFree("BreakpointsManager", "StatusBar", "ShowError",
                                          "Can't set breakpoints in untitled documents");
        return;
    }
    // The caret's y is the line that gets marked.
    ToggleMark(document->Cursor().y, document->GetPath());
}

CommandResult BreakpointsManager::ReceiveCommand(std::string_view, std::string_view command,
                                                 CommandArgs) {
    // Other commands get a null result, not "nothing", so that they read as not handled here.
    if (!EqualsNoCase(command, "ToggleBreakpoint"))
        return CommandResult::Null();
    ToggleBreakpoint();
    return CommandResult::Nothing();
}
