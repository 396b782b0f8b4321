#pragma once

#include <string>

// The interpreter's own start (its runtime and the standard modules it imports) is a good part of
// the editor's start-up. BeginInterpreterStart lets it run on a thread of its own while the main
// thread goes on opening the window and building the widgets; FinishInterpreterStart waits for it
// where the scripts are about to run.
//
// The thread that calls Begin is the interpreter's main thread: the one that handles interrupts,
// may set signal handlers and is threading.main_thread(). It reads the configuration, in the
// process's locale of that moment, and must be the thread that calls Finish, which takes the
// interpreter lock for it; it then keeps the lock, as it would had it started the interpreter
// itself.

// Starts the interpreter on a worker thread, once; nothing when it runs already. The worker keeps
// to the process's locale as it is here, so the calling thread may change it meanwhile. When
// scriptPath names a script, the worker then compiles it, and running that script later takes
// the compiled code (a script that does not compile is compiled again by its run, which reports
// the error).
void BeginInterpreterStart(const std::string& scriptPath = {});

// Waits for the start Begin made, or without one starts the interpreter on this thread. False
// (after the serious error "Couldn't start Python: ...") when it could not be started.
bool FinishInterpreterStart();
