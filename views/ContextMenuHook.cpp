/*
 * Keeps the single installed context-menu hook in a file-local pointer for the getter and setter.
 */
#include "views/ContextMenuHook.h"

namespace {

ContextMenuHook* g_contextMenuHook = nullptr;

} // namespace

ContextMenuHook* GetContextMenuHook() {
    return g_contextMenuHook;
}

void SetContextMenuHook(ContextMenuHook* hook) {
    g_contextMenuHook = hook;
}
