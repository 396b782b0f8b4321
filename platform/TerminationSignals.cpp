#include "platform/TerminationSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <pthread.h>
#include <semaphore.h>

namespace {

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<ScriptInterruptFunction>::is_always_lock_free);

std::atomic<int> g_signal{0};
std::atomic<ScriptInterruptFunction> g_interruptScript{nullptr};
// The thread that installed the handlers: the main thread, the one that runs scripts.
pthread_t g_mainThread;

// A semaphore is the one waking mechanism a signal handler may use (sem_post is
// async-signal-safe); it is made before any handler can run.
sem_t& WakeSemaphore() {
    static sem_t semaphore;
    static const bool made = sem_init(&semaphore, 0, 0) == 0;
    (void)made;
    return semaphore;
}

void OnTerminationSignal(int signal) {
    const int savedErrno = errno;
    // The kernel hands a signal to any thread that does not block it, but the interpreter only
    // notices an interrupt asked for on the main thread: the signal is passed on to it.
    if (!pthread_equal(pthread_self(), g_mainThread)) {
        pthread_kill(g_mainThread, signal);
        errno = savedErrno;
        return;
    }
    g_signal.store(signal);
    if (const ScriptInterruptFunction interrupt = g_interruptScript.load())
        interrupt();
    sem_post(&WakeSemaphore());
    errno = savedErrno;
}

} // namespace

void InstallTerminationSignalHandlers(ScriptInterruptFunction interruptScript) {
    WakeSemaphore();
    g_mainThread = pthread_self();
    if (interruptScript)
        g_interruptScript.store(interruptScript);
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The session ending (logout, a closed terminal) sends SIGHUP.
    sigaction(SIGHUP, &action, nullptr);
}

bool TerminationRequested() {
    return g_signal.load() != 0;
}

int TerminationSignalNumber() {
    return g_signal.load();
}

const char* TerminationSignalName() {
    switch (g_signal.load()) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "no signal";
    }
}

void WaitForTerminationSignal() {
    while (!TerminationRequested()) {
        if (sem_wait(&WakeSemaphore()) != 0 && errno != EINTR)
            return;
    }
}

void ResetTerminationRequestForTests() {
    g_signal.store(0);
    while (sem_trywait(&WakeSemaphore()) == 0) {
    }
}
