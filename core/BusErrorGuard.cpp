#include "core/BusErrorGuard.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace {

// Where the calling thread's guarded read resumes after a SIGBUS; null outside a guarded read.
thread_local sigjmp_buf* t_resume = nullptr;
struct sigaction g_previous {};

void OnBusError(int signal, siginfo_t* info, void* context) {
    if (sigjmp_buf* const resume = t_resume) {
        t_resume = nullptr;
        siglongjmp(*resume, 1);
    }
    // Not a guarded read: whatever took the signal before takes it now. A fault happens again
    // when the instruction is retried; a signal sent by another process is sent again.
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction != nullptr) {
            g_previous.sa_sigaction(signal, info, context);
            return;
        }
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN &&
               g_previous.sa_handler != nullptr) {
        g_previous.sa_handler(signal);
        return;
    }
    sigaction(SIGBUS, &g_previous, nullptr);
    if (info == nullptr || info->si_code <= 0)
        raise(signal);
}

void Install() {
    struct sigaction action {};
    action.sa_sigaction = &OnBusError;
    sigemptyset(&action.sa_mask);
    // The signal stays unblocked in the handler, so the jump out of it need not restore the
    // signal mask (which would take a system call at every guarded read).
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigaction(SIGBUS, &action, &g_previous);
}

} // namespace

bool BusErrorGuard::RunFunction(void (*read)(void*), void* context) {
    static std::once_flag installed;
    std::call_once(installed, Install);
    sigjmp_buf resume;
    sigjmp_buf* const outer = t_resume;
    if (sigsetjmp(resume, 0) != 0) {
        t_resume = outer;
        return false;
    }
    t_resume = &resume;
    read(context);
    t_resume = outer;
    return true;
}
