/*
 * Supplies the status bar's debugger state by asking the debugger afresh on each call, so nothing
 * is cached here.
 */
#include "scripting/DebuggerStatusInfo.h"

#include "scripting/Debugger.h"

DebuggerState DebuggerStatusInfo::GetDebuggerState() {
    return m_debugger.State();
}
