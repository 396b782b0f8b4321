#include "scripting/ScriptInterrupt.h"

#include "scripting/PythonText.h"

#include <atomic>
#include <csignal>

namespace {

static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<int> g_runningScripts{0};
std::atomic<bool> g_interruptsReady{false};
std::atomic<bool> g_stopping{false};

} // namespace

void InterruptRunningScript() {
    g_stopping.store(true);
    // PyErr_SetInterrupt is async-signal-safe once the interpreter's signal table exists, which
    // PrepareScriptInterrupts makes sure of.
    if (g_interruptsReady.load() && g_runningScripts.load() > 0)
        PyErr_SetInterrupt();
}

bool ScriptsAreBeingStopped() {
    return g_stopping.load();
}

RunningScriptScope::RunningScriptScope() {
    g_runningScripts.fetch_add(1);
}

RunningScriptScope::~RunningScriptScope() {
    g_runningScripts.fetch_sub(1);
}

void PrepareScriptInterrupts() {
    if (g_interruptsReady.load() || !Py_IsInitialized())
        return;
    // The interpreter leaves the process's signals alone, so its table says what the process
    // had for SIGINT at start (ignored, when started in the background by a shell), and an
    // interrupt would then be dropped. Setting the table's handler also installs the
    // interpreter's own C handler, so the process's handler is put back afterwards.
    struct sigaction processHandler {};
    sigaction(SIGINT, nullptr, &processHandler);
    const bool set = PyRun_SimpleString("import _signal\n_signal.signal(_signal.SIGINT, "
                                        "_signal.default_int_handler)\ndel _signal\n") == 0;
    sigaction(SIGINT, &processHandler, nullptr);
    if (!set) {
        PyErr_Clear();
        return;
    }
    g_interruptsReady.store(true);
}

bool RunWithScriptsHeld(const std::function<void()>& work) {
    if (!Py_IsInitialized())
        return false;
    const PyGILState_STATE state = PyGILState_Ensure();
    work();
    PyGILState_Release(state);
    return true;
}
