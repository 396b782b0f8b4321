#pragma once

#include "document/LineEnding.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// The state of the current document as the status bar shows it.
struct DocumentStatus {
    int line = 0;             // counted from 0
    int column = 0;           // visual column from 0 (tabs expanded with the tab size)
    std::time_t modified = 0; // 0 when the document has no file time
    int64_t fileSize = 0;
    bool readOnly = false;
    std::optional<LineEnding> lineEnding;
    std::string encoding; // "UTF-8", "8-bit" or "UTF-8 BOM"; nothing is shown when empty
    int64_t lineCount = 0;
    bool hasSelection = false;
    int64_t selectionBytes = 0;
    int64_t selectionLines = 0;
};

enum class DebuggerState { Inactive, Running, Paused };

// What the status bar shows when it has no message. The document views, the command history and
// the debugger live above the toolkit; the application installs an implementation that asks them.
// The defaults answer: no document, not recording, no debugger.
class StatusBarInfo {
public:
    virtual ~StatusBarInfo() = default;
    // False when there is no current document view.
    virtual bool GetDocumentStatus(DocumentStatus& status);
    virtual bool IsRecordingMacro();
    virtual DebuggerState GetDebuggerState();
};
