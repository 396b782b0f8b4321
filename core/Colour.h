#pragma once

#include <cstdint>

// Four bytes in the order red, green, blue, alpha. Drawing uses red, green and blue; alpha is
// carried along for blending. Colours taken from the system use alpha 255.
struct Colour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    constexpr Colour() = default;
    constexpr Colour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
        : r(red), g(green), b(blue), a(alpha) {}

    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};
