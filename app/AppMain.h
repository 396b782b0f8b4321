#pragma once

#include <optional>
#include <string>

// Runs the editor: start-up, the frame loop until quit is requested, then shutdown. The file
// (a full path) is opened after the previous run's files. False when start-up could not open
// the window (no display); the reason has been written to standard error.
bool AppMain(const std::optional<std::string>& fileName);

// Ends the frame loop after the current frame; shutdown follows.
void RequestQuit();
