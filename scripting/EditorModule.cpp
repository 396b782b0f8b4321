#include "scripting/EditorModule.h"

#include "core/CommandSender.h"
#include "core/FileSystem.h"
#include "core/StringHelpers.h"
#include "document/Document.h"
#include "scripting/CurrentViewDocuments.h"
#include "scripting/PythonText.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace {

constexpr std::string_view kOutputWindow = "PythonOutput";
constexpr std::string_view kOutputCommand = "InsertLine";

// Widgets and receivers belong to the main thread, the one that started the interpreter. A
// thread started by a script would otherwise reach them while the frame loop is using them.
std::thread::id g_editorThread;

TextEncodingLookup g_encodingLookup;

std::optional<TextEncoding> EncodingOf(std::string_view object) {
    if (g_encodingLookup)
        return g_encodingLookup(object);
    if (!EqualsNoCase(object, "CurrentDoc"))
        return std::nullopt;
    // Without a view the current document's text is taken as 8-bit, as it always was.
    const Document* document = CurrentViewDocuments().CurrentDocument();
    return document != nullptr ? document->GetEncoding() : TextEncoding::EightBit;
}

// A str for the text an object answered, and the bytes for one a script sends it.
PyObject* AnswerToStr(std::optional<TextEncoding> encoding, std::string_view text) {
    if (!encoding)
        return PythonText::CommandTextToStr(text);
    return *encoding == TextEncoding::Utf8 ? PythonText::Utf8ToStr(text) : PythonText::ToStr(text);
}

std::optional<std::string> ArgumentToBytes(std::optional<TextEncoding> encoding, PyObject* object) {
    if (!encoding)
        return PythonText::ToCommandText(object);
    return *encoding == TextEncoding::Utf8 ? PythonText::ToUtf8Bytes(object)
                                           : PythonText::ToBytes(object);
}

// What a shell would report: the exit code, 128 + the signal for a killed command, -1 when no
// shell could be started.
long ExitCode(int status) {
    if (status == -1)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return status;
}

// editor.send_command(object, command[, arguments]) -> the receiver's text, or None.
PyObject* SendCommandFunction(PyObject*, PyObject* args) {
    if (std::this_thread::get_id() != g_editorThread) {
        PyErr_SetString(PyExc_RuntimeError,
                        "editor.send_command can only be called from the editor's main thread");
        return nullptr;
    }
    std::optional<std::string> object;
    std::optional<std::string> command;
    PyObject* argumentObject = nullptr;
    std::optional<std::string> arguments;
    bool parsed = PyArg_ParseTuple(args, "O&O&|O:send_command", PythonText::ArgToBytes, &object,
                                   PythonText::ArgToBytes, &command, &argumentObject) != 0;
    const std::optional<TextEncoding> encoding =
        parsed ? EncodingOf(*object) : std::optional<TextEncoding>();
    if (parsed && argumentObject != nullptr) {
        // A typed character is UTF-8 whoever takes it, as from the keyboard: an 8-bit document
        // refuses one its table lacks instead of typing a stand-in.
        const bool typing = EqualsNoCase(*command, "insert_text");
        arguments = ArgumentToBytes(typing ? std::nullopt : encoding, argumentObject);
        parsed = arguments.has_value();
    }
    if (!parsed) {
        // Reported here rather than raised, so that a script's bad call does not stop it.
        PyErr_Print();
        Py_RETURN_NONE;
    }
    CommandArgs commandArgs;
    if (arguments)
        commandArgs = *arguments;
    const CommandResult result =
        CommandSender::SendCommand("Script", *object, *command, commandArgs);
    if (result.IsNull() && EqualsNoCase(*object, kOutputWindow) &&
        EqualsNoCase(*command, kOutputCommand)) {
        // Output written before the console exists is not lost.
        WriteScriptOutput(arguments.value_or(std::string()));
    }
    if (!result.HasValue())
        Py_RETURN_NONE;
    // A file name is read as UTF-8 whatever the document's encoding: the same str as os.listdir,
    // __file__ or a debugger's frame give for that name (bytes that are not UTF-8 as surrogate
    // escapes, as Python writes them back).
    if (EqualsNoCase(*command, "GetFilename"))
        return PythonText::Utf8ToStr(result.Text());
    return AnswerToStr(encoding, result.Text());
}

// editor.system(command_line) -> exit status. The line goes to /bin/sh -c as the user wrote it.
PyObject* SystemFunction(PyObject*, PyObject* args) {
    std::optional<std::string> line;
    if (!PyArg_ParseTuple(args, "O&:system", PythonText::ArgToSystemBytes, &line))
        return nullptr;
    // Buffered output must not be written twice, by us and by the child.
    std::fflush(nullptr);
    int status = 0;
    Py_BEGIN_ALLOW_THREADS status = std::system(line->c_str());
    Py_END_ALLOW_THREADS return PyLong_FromLong(ExitCode(status));
}

// editor.rename(old_path, new_path) -> 1 when moved, else 0. The target is replaced in one step,
// so a failed move never costs it.
PyObject* RenameFunction(PyObject*, PyObject* args) {
    std::optional<std::string> from;
    std::optional<std::string> to;
    if (!PyArg_ParseTuple(args, "O&O&:rename", PythonText::ArgToSystemBytes, &from,
                          PythonText::ArgToSystemBytes, &to))
        return nullptr;
    return PyLong_FromLong(MoveFileReplacing(*from, *to) ? 1 : 0);
}

PyMethodDef g_methods[] = {
    {"send_command", SendCommandFunction, METH_VARARGS, "Send a command to the editor."},
    {"system", SystemFunction, METH_VARARGS, "Execute a system command line."},
    {"rename", RenameFunction, METH_VARARGS, "Rename a file."},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef g_module = {
    PyModuleDef_HEAD_INIT, "editor", nullptr, -1, g_methods, nullptr, nullptr, nullptr, nullptr,
};

PyObject* InitEditorModule() {
    g_editorThread = std::this_thread::get_id();
    return PyModule_Create(&g_module);
}

} // namespace

bool AddEditorModule() {
    return PyImport_AppendInittab("editor", &InitEditorModule) == 0;
}

void WriteScriptOutput(std::string_view text) {
    const CommandResult result =
        CommandSender::SendCommand("Script", kOutputWindow, kOutputCommand, text);
    if (result.IsNull())
        std::fwrite(text.data(), 1, text.size(), stderr);
}

void SetTextEncodingLookup(TextEncodingLookup lookup) {
    g_encodingLookup = std::move(lookup);
}
