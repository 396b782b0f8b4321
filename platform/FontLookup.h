#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where a face lives, as fontconfig chose it for a requested name.
struct FontMatch {
    std::string file;
    int index = 0;
    std::string family;          // the chosen face's family name
    bool requestedFound = false; // the chosen face is the one asked for (or a generic alias)
};

// Asks fontconfig for the best face for a family name at a pixel size; fixedPitch adds
// ":spacing=mono". "Courier" and "Tahoma" are looked up as "monospace" and "sans-serif".
std::optional<FontMatch> FindFontFile(std::string_view family, int pixelSize, bool fixedPitch);

// The face fontconfig ranks first for the family among those that hold a glyph for the code
// point (its fallback chain: the family's own faces, then the system's by likeness); none when
// no installed face has one.
std::optional<FontMatch> FindFontForCodePoint(std::string_view family, char32_t codePoint,
                                              int pixelSize);
