#pragma once

#include <optional>
#include <string>

// Internal to platform/: looks at the Wayland compositor ($WAYLAND_DISPLAY) before SDL does.
// SDL 2.26 crashes while starting its Wayland driver when the compositor offers no seat (no
// keyboard or pointer at all, as weston's headless back end), so such a compositor is refused
// with a reason instead. Nothing when the compositor has a seat or cannot be reached (SDL then
// reports that itself).
std::optional<std::string> FindWaylandProblem();
