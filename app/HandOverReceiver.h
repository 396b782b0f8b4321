#pragma once

// The running editor's end of the single-instance hand-over: listens once the window exists and
// opens the files that later launches hand over.

// Starts listening when this is the first editor on the display; otherwise the editor runs
// without receiving hand-overs (a "--new-instance" launch beside a running one).
void StartHandOverReceiver();

// Answers every waiting hand-over (once per frame; never waits for one).
void PollHandOverReceiver();
