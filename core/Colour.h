#pragma once

#include <cstdint>

// A colour as four bytes: red, green, blue, alpha. Arithmetic saturates at 0 and 255 and keeps
// the left operand's alpha; only Blend mixes the alpha too.
struct Colour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    constexpr Colour() = default;
    constexpr Colour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
        : r(red), g(green), b(blue), a(alpha) {}

    Colour operator+(const Colour& other) const;
    Colour operator-(const Colour& other) const;
    // Truncated products. Results below 0 become 0 and above 255 become 255, so a negative
    // factor gives black and dividing by 0 gives 255 wherever the colour was not 0.
    Colour operator*(double factor) const;
    Colour operator/(double divisor) const;

    Colour& operator+=(const Colour& other);
    Colour& operator-=(const Colour& other);
    // Scales only when the factor is greater than 0; otherwise the colour stays as it is.
    Colour& operator*=(double factor);

    // Adds a signed amount to each of red, green and blue, each clamped to 0..255.
    void AddSigned(int red, int green, int blue);

    // 0.3 red + 0.59 green + 0.11 blue, truncated; white is 255.
    int GreyLevel() const;

    // Each of the four bytes moved toward other by fraction (0 stays, 1 becomes other), truncated.
    Colour Blend(const Colour& other, double fraction) const;

    bool operator==(const Colour&) const = default;
};
