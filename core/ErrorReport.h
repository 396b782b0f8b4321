#pragma once

#include <atomic>
#include <functional>

// Set when the user declines to quit after a serious error; no serious error is shown after it.
extern std::atomic<bool> g_ignoreSeriousErrors;

// Broken invariants and impossible states. When the condition does not hold, asks in a Yes/No
// box titled "Serious Error" whether to quit; Yes ends the process with exit code -1 (or, once a
// quit handler is installed, calls it), No silences every later serious error. The caller carries
// on either way.
void SeriousErrorCheck(bool condition, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Once the window's contents exist, quitting after a serious error asks the editor to close
// instead, so that unsaved documents are asked about; an empty function restores the immediate
// exit.
void SetSeriousErrorQuitHandler(std::function<void()> handler);

// When the condition does not hold, shows the message in an OK box titled "Warning".
void WarningCheck(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Diagnostic text for developers, written to standard error.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
