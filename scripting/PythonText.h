#pragma once

// Conversions between the editor's 8-bit text and Python objects. Every byte stands for one
// character of the editor's character table both ways, so text survives a round trip through a
// script unchanged. Only for files of this folder: it is the one place that knows Python.h.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Owns one reference to a Python object.
struct PyDecRef {
    void operator()(PyObject* object) const { Py_XDECREF(object); }
};
using PyRef = std::unique_ptr<PyObject, PyDecRef>;

namespace PythonText {

// A new str holding the bytes as characters of the table; null with a Python error on failure.
PyObject* ToStr(std::string_view bytes);

// How a character outside the table is treated when a str becomes bytes.
enum class Unmapped {
    Question, // becomes '?' (text for documents and commands)
    Reject,   // raises ValueError (paths and command lines, where a stand-in would change meaning)
};

// The bytes of a str (through the table) or of a bytes or bytearray object (as they are). Anything
// else, or a rejected character, gives nothing with a Python error set.
std::optional<std::string> ToBytes(PyObject* object, Unmapped unmapped = Unmapped::Question);

// The same for the text of a UTF-8 document: a str decoded from UTF-8 as Python reads the file
// (bytes that are not valid UTF-8 become lone surrogates, the "surrogateescape" way), and back,
// so that any bytes survive a round trip.
PyObject* Utf8ToStr(std::string_view bytes);
std::optional<std::string> ToUtf8Bytes(PyObject* object);

// True for the objects ToBytes accepts: str, bytes, bytearray and their subclasses.
bool IsText(PyObject* object);

// Argument converter for PyArg_ParseTuple's "O&": fills a std::optional<std::string>.
// The variants refuse a NUL byte (command lines and paths are C strings for the system).
int ArgToBytes(PyObject* object, void* bytes);
int ArgToSystemBytes(PyObject* object, void* bytes);

} // namespace PythonText
