#pragma once

#include "core/TextEncoding.h"

#include <functional>
#include <optional>
#include <string_view>

// The built-in module `editor` through which scripts reach the editor: send_command, system and
// rename. Must be added before the interpreter starts; returns false when Python refused it.
bool AddEditorModule();

// How the text a script sends to an object and gets back from it is read: a document's in its
// encoding, any other object's as a command's text (see PythonText.h), and so is the character
// of an "insert_text" to any object. The lookup gives the encoding of the document an object
// holds, or nothing for an object that holds none. The default answers for "CurrentDoc" with the
// encoding of the current view's document; tests install their own (null restores the default).
using TextEncodingLookup = std::function<std::optional<TextEncoding>(std::string_view object)>;
void SetTextEncodingLookup(TextEncodingLookup lookup);

// Writes script output to the console window "PythonOutput", or to standard error while there
// is no console to take it (early start-up, tools without a window).
void WriteScriptOutput(std::string_view text);
