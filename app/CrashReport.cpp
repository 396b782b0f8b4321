#include "app/CrashReport.h"

#include <csignal>
#include <cstdint>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

// Everything the handler does must be async-signal-safe: no allocation, no stdio, no locks.
// So the report's path and the alternate stack are prepared beforehand in static storage, and
// numbers are formatted by hand.

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kMaxPath = 4096;
constexpr size_t kAltStackSize = 128 * 1024;

char g_reportPath[kMaxPath];
alignas(64) char g_altStack[kAltStackSize];

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "unknown";
    }
}

void WriteText(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

void WriteNumber(int fd, uintptr_t value, unsigned base) {
    char digits[32];
    size_t at = sizeof digits;
    digits[--at] = '\0';
    do {
        digits[--at] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && at > 0);
    if (base == 16)
        WriteText(fd, "0x");
    WriteText(fd, digits + at);
}

void CopyMemoryMap(int fd) {
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return;
    char buffer[4096];
    ssize_t got;
    while ((got = read(maps, buffer, sizeof buffer)) > 0) {
        if (write(fd, buffer, static_cast<size_t>(got)) != got)
            break;
    }
    close(maps);
}

void WriteReport(int signal, const siginfo_t* info) {
    const int fd = open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    WriteText(fd, "Scrivlet crash report\nsignal ");
    WriteNumber(fd, static_cast<uintptr_t>(signal), 10);
    WriteText(fd, " (");
    WriteText(fd, SignalName(signal));
    WriteText(fd, ")\n");
    if (info && info->si_code > 0) {
        // Raised by the processor: the address is that of the faulting access or instruction.
        WriteText(fd, "address ");
        WriteNumber(fd, reinterpret_cast<uintptr_t>(info->si_addr), 16);
        WriteText(fd, "\n");
    } else if (info) {
        WriteText(fd, "sent by process ");
        WriteNumber(fd, static_cast<uintptr_t>(info->si_pid), 10);
        WriteText(fd, "\n");
    }
    WriteText(fd, "\nbacktrace:\n");
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    WriteText(fd, "\nmemory map:\n");
    CopyMemoryMap(fd);
    close(fd);

    WriteText(STDERR_FILENO, "Scrivlet crashed; a report was written to ");
    WriteText(STDERR_FILENO, g_reportPath);
    WriteText(STDERR_FILENO, "\n");
}

void OnCrash(int signal, siginfo_t* info, void*) {
    WriteReport(signal, info);
    // Let the default action end the process, as if we had never been here.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
}

} // namespace

void InstallCrashHandlers(std::string_view reportFolder) {
    static constexpr std::string_view kName = "scrivlet.dmp";
    size_t length = 0;
    if (!reportFolder.empty() && reportFolder.size() + 1 + kName.size() < kMaxPath) {
        std::memcpy(g_reportPath, reportFolder.data(), reportFolder.size());
        length = reportFolder.size();
        g_reportPath[length++] = '/';
    }
    // Without a folder (or with one too long to hold) the report goes to the current directory.
    std::memcpy(g_reportPath + length, kName.data(), kName.size());
    g_reportPath[length + kName.size()] = '\0';

    // The first backtrace() loads the unwinder, which allocates: do it now, not in the handler.
    void* warmUp[1];
    backtrace(warmUp, 1);

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = OnCrash;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    // A second crash inside the handler (the heap or the stack was too damaged) ends the process
    // at once through the default action, instead of entering the handler again.
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}
