#include "app/TerminationWatchdog.h"

#include "core/ErrorReport.h"
#include "platform/TerminationSignals.h"
#include "scripting/ScriptInterrupt.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// How long the watchdog waits for the interpreter after the stop time; a script stuck inside
// native code never lets go of it, and the editor then ends without its shutdown steps rather
// than run them beside the script.
constexpr std::chrono::milliseconds kHoldTime{2000};

std::atomic<bool> g_shutdownClaimed{false};
std::function<void()> g_endInOrder;
int g_exitCode = 0;

bool WaitFor(const std::atomic<bool>& flag, std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Ends the process from this thread: the main thread is still inside a script, so nothing may
// run the static destructors under it.
[[noreturn]] void EndProcess(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

// The main thread holds the interpreter whenever it is not waiting inside a script, so once this
// thread holds it the main thread cannot reach its own shutdown; whoever claims first shuts down.
void EndWhileScriptsHeld() {
    RunWithScriptsHeld([] {
        if (!ClaimShutdown())
            return;
        if (g_endInOrder)
            g_endInOrder();
        EndProcess(g_exitCode);
    });
}

void Watch() {
    WaitForTerminationSignal();
    if (WaitFor(g_shutdownClaimed, std::chrono::milliseconds(kStopTimeMs)))
        return;
    std::fprintf(stderr, "A script did not stop within %d s of %s: ending the editor\n",
                 kStopTimeMs / 1000, TerminationSignalName());
    std::thread(EndWhileScriptsHeld).detach();
    if (WaitFor(g_shutdownClaimed, kHoldTime) || g_shutdownClaimed.exchange(true))
        return;
    std::fprintf(stderr, "The script could not be stopped: ending the editor without saving\n");
    EndProcess(1);
}

} // namespace

void StartTerminationWatchdog(std::function<void()> endInOrder, int exitCode) {
    static bool started = false;
    if (started)
        return;
    started = true;
    g_endInOrder = std::move(endInOrder);
    g_exitCode = exitCode;
    std::thread(Watch).detach();
}

bool ClaimShutdown() {
    return !g_shutdownClaimed.exchange(true);
}
