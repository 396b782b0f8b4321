#pragma once

#include <functional>

// Stopping a script that does not return: a termination signal raises KeyboardInterrupt in it,
// and when it swallows that, another thread can still end the editor in order while the
// interpreter is held (no line of the script runs meanwhile).

// Asks the running script to stop with KeyboardInterrupt at its next line. Async-signal-safe
// (the termination signal handler calls it); nothing happens while no script runs. Only a call
// on the main thread (a signal handler running there) is noticed at once: the interpreter
// takes an interrupt asked for by another thread only when it next looks for one.
void InterruptRunningScript();

// Whether InterruptRunningScript was called (a termination signal arrived): start-up then runs
// no further script.
bool ScriptsAreBeingStopped();

// Marks a script as running on the main thread for its lifetime (scripts may nest).
class RunningScriptScope {
public:
    RunningScriptScope();
    ~RunningScriptScope();
    RunningScriptScope(const RunningScriptScope&) = delete;
    RunningScriptScope& operator=(const RunningScriptScope&) = delete;
};

// Once the interpreter runs: makes an interrupt raise KeyboardInterrupt (whatever the process
// inherited for SIGINT) while keeping the process's own SIGINT handler in place.
void PrepareScriptInterrupts();

// Runs work on the calling thread (not the main thread) while it holds the interpreter, so the
// main thread waits at a line boundary of its script. Blocks while the main thread does not run
// a script line (it holds the interpreter between scripts). False, with work not run, when the
// interpreter was never started: nothing then says where the main thread is.
bool RunWithScriptsHeld(const std::function<void()>& work);
