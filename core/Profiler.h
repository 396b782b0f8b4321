#pragma once

#include "core/ProfileElement.h"

// The editor measures itself with named sections that nest: each path of names is an element of
// a tree under "Root". Only sections whose parent is expanded read the clock, so a section under
// a collapsed element costs one pointer comparison and a couple of stores. Main thread only.
//
// Names must have static storage (string literals): the last child opened under an element is
// remembered by the address of its name.

// Opens a section inside the current one; closes the innermost open section.
void ProfileBegin(const char* name);
void ProfileEnd();

// Opens a section for the lifetime of the object.
class ProfileScope {
public:
    explicit ProfileScope(const char* name) { ProfileBegin(name); }
    ~ProfileScope() { ProfileEnd(); }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;
};

// The root element, "Root", always expanded.
ProfileElement& ProfilerRoot();

// Starts the first period at now (start-up): the next roll-over is a second later.
void StartProfilerPeriodAt(double now);
// Closes the period when the clock has passed the next roll-over: the last period's length
// becomes now minus the previous roll-over and the next roll-over is a second later. Called
// once a frame by the frame loop; true when a period was closed.
bool RollOverProfiler(double now);
// The length in seconds of the last closed period.
double LastProfilePeriodLength();

// Set while the profile window is shown; graphics output is then flushed before each clock
// reading taken while a frame is drawn, so drawing costs land in the section that caused them.
void SetProfilerFlush(bool flush);
bool IsProfilerFlushing();
// What a flush does (the platform's); none until start-up sets one.
void SetProfilerFlushFunction(void (*flush)());

// The clock sections read (seconds; only differences count); null restores the monotonic one.
void SetProfilerClockForTests(double (*clock)());

// Forgets the whole tree and starts a period at the current clock reading (tests).
void ResetProfilerForTests();
