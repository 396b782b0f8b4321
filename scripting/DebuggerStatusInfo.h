#pragma once

#include "views/DocViewStatusInfo.h"

class Debugger;

// The status bar's line: the current document view's state and, while the debugger is attached,
// "Running" or "Paused".
class DebuggerStatusInfo : public DocViewStatusInfo {
public:
    explicit DebuggerStatusInfo(const Debugger& debugger) : m_debugger(debugger) {}
    DebuggerState GetDebuggerState() override;

private:
    const Debugger& m_debugger;
};
