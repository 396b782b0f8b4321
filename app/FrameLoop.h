#pragma once

// One frame of the editor, in two halves. Both are also called from modal loops that must keep
// the screen alive while they wait (the document loader's progress box).

// Input snapshot and window messages, queued commands, the frame time, the widget tree's
// Advance, debugger polling and the profiler's roll-over.
void AdvanceFrame();

// Draws the widget tree and shows it when the frame is due (FramePacer).
void RenderFrame();

// Forgets the previous frame's reading and the pacing, as at process start (tests).
void ResetFrameLoopForTests();
