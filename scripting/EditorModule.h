#pragma once

#include "core/TextEncoding.h"

#include <functional>
#include <string_view>

// The built-in module `editor` through which scripts reach the editor: send_command, system and
// rename. Must be added before the interpreter starts; returns false when Python refused it.
bool AddEditorModule();

// How the text a script sends to an object and gets back from it is read: UTF-8 for a UTF-8
// document, the 8-bit table otherwise. The default answers for "CurrentDoc" with the encoding of
// the current view's document; tests install their own (null restores the default).
using TextEncodingLookup = std::function<TextEncoding(std::string_view object)>;
void SetTextEncodingLookup(TextEncodingLookup lookup);

// Writes script output to the console window "PythonOutput", or to standard error while there
// is no console to take it (early start-up, tools without a window).
void WriteScriptOutput(std::string_view text);
