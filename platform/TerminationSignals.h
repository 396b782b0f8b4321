#pragma once

// SIGINT, SIGTERM and SIGHUP (the session ending) ask the editor to end in order (its shutdown
// saves run) instead of killing it outright. The handler only records the signal, asks a running
// script to stop through the function installed for that, and wakes the thread waiting in
// WaitForTerminationSignal; the frame loop and the watchdog do the rest.

// Called from the signal handler, so it must be async-signal-safe.
using ScriptInterruptFunction = void (*)();

// Installs the handlers for SIGINT, SIGTERM and SIGHUP (again, when something replaced them).
// Called on the main thread: a signal that arrives on another thread is passed on to it, so that
// interruptScript always runs on the thread that runs scripts.
void InstallTerminationSignalHandlers(ScriptInterruptFunction interruptScript = nullptr);

// Whether a termination signal has arrived, and which (0 while none has).
bool TerminationRequested();
int TerminationSignalNumber();
// "SIGINT", "SIGTERM" or "SIGHUP" for the signal that arrived.
const char* TerminationSignalName();

// Blocks the calling thread until a termination signal arrives; returns at once when one
// already has.
void WaitForTerminationSignal();

// Forgets the signal (tests that raise one and go on).
void ResetTerminationRequestForTests();
