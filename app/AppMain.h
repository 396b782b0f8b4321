#pragma once

#include <string>
#include <vector>

// Runs the editor: start-up, the frame loop until quit is requested (or a termination signal
// arrives), then shutdown. The files (full paths) are opened in order after the previous run's
// files, the last made current; the user's user_startup.py runs unless runUserStartup is false.
// False when start-up could not open the window (no display); the reason has been written to
// standard error.
bool AppMain(const std::vector<std::string>& fileNames, bool runUserStartup = true);

// Ends the frame loop after the current frame; shutdown follows.
void RequestQuit();
