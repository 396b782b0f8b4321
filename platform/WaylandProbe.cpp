/*
 * Connects to the default Wayland display, asks for its registry and does one round trip, so that
 * every global the compositor announces reaches OnGlobal. A problem is returned only when that
 * succeeds and no seat was announced; every failure along the way returns nothing.
 */
#include "platform/WaylandProbe.h"

#include <wayland-client.h>

#include <cstring>
#include <memory>

namespace {

struct DisplayCloser {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
struct RegistryDestroyer {
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};

// The data pointer is the hasSeat flag of FindWaylandProblem.
void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0)
        *static_cast<bool*>(data) = true;
}

void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener = {OnGlobal, OnGlobalRemoved};

} // namespace

std::optional<std::string> FindWaylandProblem() {
    const std::unique_ptr<wl_display, DisplayCloser> display(wl_display_connect(nullptr));
    if (!display)
        return std::nullopt;
    // Declared after display, so it is destroyed before the display disconnects.
    const std::unique_ptr<wl_registry, RegistryDestroyer> registry(
        wl_display_get_registry(display.get()));
    bool hasSeat = false;
    // After one round trip, every global that existed at connection time has been announced.
    if (!registry || wl_registry_add_listener(registry.get(), &kListener, &hasSeat) != 0 ||
        wl_display_roundtrip(display.get()) < 0)
        return std::nullopt;
    if (hasSeat)
        return std::nullopt;
    return std::string("wayland: the compositor offers no seat (no keyboard or pointer)");
}
