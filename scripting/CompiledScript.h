#pragma once

// A start-up script compiled ahead of its run: the interpreter's start compiles the first script
// on its worker thread (InterpreterStart.h), and the main thread runs the code when the script's
// turn comes instead of compiling it then. Only for files of this folder.

#include "scripting/PythonText.h"

#include <string>

// The code of the script file, compiled as running it would compile it; null, with no Python
// error pending, when it cannot be read or does not compile (running it then reports why). Needs
// the interpreter lock.
PyRef CompileScriptFile(const std::string& path);

// Keeps the code compiled from the file at path for TakeCompiledScript; null keeps nothing.
void KeepCompiledScript(const std::string& path, PyRef code);

// The code kept for the file at path, once; null when none was kept for it.
PyRef TakeCompiledScript(const std::string& path);

// Runs the code in __main__ as a script file of that path runs: __file__ names the file while it
// runs. False when it raised; the error has been printed. Needs the interpreter lock.
bool RunCompiledScript(PyObject* code, const std::string& path);
