/*
 * Parses a text setting, where "null" in any case clears it, and makes per-language items that
 * start null.
 */
#include "core/PrefsItemString.h"

#include "core/StringHelpers.h"

bool PrefsItemString::FromString(std::string_view text) {
    NoteChange();
    if (EqualsNoCase(text, "null"))
        m_value.reset();
    else
        m_value = std::string(text);
    return true;
}

std::unique_ptr<PrefsItem> PrefsItemString::CreateLike() const {
    return std::make_unique<PrefsItemString>(std::nullopt);
}
