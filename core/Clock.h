#pragma once

#include <functional>

// The application clock: seconds since the first reading, monotonic, and never more than one
// second ahead of the previous reading. A pause (a debugger stop, a suspended machine, a long
// blocking call) is swallowed instead of being seen as a jump by timers and animations.
class Clock {
public:
    // The counter gives raw seconds; the default reads CLOCK_MONOTONIC.
    explicit Clock(std::function<double()> counter = {});

    double Now();

private:
    std::function<double()> m_counter;
    bool m_started = false;
    double m_base = 0.0;
    double m_previous = 0.0;
};

// The process-wide application clock that every timer of the editor reads.
double GetTimeSeconds();

// Replaces the counter behind GetTimeSeconds and restarts it at 0 (tests drive time by hand).
// An empty function restores the monotonic counter.
void SetTimeCounterForTests(std::function<double()> counter);
