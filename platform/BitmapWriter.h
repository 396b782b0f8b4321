#pragma once

#include <string>

class Surface;

// Writes the surface as an uncompressed 24-bit BMP file (bottom row first), replacing the file
// safely. Returns false and fills error when the file could not be written.
bool WriteSurfaceBitmap(const Surface& surface, const std::string& path, std::string& error);
