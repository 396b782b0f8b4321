/*
 * Routes hot keys to the installed registry, queueing them in order while none is installed.
 */
#include "gui/HotKeyRegistry.h"

#include <vector>

namespace {

HotKeyRegistry* g_registry = nullptr;

std::vector<HotKey>& PendingKeys() {
    static std::vector<HotKey> pending;
    return pending;
}

} // namespace

void RegisterHotKey(const HotKey& hotKey) {
    if (g_registry)
        g_registry->AddShortcut(hotKey);
    else
        PendingKeys().push_back(hotKey);
}

void SetHotKeyRegistry(HotKeyRegistry* registry) {
    g_registry = registry;
    if (!g_registry)
        return;
    std::vector<HotKey> pending;
    // Swapping empties the queue first, so a later install does not get these keys again.
    pending.swap(PendingKeys());
    for (const HotKey& hotKey : pending)
        g_registry->AddShortcut(hotKey);
}
