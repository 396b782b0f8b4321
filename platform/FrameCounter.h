#pragma once

// Counts flipped frames; the figure of the last whole second is shown by the menu bar.
void CountFrame();
int GetFramesPerSecond();
// Starts counting afresh: no frames, the next figure one second from now.
void ResetFrameCounter();
