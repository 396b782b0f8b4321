#pragma once

// Lets the calling thread give way to the frame loop: its priority is lowered (by two steps of
// niceness), so that on a busy machine the main thread, woken for a frame, is run before it.
// Threads that search or write files for a long time call this when they start.
void LowerCurrentThreadPriority();
