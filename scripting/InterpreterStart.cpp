#include "scripting/InterpreterStart.h"

#include "core/ErrorReport.h"
#include "scripting/CompiledScript.h"
#include "scripting/EditorModule.h"
#include "scripting/PythonText.h"

#include <csignal>
#include <locale.h>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// A start running on the worker thread: the configuration it reads from and what came of it.
struct EarlyStart {
    PyConfig config{};
    // The script the worker compiles once the interpreter is up; empty for none.
    std::string scriptPath;
    // The process's locale as the configuration was read in it: the worker reads this one, so
    // that the main thread may change the process's locale meanwhile (opening the window's input
    // method does, for a moment).
    locale_t locale = nullptr;
    std::thread worker;
    PyStatus status{};
    // The worker's own thread state, left behind when it handed the lock back.
    PyThreadState* workerState = nullptr;

    EarlyStart() = default;
    EarlyStart(const EarlyStart&) = delete;
    EarlyStart& operator=(const EarlyStart&) = delete;
    // A start nobody finished (the window did not open, or a serious error ended start-up) is
    // waited for as the process ends.
    ~EarlyStart() {
        if (worker.joinable())
            worker.join();
        PyConfig_Clear(&config);
        if (locale)
            freelocale(locale);
    }
};

std::unique_ptr<EarlyStart> g_earlyStart;
bool g_editorModuleAdded = false;

bool AddEditorModuleOnce() {
    if (!g_editorModuleAdded && !AddEditorModule()) {
        SeriousErrorCheck(false, "Couldn't add the Python module 'editor'");
        return false;
    }
    g_editorModuleAdded = true;
    return true;
}

// The configuration, read on the calling thread. Reading it initialises the runtime there, which
// makes this thread the interpreter's main thread.
PyStatus ReadConfig(PyConfig& config) {
    // The interpreter leaves the process's signals alone, so it does not ignore SIGPIPE as it
    // otherwise would: a script writing to a pipe whose reader has gone (a filter command that
    // exits without reading) must get BrokenPipeError, not end the editor.
    std::signal(SIGPIPE, SIG_IGN);
    PyConfig_InitIsolatedConfig(&config);
    config.site_import = 0;
    config.install_signal_handlers = 0;
    config.buffered_stdio = 0;
    // A script's sys.exit() is printed like any other error instead of ending the editor (and
    // losing unsaved documents).
    config.inspect = 1;
    PyStatus status = PyConfig_SetBytesString(&config, &config.home, SCRIVLET_PYTHON_PREFIX);
    if (!PyStatus_Exception(status))
        status = PyConfig_Read(&config);
    return status;
}

bool ReportedStatus(const PyStatus& status) {
    if (!PyStatus_Exception(status))
        return true;
    SeriousErrorCheck(false, "Couldn't start Python: %s",
                      status.err_msg ? status.err_msg : "unknown error");
    return false;
}

bool StartHere() {
    if (Py_IsInitialized())
        return true;
    if (!AddEditorModuleOnce())
        return false;
    PyConfig config;
    PyStatus status = ReadConfig(config);
    if (!PyStatus_Exception(status))
        status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    return ReportedStatus(status);
}

} // namespace

void BeginInterpreterStart(const std::string& scriptPath) {
    if (g_earlyStart || Py_IsInitialized() || !AddEditorModuleOnce())
        return;
    auto start = std::make_unique<EarlyStart>();
    // A configuration that cannot be read is reported by the start on this thread that Finish
    // then makes.
    if (PyStatus_Exception(ReadConfig(start->config)))
        return;
    start->scriptPath = scriptPath;
    start->locale = duplocale(LC_GLOBAL_LOCALE);
    EarlyStart* const running = start.get();
    try {
        running->worker = std::thread([running] {
            if (running->locale)
                uselocale(running->locale);
            running->status = Py_InitializeFromConfig(&running->config);
            if (!PyStatus_Exception(running->status)) {
                if (!running->scriptPath.empty())
                    KeepCompiledScript(running->scriptPath, CompileScriptFile(running->scriptPath));
                running->workerState = PyEval_SaveThread();
            }
            uselocale(LC_GLOBAL_LOCALE);
        });
    } catch (const std::system_error&) {
        return;
    }
    g_earlyStart = std::move(start);
}

bool FinishInterpreterStart() {
    if (!g_earlyStart)
        return StartHere();
    const std::unique_ptr<EarlyStart> start = std::move(g_earlyStart);
    start->worker.join();
    if (!ReportedStatus(start->status))
        return false;
    // This thread takes the lock with a thread state of its own and keeps it; the worker's state
    // (the worker has ended) goes.
    PyGILState_Ensure();
    PyThreadState_Clear(start->workerState);
    PyThreadState_Delete(start->workerState);
    return true;
}
