#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The two inner loops of all drawing: filling a run of pixels with one value, and blending a
// text colour into a run of pixels through a row of glyph coverage. Both use wide stores where
// the processor has them; every way gives exactly the pixels of BlendPixel.

// The ways the loops can run, narrowest first: plain code, eight pixels a step (AVX2), and for
// the blend sixteen a step (AVX-512). The widest the processor has is used.
enum class PixelPath { Narrow, Wide, Widest };
// The paths this processor can run, narrowest first.
std::vector<PixelPath> AvailablePixelPaths();
// Makes the loops run the given path, so that tests can hold every path to the same pixels and
// benchmarks compare them; a path the processor lacks gives the widest it has. Returns the path
// used before.
PixelPath UsePixelPath(PixelPath path);

// Sets count pixels from first on to pixel (FillPixelsWide beyond a few pixels: a vertical line
// is a column of one-pixel fills and must not pay for the wide loop's set-up).
void FillPixelsWide(uint32_t* first, size_t count, uint32_t pixel);
inline void FillPixels(uint32_t* first, size_t count, uint32_t pixel) {
    if (count >= 16)
        return FillPixelsWide(first, count, pixel);
    for (size_t i = 0; i < count; ++i)
        first[i] = pixel;
}

// Blends colour (0x00RRGGBB) into count pixels from target on, pixel i with coverage[i]
// (0 leaves the pixel as it is, 255 replaces it with the colour).
void BlendPixels(uint32_t* target, const uint8_t* coverage, size_t count, uint32_t colour);

// One pixel of BlendPixels: each channel becomes (colour * w + target * (256 - w)) / 256,
// rounded down, with w = coverage + coverage / 128 (so 0..256).
constexpr uint32_t BlendPixel(uint32_t target, uint32_t colour, uint32_t coverage) {
    if (coverage == 0)
        return target;
    if (coverage == 255)
        return colour & 0xFFFFFF;
    const uint32_t weight = coverage + (coverage >> 7);
    const uint32_t rest = 256 - weight;
    const uint32_t redBlue = ((colour & 0xFF00FF) * weight + (target & 0xFF00FF) * rest) >> 8;
    const uint32_t green = ((colour & 0x00FF00) * weight + (target & 0x00FF00) * rest) >> 8;
    return (redBlue & 0xFF00FF) | (green & 0x00FF00);
}
