#include "scripting/PythonInterface.h"

#include "core/AtomicFileWriter.h"
#include "core/Clock.h"
#include "core/CommandSender.h"
#include "core/ErrorReport.h"
#include "scripting/CompiledScript.h"
#include "scripting/EditorModule.h"
#include "scripting/InterpreterStart.h"
#include "scripting/PythonText.h"
#include "scripting/ScriptInterrupt.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Sends whatever scripts write to standard output and error to the console. Python calls flush
// on these streams too (after a traceback, at print(flush=True)), so the catcher has one.
constexpr const char* kRedirectionScript =
    "import editor\nimport sys\nclass StreamCatcher:\n\tdef write(self, stuff):\n"
    "\t\teditor.send_command('PythonOutput', 'InsertLine', stuff)\n"
    "sys.stderr = StreamCatcher()\nsys.stdout = StreamCatcher()\n"
    "StreamCatcher.flush = lambda self: None\n";

constexpr std::string_view kUserStartupHeader =
    "# This file is executed at startup and can be used to add functions to the\n"
    "# global Python namespace. These functions can then be called be various actions\n"
    "# in the editor including menu and keypress events. For example Python functions\n"
    "# see the main startup.py script in the Scrivlet's data directory.\n";

// The answer for a function's result: text as a command's text, an int in decimal, else
// "nothing".
std::optional<CommandResult> ConvertResult(PyObject* result) {
    if (PythonText::IsText(result)) {
        std::optional<std::string> bytes = PythonText::ToCommandText(result);
        if (!bytes)
            return std::nullopt;
        return CommandResult::Value(std::move(*bytes));
    }
    if (PyLong_Check(result)) {
        // Any size, and a bool as 1 or 0 rather than "True".
        const PyRef decimal(PyNumber_ToBase(result, 10));
        if (!decimal)
            return std::nullopt;
        std::optional<std::string> bytes = PythonText::ToBytes(decimal.get());
        if (!bytes)
            return std::nullopt;
        return CommandResult::Value(std::move(*bytes));
    }
    return CommandResult::Nothing();
}

} // namespace

PythonInterface::PythonInterface(std::string userStartupPath, FocusOutputFunction focusOutput)
    : CommandReceiver("Script"), m_userStartupPath(std::move(userStartupPath)),
      m_focusOutput(std::move(focusOutput)) {
    CommandSender::RegisterReceiver(this);
    m_startTime = GetTimeSeconds();
    m_ready = FinishInterpreterStart();
    if (!m_ready)
        return;
    PrepareScriptInterrupts();
    // Failing here leaves the standard streams where they were; the error goes there.
    if (PyRun_SimpleString(kRedirectionScript) != 0 && PyErr_Occurred())
        PyErr_Print();
}

CommandResult PythonInterface::ReceiveCommand(std::string_view, std::string_view command,
                                              CommandArgs arguments) {
    if (!m_ready)
        return CommandResult::Nothing();
    // Every level of a script calling "Script" again costs native stack; a runaway recursion
    // must end in a message, not in a crash of the editor.
    if (m_depth >= kMaxDepth) {
        WriteScriptOutput("Script commands nested more than " + std::to_string(kMaxDepth) +
                          " deep: '" + std::string(command) + "' was not called\n");
        return CommandResult::Nothing();
    }
    ++m_depth;
    CommandResult result = CallFunction(command, arguments);
    --m_depth;
    return result;
}

CommandResult PythonInterface::CallFunction(std::string_view command, CommandArgs arguments) {
    PyObject* mainModule = PyImport_AddModule("__main__");
    if (!mainModule) {
        ReportError();
        return CommandResult::Nothing();
    }
    const PyRef name(PythonText::ToStr(command));
    if (!name) {
        ReportError();
        return CommandResult::Nothing();
    }
    // Held for the call: the function may rebind its own name.
    const PyRef function(
        Py_XNewRef(PyDict_GetItemWithError(PyModule_GetDict(mainModule), name.get())));
    if (!function) {
        PyErr_Clear();
        return CommandResult::Nothing();
    }
    if (!PyCallable_Check(function.get()))
        return CommandResult::Nothing();

    const RunningScriptScope running;
    PyRef result;
    if (arguments) {
        // Typed answers are UTF-8, older macros' and settings' texts may be 8-bit.
        const PyRef text(PythonText::CommandTextToStr(*arguments));
        if (text)
            result.reset(PyObject_CallOneArg(function.get(), text.get()));
    } else {
        result.reset(PyObject_CallNoArgs(function.get()));
    }
    if (!result) {
        ReportError();
        return CommandResult::Nothing();
    }
    std::optional<CommandResult> answer = ConvertResult(result.get());
    if (!answer) {
        ReportError();
        return CommandResult::Nothing();
    }
    return std::move(*answer);
}

