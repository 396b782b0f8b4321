#pragma once

#include <string_view>

// When the editor crashes (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) a text report
// "scrivlet.dmp" is written into the folder given here: the signal, the faulting address, a
// backtrace and the memory map. Then the signal's default action ends the process as it would
// have without us (core dump included). Installs the handlers for the calling thread's stack
// too: they run on an alternate stack, so a stack overflow is reported as well.
void InstallCrashHandlers(std::string_view reportFolder);
