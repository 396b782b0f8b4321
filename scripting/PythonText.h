#pragma once

// Conversions between the editor's texts and Python objects. Only for files of this folder: it is
// the one place that knows Python.h.
//
// A document's text follows its encoding: an 8-bit document's bytes are characters of the
// editor's table both ways (ToStr, ToBytes), a UTF-8 document's are read as Python reads the file
// (Utf8ToStr, ToUtf8Bytes). Every other text of a command (an argument, an answer) holds either
// UTF-8, as the edit boxes, the clipboard and file names do, or bytes of the table, as older
// macros and settings may: CommandTextToStr reads it as UTF-8 when it is valid UTF-8 and through
// the table otherwise, and ToCommandText sends a str as UTF-8. Characters survive every trip that
// way; the bytes of an 8-bit text come back as the UTF-8 of the same characters.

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

// The bytes of a str (through the table; a character the table lacks becomes '?') or of a bytes
// or bytearray object (as they are). Anything else gives nothing with a Python error set.
std::optional<std::string> ToBytes(PyObject* object);

// The same for the text of a UTF-8 document: a str decoded from UTF-8 as Python reads the file
// (bytes that are not valid UTF-8 become lone surrogates, the "surrogateescape" way), and back,
// so that any bytes survive a round trip.
PyObject* Utf8ToStr(std::string_view bytes);
std::optional<std::string> ToUtf8Bytes(PyObject* object);

// A command's text that is no document's: UTF-8 when it is valid UTF-8, else through the table.
PyObject* CommandTextToStr(std::string_view bytes);
// A str as UTF-8 (lone surrogates, Python's stand-ins for bytes that are no UTF-8, as those
// bytes); bytes and bytearray as they are. Anything else gives nothing with a Python error set.
std::optional<std::string> ToCommandText(PyObject* object);

// True for the objects ToBytes accepts: str, bytes, bytearray and their subclasses.
bool IsText(PyObject* object);

// Argument converters for PyArg_ParseTuple's "O&": fill a std::optional<std::string>.
// ArgToBytes reads through the table (object and command names). ArgToSystemBytes encodes a str
// as the system's own functions do (UTF-8, as Python's os module) and refuses a NUL byte: command
// lines and paths are C strings for the system.
int ArgToBytes(PyObject* object, void* bytes);
int ArgToSystemBytes(PyObject* object, void* bytes);

} // namespace PythonText