void PythonInterface::RunStartupScript(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    struct stat status {};
    // A folder opens for reading too, but it is no script.
    if (file && (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode))) {
        std::fclose(file);
        file = nullptr;
    }
    if (!file) {
        SeriousErrorCheck(false, "Couldn't open Python startup script '%s'", path.c_str());
        return;
    }
    if (!m_ready) {
        std::fclose(file);
        return;
    }
    const RunningScriptScope running;
    // Compiled already when the interpreter's start compiled it on its thread.
    if (const PyRef code = TakeCompiledScript(path)) {
        std::fclose(file);
        if (!RunCompiledScript(code.get(), path))
            ReportError();
        return;
    }
    // Closes the file. The error, if any, has been printed by then.
    if (PyRun_SimpleFileExFlags(file, path.c_str(), 1, nullptr) != 0)
        ReportError();
}

void PythonInterface::RunOrCreateUserStartupScript() {
    struct stat status {};
    if (stat(m_userStartupPath.c_str(), &status) == 0 || errno != ENOENT) {
        RunStartupScript(m_userStartupPath);
        return;
    }
    AtomicFileWriter writer(m_userStartupPath);
    if (writer.Write(kUserStartupHeader) && writer.Commit())
        return;
    WriteScriptOutput("Couldn't create '" + m_userStartupPath + "': " + writer.Error() + "\n");
}

bool PythonInterface::RunSource(std::string_view source) {
    if (!m_ready)
        return false;
    const RunningScriptScope running;
    if (PyRun_SimpleString(std::string(source).c_str()) == 0)
        return true;
    ReportError();
    return false;
}

namespace {

// Whether the pending error is the compiler's "the statement is not finished yet". The error
// stays pending either way.
bool IsIncompleteInput() {
    if (!PyErr_ExceptionMatches(PyExc_SyntaxError))
        return false;
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    bool incomplete = false;
    if (value != nullptr) {
        const PyRef text(PyObject_Str(value));
        if (text) {
            const char* utf8 = PyUnicode_AsUTF8(text.get());
            incomplete = utf8 != nullptr && std::strstr(utf8, "incomplete input") != nullptr;
        }
        PyErr_Clear();
    }
    PyErr_Restore(type, value, traceback);
    return incomplete;
}

} // namespace

PythonInterface::ConsoleOutcome PythonInterface::RunConsoleInput(std::string_view source,
                                                                 bool emptyLastLine) {
    if (!m_ready)
        return ConsoleOutcome::Refused;
    // The compiler reads UTF-8, and the typed text is UTF-8 already; it passes through a str so
    // that bytes that are not UTF-8 are refused as Python would refuse them in a file.
    const PyRef text(PythonText::Utf8ToStr(source));
    const char* utf8 = text ? PyUnicode_AsUTF8(text.get()) : nullptr;
    if (utf8 == nullptr) {
        ReportError();
        return ConsoleOutcome::Refused;
    }
    // As the interactive interpreter decides: an unfinished block, bracket or string is a
    // syntax error saying "incomplete input" while the flag is given, and no dedent is implied
    // at the end, so a block waits for its empty line.
    PyCompilerFlags flags = _PyCompilerFlags_INIT;
    flags.cf_flags = PyCF_ALLOW_INCOMPLETE_INPUT | PyCF_DONT_IMPLY_DEDENT;
    const PyRef code(Py_CompileStringFlags(utf8, "<stdin>", Py_single_input, &flags));
    if (!code) {
        if (IsIncompleteInput()) {
            PyErr_Clear();
            if (!emptyLastLine)
                return ConsoleOutcome::Incomplete;
            // Without the flag a block that lacks its body says so.
            flags.cf_flags = PyCF_DONT_IMPLY_DEDENT;
            const PyRef strict(Py_CompileStringFlags(utf8, "<stdin>", Py_single_input, &flags));
            if (strict || !PyErr_ExceptionMatches(PyExc_IndentationError)) {
                PyErr_Clear();
                return ConsoleOutcome::Incomplete;
            }
        }
        ReportError();
        return ConsoleOutcome::Refused;
    }
    PyObject* mainModule = PyImport_AddModule("__main__");
    if (!mainModule) {
        ReportError();
        return ConsoleOutcome::Ran;
    }
    PyObject* globals = PyModule_GetDict(mainModule);
    const RunningScriptScope running;
    const PyRef result(PyEval_EvalCode(code.get(), globals, globals));
    // A SystemExit is printed like any other error (the interpreter is set to inspect), so
    // sys.exit() typed here never ends the editor.
    if (!result)
        ReportError();
    return ConsoleOutcome::Ran;
}

void PythonInterface::ReportError() {
    if (PyErr_Occurred())
        PyErr_Print();
    if (m_focusOutput)
        m_focusOutput();
}

std::string ShippedStartupScriptPath(std::string_view dataDir) {
    return std::string(dataDir) + "/startup.py";
}

std::unique_ptr<PythonInterface>
StartPythonInterface(std::string_view dataDir, std::string_view homeDir,
                     PythonInterface::FocusOutputFunction focusOutput, bool runUserStartup) {
    auto python = std::make_unique<PythonInterface>(std::string(homeDir) + "/user_startup.py",
                                                    std::move(focusOutput));
    python->RunStartupScript(ShippedStartupScriptPath(dataDir));
    // A script stopped by a termination signal ends start-up's scripts: the editor is closing.
    if (runUserStartup && !ScriptsAreBeingStopped())
        python->RunOrCreateUserStartupScript();
    DebugPrint("Python startup time %.2f\n", GetTimeSeconds() - python->StartTime());
    return python;
}
