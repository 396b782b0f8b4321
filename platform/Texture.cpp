/*
 * Loads a BMP file into an upright pixel buffer with a matching opacity mask, then copies it onto
 * the current surface. Initialise reads and decodes the file and hands the decoded image to
 * InitialiseFromImage, which flips the rows and marks each pixel opaque unless it is exactly the
 * colour key. Draw clips the texture's rectangle to the surface's drawable area and writes only
 * the opaque pixels. The two vectors are always the same size, width x height, so one index serves
 * both.
 */
#include "platform/Texture.h"

#include "core/ErrorReport.h"
#include "platform/BinaryFileReader.h"
#include "platform/BitmapImage.h"
#include "platform/Surface.h"

#include <algorithm>

namespace {

constexpr Colour kTransparent{255, 0, 255};

} // namespace

void Texture::Initialise(const std::string& fileName) {
    *this = Texture();
    BinaryFileReader reader(fileName);
    if (!reader.IsOpen()) {
        SeriousErrorCheck(false, "Texture::Initialise: Couldn't load bitmap '%s'",
                          fileName.c_str());
        return;
    }
    std::string error;
    const BitmapImage image = DecodeBitmap(reader, error);
    if (image.Empty()) {
        // This decoder message is shown as it stands, without the file name prefix the other
        // failures get.
        if (error == "Bitmap width is not a multiple of 16")
            SeriousErrorCheck(false, "%s", error.c_str());
        else
            SeriousErrorCheck(false, "Texture::Initialise: Couldn't load bitmap '%s': %s",
                              fileName.c_str(), error.c_str());
        return;
    }
    InitialiseFromImage(image);
}

void Texture::InitialiseFromImage(const BitmapImage& image) {
    m_width = image.width;
    m_height = image.height;
    // The product is taken in size_t so that large dimensions cannot overflow int.
    const size_t count = static_cast<size_t>(m_width) * m_height;
    m_pixels.assign(count, 0);
    m_opaque.assign(count, 0);
    for (int y = 0; y < m_height; ++y) {
        // BMP rows are stored bottom-up.
        const int row = m_height - 1 - y;
        for (int x = 0; x < m_width; ++x) {
            const Colour& colour = image.At(x, y);
            const size_t index = static_cast<size_t>(row) * m_width + x;
            // Only an exact match with the key is transparent; (254, 0, 255) is drawn.
            const bool opaque = !(colour.r == kTransparent.r && colour.g == kTransparent.g &&
                                  colour.b == kTransparent.b);
            m_opaque[index] = opaque ? 1 : 0;
            m_pixels[index] = ToPixel(colour);
        }
    }
}

void Texture::Draw(int x, int y) const {
    Surface& surface = GetSurface();
    const ClipRect& area = surface.DrawableArea();
    // The edges are worked out in long long so that x + m_width cannot overflow. For example, a
    // 10-wide texture at x = -4 in an area starting at 0 gives left 0 and right 6, and column 0
    // reads source pixel 4.
    const long long left = std::max<long long>(x, area.x);
    const long long top = std::max<long long>(y, area.y);
    const long long right =
        std::min<long long>(static_cast<long long>(x) + m_width, area.x + area.width);
    const long long bottom =
        std::min<long long>(static_cast<long long>(y) + m_height, area.y + area.height);
    // When the texture lies wholly outside the area, left >= right or top >= bottom, and nothing
    // is drawn.
    for (long long row = top; row < bottom; ++row) {
        uint32_t* target = surface.Row(static_cast<int>(row));
        const size_t source = static_cast<size_t>(row - y) * m_width;
        for (long long column = left; column < right; ++column) {
            const size_t index = source + static_cast<size_t>(column - x);
            if (m_opaque[index])
                target[column] = m_pixels[index];
        }
    }
}
