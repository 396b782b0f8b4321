#pragma once

#include <functional>

// Ends the editor in order when a termination signal (SIGINT, SIGTERM, SIGHUP) is not
// answered in time.
// The signal interrupts a running script; normally the frame loop then sees the request and
// shuts down. When the main thread has not begun shutting down kStopTime after the signal (a
// script that swallows KeyboardInterrupt), this watchdog's thread holds the interpreter, so the
// script waits at a line boundary, runs the shutdown itself and ends the process.

// How long a script has to stop after a termination signal.
constexpr int kStopTimeMs = 2000;

// Starts the watchdog thread (once). endInOrder runs the shutdown steps; exitCode is what the
// process then ends with.
void StartTerminationWatchdog(std::function<void()> endInOrder, int exitCode);

// The main thread claims the shutdown. False when the watchdog already runs it (the main thread
// must then leave it alone; the process ends when the watchdog is done).
bool ClaimShutdown();
