#include "core/Clock.h"

#include <ctime>
#include <mutex>
#include <utility>

namespace {

double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The watcher thread reads the clock too, so the shared clock is locked.
std::mutex g_clockLock;
Clock g_clock;

} // namespace

Clock::Clock(std::function<double()> counter)
    : m_counter(counter ? std::move(counter) : MonotonicSeconds) {}

double Clock::Now() {
    const double raw = m_counter();
    if (!m_started) {
        m_started = true;
        m_base = raw;
    }
    double now = raw - m_base;
    if (now - m_previous > 1.0) {
        // Swallow the pause: move the base so that this reading equals the previous one.
        m_base += now - m_previous;
        now = m_previous;
    }
    m_previous = now;
    return now;
}

double GetTimeSeconds() {
    std::lock_guard lock(g_clockLock);
    return g_clock.Now();
}

void SetTimeCounterForTests(std::function<double()> counter) {
    std::lock_guard lock(g_clockLock);
    g_clock = Clock(std::move(counter));
}
