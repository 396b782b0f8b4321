/*
 * Default answers for the status bar: no current document, no macro recording, and an inactive
 * debugger.
 */
#include "gui/StatusBarInfo.h"

bool StatusBarInfo::GetDocumentStatus(DocumentStatus&) {
    return false;
}

bool StatusBarInfo::IsRecordingMacro() {
    return false;
}

DebuggerState StatusBarInfo::GetDebuggerState() {
    return DebuggerState::Inactive;
}
