// Text crossing between the editor and Python: any bytes survive bytes -> str -> bytes through
// the table, any str (here: the input read as UTF-8) becomes one byte per character; a command's
// text keeps its characters both ways (its bytes too when they are UTF-8).
#include "core/Charset.h"
#include "core/TextEncoding.h"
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

    const PyRef decoded(
        PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(size), "replace"));
    Check(decoded != nullptr);
    const std::optional<std::string> lenient = PythonText::ToBytes(decoded.get());
    Check(lenient && lenient->size() == static_cast<size_t>(PyUnicode_GET_LENGTH(decoded.get())));

    const PyRef command(PythonText::CommandTextToStr(bytes));
    Check(command != nullptr);
    const std::optional<std::string> sent = PythonText::ToCommandText(command.get());
    Check(sent && *sent == (IsValidUtf8(bytes) ? std::string(bytes) : BytesToUtf8(bytes)));
    const std::optional<std::string> decodedSent = PythonText::ToCommandText(decoded.get());
    Check(decodedSent.has_value());
    const PyRef back(PythonText::CommandTextToStr(*decodedSent));
    Check(back && PyUnicode_Compare(back.get(), decoded.get()) == 0);
    return 0;
}
