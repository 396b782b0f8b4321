#pragma once

#include "core/Colour.h"

#include <string>
#include <vector>

class BinaryReader;

// A decoded picture: width x height colours, rows in the order the file stores them (a BMP file
// stores the bottom row first), alpha 255.
struct BitmapImage {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;

    bool Empty() const { return pixels.empty(); }
    const Colour& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The largest width and height the decoder accepts; icons are far smaller.
constexpr int kMaxBitmapSide = 4096;

// Decodes an uncompressed BMP (40- or 12-byte header; 4, 8 or 24 bits per pixel; width a multiple
// of 16) reading strictly forwards. Anything else yields an empty image and a message in error:
// "Bitmap width is not a multiple of 16", an unsupported header, depth, compression, palette or
// row order, a size above kMaxBitmapSide, or a file that ends early.
BitmapImage DecodeBitmap(BinaryReader& reader, std::string& error);
