// Text crossing between the editor and Python: any bytes survive bytes -> str -> bytes, and any
// str (here: the input read as UTF-8) becomes one byte per character, or is refused whole.
#include "scripting/PythonText.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void StartPython() {
    static const bool started = [] {
        PyConfig config;
        PyConfig_InitIsolatedConfig(&config);
        config.site_import = 0;
        config.install_signal_handlers = 0;
        const PyStatus status = Py_InitializeFromConfig(&config);
        PyConfig_Clear(&config);
        Check(!PyStatus_Exception(status));
        return true;
    }();
    (void)started;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartPython();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const PyRef str(PythonText::ToStr(bytes));
    Check(str != nullptr);
    Check(PyUnicode_GET_LENGTH(str.get()) == static_cast<Py_ssize_t>(size));
    Check(PythonText::ToBytes(str.get()) == std::string(bytes));
    Check(PythonText::ToBytes(str.get(), PythonText::Unmapped::Reject) == std::string(bytes));

    const PyRef decoded(
        PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(size), "replace"));
    Check(decoded != nullptr);
    const std::optional<std::string> lenient = PythonText::ToBytes(decoded.get());
    Check(lenient && lenient->size() == static_cast<size_t>(PyUnicode_GET_LENGTH(decoded.get())));
    const std::optional<std::string> strict =
        PythonText::ToBytes(decoded.get(), PythonText::Unmapped::Reject);
    if (strict) {
        Check(*strict == *lenient);
    } else {
        Check(PyErr_ExceptionMatches(PyExc_ValueError));
        PyErr_Clear();
    }
    return 0;
}
