#pragma once

// An opt-in trace for measuring how quickly the editor reacts. With SCRIVLET_TRACE_LATENCY
// naming a file, the editor appends to it:
//   "first-frame <seconds> <cpu ms> <main cpu ms> <main wait ms>"  when the first frame has
//                            been shown (wall clock, seconds since the epoch), then the processor
//                            time of every thread of the process until then, the main thread's
//                            own, and how long the main thread was ready to run but waited for a
//                            core (the kernel's scheduler statistics; -1 without them), for
//                            start-up measurements on a busy machine;
//   "loading-frame <percent> <seconds>"  for each frame shown while a file loads with its first
//                            lines on screen: how much of it had been read, and when (wall
//                            clock, seconds since the epoch);
//   "key <ms> <cpu ms>"      for each shown frame with key presses: from the moment its first
//                            key press was read from the window system to the end of the flip,
//                            then the main thread's processor time from the frame's input
//                            snapshot to the end of the flip.
// Without the variable every call returns at once.
namespace LatencyTrace {

// After the input snapshot of a frame: notes when its first key press arrived.
void NoteInput();
// After a frame was shown.
void NoteFrameShown();
// After a frame was run while a file loads with the lines read so far on screen.
void NoteLoadingFrame(int percent);

} // namespace LatencyTrace
