#pragma once

#include <functional>
#include <optional>
#include <string>

// The single-instance hand-over. A launch with a file name first offers the file to an editor
// that is already running; the platform layer installs the function that finds it and sends it
// the full path. The function answers the exit code to end this process with when a running
// instance took the file (its reply), or nothing when this process should start itself.
using InstanceHandOverFunction = std::function<std::optional<int>(const std::string& fullPath)>;

// Installs the hand-over; an empty function (the default) means no other instance is ever found.
void SetInstanceHandOver(InstanceHandOverFunction function);

// Called by the process entry with the file's full path, before start-up.
std::optional<int> HandOverToRunningInstance(const std::string& fullPath);
