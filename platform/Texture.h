#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BitmapImage;

// A small picture drawn with a colour key: magenta (255, 0, 255) pixels are transparent and leave
// the surface beneath unchanged; every other colour, near-magenta included, is drawn.
class Texture {
public:
    // Loads a BMP file. A file that cannot be read or decoded is reported as a serious error and
    // leaves the texture empty (0 x 0; drawing it does nothing).
    void Initialise(const std::string& fileName);
    // Takes a decoded image whose rows are stored bottom-up, as in a BMP file.
    void InitialiseFromImage(const BitmapImage& image);

    // Draws with the top-left corner at (x, y), inside the surface's clip.
    void Draw(int x, int y) const;

    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels; // upright, top row first
    std::vector<uint8_t> m_opaque;  // 1 where the pixel is drawn
};
