#pragma once

#include <functional>

// The window and the input manager ask for the next frames to be drawn whenever something they
// saw changes what is shown (an exposed window, a key, a click). The frame loop that owns the
// render pacing installs what that means; until then the request does nothing.
void SetRedrawRequestFunction(std::function<void()> function);
void RequestRedrawFromPlatform();
