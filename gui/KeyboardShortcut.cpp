/*
 * Tells global shortcuts apart by their focus name, ignoring case.
 */
#include "gui/KeyboardShortcut.h"

#include "core/StringHelpers.h"

bool KeyboardShortcut::IsGlobal() const {
    return EqualsNoCase(focus, kGlobal);
}
