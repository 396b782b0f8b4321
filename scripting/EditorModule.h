#pragma once

#include <string_view>

// The built-in module `editor` through which scripts reach the editor: send_command, system and
// rename. Must be added before the interpreter starts; returns false when Python refused it.
bool AddEditorModule();

// Writes script output to the console window "PythonOutput", or to standard error while there
// is no console to take it (early start-up, tools without a window).
void WriteScriptOutput(std::string_view text);
