/*
 * Gives the floating-point setting its text form and its parsing. Values print with two decimals.
 * Text is parsed with strtod, and only a finite number replaces the value. The integer view
 * refuses anything outside the int range.
 */
#include "core/PrefsItemFloat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

std::string PrefsItemFloat::ToString() const {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.2f", m_value);
    // snprintf returns the length it needed; when that fits, the buffer already holds the whole
    // text, otherwise the text is formatted again into a string one byte longer and the terminator
    // trimmed.
    if (length >= 0 && static_cast<size_t>(length) < sizeof buffer)
        return std::string(buffer, static_cast<size_t>(length));
    // Very large values need more room than the buffer.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.2f", m_value);
    text.resize(static_cast<size_t>(length));
    return text;
}

bool PrefsItemFloat::FromString(std::string_view text) {
    NoteChange();
    const std::string copy(text);
    char* end = nullptr;
    const double parsed = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() && std::isfinite(parsed))
        m_value = parsed;
    return true;
}

std::unique_ptr<PrefsItem> PrefsItemFloat::CreateLike() const {
    return std::make_unique<PrefsItemFloat>(0.0);
}

bool PrefsItemFloat::GetIntValue(int& value) const {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too;
    // inside the range 3.9 truncates to 3 and -3.9 to -3.
    if (!(m_value > -2147483648.0 && m_value < 2147483648.0))
        return false;
    value = static_cast<int>(m_value);
    return true;
}
