#include "core/Colour.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t ClampByte(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// Truncates toward zero, then saturates. NaN (0 divided by 0) counts as 0. The tiny bias keeps a
// product that is mathematically whole (255 * 0.3 + 255 * 0.7) from truncating to one less
// through rounding error.
uint8_t TruncateByte(double value) {
    if (std::isnan(value))
        return 0;
    value += 1e-9;
    if (value <= 0.0)
        return 0;
    if (value >= 255.0)
        return 255;
    return static_cast<uint8_t>(value);
}

} // namespace

Colour Colour::operator+(const Colour& other) const {
    return Colour(ClampByte(r + other.r), ClampByte(g + other.g), ClampByte(b + other.b), a);
}

Colour Colour::operator-(const Colour& other) const {
    return Colour(ClampByte(r - other.r), ClampByte(g - other.g), ClampByte(b - other.b), a);
}

Colour Colour::operator*(double factor) const {
    return Colour(TruncateByte(r * factor), TruncateByte(g * factor), TruncateByte(b * factor), a);
}

Colour Colour::operator/(double divisor) const {
    const double reciprocal = 1.0 / divisor;
    return *this * reciprocal;
}

Colour& Colour::operator+=(const Colour& other) {
    return *this = *this + other;
}

Colour& Colour::operator-=(const Colour& other) {
    return *this = *this - other;
}

Colour& Colour::operator*=(double factor) {
    if (factor > 0.0)
        *this = *this * factor;
    return *this;
}

void Colour::AddSigned(int red, int green, int blue) {
    r = ClampByte(r + red);
    g = ClampByte(g + green);
    b = ClampByte(b + blue);
}

int Colour::GreyLevel() const {
    // In whole hundredths, so that the weights sum exactly and white stays 255.
    return (30 * r + 59 * g + 11 * b) / 100;
}

Colour Colour::Blend(const Colour& other, double fraction) const {
    const auto mix = [fraction](uint8_t own, uint8_t theirs) {
        return TruncateByte(theirs * fraction + own * (1.0 - fraction));
    };
    return Colour(mix(r, other.r), mix(g, other.g), mix(b, other.b), mix(a, other.a));
}
