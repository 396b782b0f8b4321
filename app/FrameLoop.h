#pragma once

// One frame of the editor, in two halves. Both are also called from modal loops that must keep
// the screen alive while they wait (the document loader's progress box).

// Input snapshot and window messages, queued commands, the frame time, the widget tree's
// Advance, debugger polling and the profiler's roll-over.
void AdvanceFrame();

// Draws the widget tree and shows it when the frame is due (FramePacer).
void RenderFrame();

// How long the loop may sleep before the next frame is due: 0 while frames are pending after a
// redraw request, the left button is held or a requested time has passed; otherwise until the
// earliest of the next idle render and the times asked for with RequestFrameAt (at most a
// second). Takes the requests.
double SecondsUntilNextFrame();

// Sleeps in the window's event wait for SecondsUntilNextFrame, ending early at a window event or
// a WakeFrameLoop from another thread. Frames that are due follow each other without a pause.
void WaitForNextFrame();

// Forgets the previous frame's reading and the pacing, as at process start (tests).
void ResetFrameLoopForTests();
