#pragma once

// The frame loop sleeps in the window system's event wait while nothing is due. Whatever gives it
// work without a window event says so here: another thread wakes it at once, and the main thread
// names the time by which it wants the next frame (a timer, an animation, a tooltip).

// Any thread: the next frame runs as soon as possible (a queued command, a changed file, a file
// handed over by another launch). Wake-ups between two frames are folded into one.
void WakeFrameLoop();

// Main thread: a frame is wanted no later than this application-clock time (GetTimeSeconds). A
// time already past asks for the next frame at once: animations call it every frame they move.
void RequestFrameAt(double time);

// The window installs the function that interrupts its event wait (it posts an event); null
// removes it. The function must be callable from any thread.
void SetFrameLoopWaker(void (*waker)());

// The frame loop, at the start of each frame: forgets the wake-ups made so far (their work is
// about to be done) and answers the earliest time requested since the previous call, or a
// negative value when none was.
double TakeFrameRequests();
