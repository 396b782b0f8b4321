#include "scripting/CompiledScript.h"

#include "core/FileSystem.h"

#include <optional>
#include <utility>

namespace {

struct KeptScript {
    std::string path;
    PyRef code;
};

// Never destroyed: the process may end without this thread holding the interpreter's lock (when
// start-up stops before the scripts run), and letting go of the code then would touch the
// interpreter without it.
KeptScript& Kept() {
    static auto* const kept = new KeptScript;
    return *kept;
}

} // namespace

PyRef CompileScriptFile(const std::string& path) {
    // The compiler reads text up to its first NUL byte, a file to its end: a file holding one is
    // left to the run, which reports it.
    const std::optional<std::string> source = ReadWholeFile(path);
    if (!source || source->find('\0') != std::string::npos)
        return nullptr;
    PyRef code(Py_CompileStringExFlags(source->c_str(), path.c_str(), Py_file_input, nullptr, -1));
    if (!code)
        PyErr_Clear();
    return code;
}

void KeepCompiledScript(const std::string& path, PyRef code) {
    KeptScript& kept = Kept();
    kept.path = code ? path : std::string();
    kept.code = std::move(code);
}

PyRef TakeCompiledScript(const std::string& path) {
    KeptScript& kept = Kept();
    if (!kept.code || kept.path != path)
        return nullptr;
    kept.path.clear();
    return std::move(kept.code);
}

bool RunCompiledScript(PyObject* code, const std::string& path) {
    PyObject* mainModule = PyImport_AddModule("__main__");
    if (!mainModule) {
        PyErr_Print();
        return false;
    }
    PyObject* globals = PyModule_GetDict(mainModule);
    // A name the namespace already has stays as it is, and stays after the run.
    const bool namesTheFile = PyDict_GetItemString(globals, "__file__") == nullptr;
    if (namesTheFile) {
        const PyRef name(PyUnicode_DecodeFSDefault(path.c_str()));
        if (!name || PyDict_SetItemString(globals, "__file__", name.get()) != 0 ||
            PyDict_SetItemString(globals, "__cached__", Py_None) != 0) {
            PyErr_Print();
            return false;
        }
    }
    const PyRef result(PyEval_EvalCode(code, globals, globals));
    // The error is printed while __file__ still names the script.
    if (!result)
        PyErr_Print();
    if (namesTheFile) {
        if (PyDict_DelItemString(globals, "__file__") != 0)
            PyErr_Clear();
        if (PyDict_DelItemString(globals, "__cached__") != 0)
            PyErr_Clear();
    }
    return result != nullptr;
}
