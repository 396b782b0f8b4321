#include "core/BackgroundThread.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kNicenessSteps = 2;
constexpr int kMaxNiceness = 19;

} // namespace

void LowerCurrentThreadPriority() {
    // On Linux a thread's niceness is its own, set through its thread id.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int niceness = getpriority(PRIO_PROCESS, thread);
    if (niceness == -1 && errno != 0)
        return;
    const int lowered = niceness + kNicenessSteps;
    setpriority(PRIO_PROCESS, thread, lowered > kMaxNiceness ? kMaxNiceness : lowered);
}
