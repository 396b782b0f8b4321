/*
 * Reads and writes the integer setting as decimal text: FromString parses with strtoll, clamps
 * into the inclusive limits and reports false when the value had to change.
 */
#include "core/PrefsItemInt.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

std::string PrefsItemInt::ToString() const {
    return std::to_string(m_value);
}

bool PrefsItemInt::FromString(std::string_view text) {
    NoteChange();
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(copy.c_str(), &end, 10);
    if (end == copy.c_str())
        return false;
    // Out-of-range numbers saturate in strtoll, so clamping below still gives the nearest limit.
    long long clamped = parsed;
    if (clamped < m_minimum)
        clamped = m_minimum;
    if (clamped > m_maximum)
        clamped = m_maximum;
    m_value = static_cast<int>(clamped);
    // With limits 1..16, "20" stores 16 and gives false while "8" stores 8 and gives true; an
    // ERANGE from strtoll also counts as changed.
    return clamped == parsed && errno != ERANGE;
}

std::unique_ptr<PrefsItem> PrefsItemInt::CreateLike() const {
    return std::make_unique<PrefsItemInt>(m_minimum, m_minimum, m_maximum);
}
