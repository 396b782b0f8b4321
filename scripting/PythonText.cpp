/*
 * Converts between the editor's byte texts and Python str, bytes and bytearray objects. Table
 * texts map each byte to one character through ByteToCodePoint and back through CodePointToByte,
 * and UTF-8 texts go through Python's UTF-8 codec with "surrogateescape". Convert backs both "O&"
 * argument converters: it fills the caller's std::optional<std::string> and returns 1, or returns
 * 0 with a Python error set.
 */
#include "scripting/PythonText.h"

#include "core/Charset.h"
#include "core/TextEncoding.h"

#include <algorithm>
#include <cstdint>

namespace {

std::optional<std::string> StrToBytes(PyObject* str) {
    // An ASCII str is copied straight from its UTF-8 form, which is the same bytes as its
    // characters. Any other str is read character by character, and each code point the table
    // lacks becomes '?'.
    if (PyUnicode_IS_ASCII(str)) {
        Py_ssize_t size = 0;
        const char* data = PyUnicode_AsUTF8AndSize(str, &size);
        if (!data)
            return std::nullopt;
        return std::string(data, static_cast<size_t>(size));
    }
    const int kind = PyUnicode_KIND(str);
    const void* data = PyUnicode_DATA(str);
    const Py_ssize_t length = PyUnicode_GET_LENGTH(str);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(length));
    for (Py_ssize_t i = 0; i < length; ++i) {
        const char32_t c = PyUnicode_READ(kind, data, i);
        bytes.push_back(static_cast<char>(CodePointToByte(c).value_or('?')));
    }
    return bytes;
}

// On any failure the optional is left empty, so the caller never keeps a partial value.
int Convert(PyObject* object, void* target, bool system) {
    auto& bytes = *static_cast<std::optional<std::string>*>(target);
    bytes = system ? PythonText::ToCommandText(object) : PythonText::ToBytes(object);
    if (!bytes)
        return 0;
    if (system && bytes->find('\0') != std::string::npos) {
        PyErr_SetString(PyExc_ValueError, "embedded null character");
        bytes.reset();
        return 0;
    }
    return 1;
}

} // namespace

namespace PythonText {

// PyUnicode_New needs the largest code point to pick its storage width. For example, a widest
// character of 0x100 or more makes each character take two bytes, so the bytes are scanned once
// before the str is built.
PyObject* ToStr(std::string_view bytes) {
    char32_t widest = 0;
    for (const char byte : bytes)
        widest = std::max(widest, ByteToCodePoint(static_cast<unsigned char>(byte)));
    // If every byte maps below 0x80, the bytes are handed to Python unchanged with no second pass.
    if (widest < 0x80)
        return PyUnicode_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()));

    PyObject* str = PyUnicode_New(static_cast<Py_ssize_t>(bytes.size()), widest);
    if (!str)
        return nullptr;
    const int kind = PyUnicode_KIND(str);
    void* data = PyUnicode_DATA(str);
    for (size_t i = 0; i < bytes.size(); ++i) {
        PyUnicode_WRITE(kind, data, static_cast<Py_ssize_t>(i),
                        ByteToCodePoint(static_cast<unsigned char>(bytes[i])));
    }
    return str;
}

PyObject* Utf8ToStr(std::string_view bytes) {
    return PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()),
                                "surrogateescape");
}

PyObject* CommandTextToStr(std::string_view bytes) {
    return IsValidUtf8(bytes) ? Utf8ToStr(bytes) : ToStr(bytes);
}

std::optional<std::string> ToCommandText(PyObject* object) {
    return PyUnicode_Check(object) ? ToUtf8Bytes(object) : ToBytes(object);
}

std::optional<std::string> ToUtf8Bytes(PyObject* object) {
    if (!PyUnicode_Check(object))
        return ToBytes(object);
    // With "surrogateescape", lone surrogates turn back into the bytes they stood for. PyRef
    // releases the encoded object on every return.
    const PyRef encoded(PyUnicode_AsEncodedString(object, "utf-8", "surrogateescape"));
    if (!encoded)
        return std::nullopt;
    return std::string(PyBytes_AS_STRING(encoded.get()),
                       static_cast<size_t>(PyBytes_GET_SIZE(encoded.get())));
}

bool IsText(PyObject* object) {
    return PyUnicode_Check(object) || PyBytes_Check(object) || PyByteArray_Check(object);
}

std::optional<std::string> ToBytes(PyObject* object) {
    if (PyUnicode_Check(object))
        return StrToBytes(object);
    if (PyBytes_Check(object)) {
        return std::string(PyBytes_AS_STRING(object),
                           static_cast<size_t>(PyBytes_GET_SIZE(object)));
    }
    if (PyByteArray_Check(object)) {
        return std::string(PyByteArray_AS_STRING(object),
                           static_cast<size_t>(PyByteArray_GET_SIZE(object)));
    }
    // "%.100s" caps the type name at 100 characters in the message.
    PyErr_Format(PyExc_TypeError, "expected str or bytes, not %.100s", Py_TYPE(object)->tp_name);
    return std::nullopt;
}

int ArgToBytes(PyObject* object, void* bytes) {
    return Convert(object, bytes, false);
}

int ArgToSystemBytes(PyObject* object, void* bytes) {
    return Convert(object, bytes, true);
}

} // namespace PythonText
