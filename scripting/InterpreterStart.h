#pragma once

// The interpreter's own start (its runtime and the standard modules it imports) is a good part of
// the editor's start-up. BeginInterpreterStart lets it run on a thread of its own while the main
// thread goes on opening the window and building the widgets; FinishInterpreterStart waits for it
// where the scripts are about to run.
//
// The thread that calls Begin is the interpreter's main thread: the one that handles interrupts,
// may set signal handlers and is threading.main_thread(). It reads the configuration (the only
// part of the start that reads the process's locale, which must not change meanwhile), and must
// be the thread that calls Finish, which takes the interpreter lock for it; it then keeps the lock,
// as it would had it started the interpreter itself.

// Starts the interpreter on a worker thread, once; nothing when it runs already. Call it only when
// nothing else changes the process's locale, since the worker reads it.
void BeginInterpreterStart();

// Waits for the start Begin made, or without one starts the interpreter on this thread. False
// (after the serious error "Couldn't start Python: ...") when it could not be started.
bool FinishInterpreterStart();
