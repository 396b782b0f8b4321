// Any bytes given to the BMP decoder either decode into a picture of the size the header states
// or are refused with a reason; a decoded picture is then drawn as a texture.
#include "platform/BinaryMemoryReader.h"
#include "platform/BitmapImage.h"
#include "platform/Surface.h"
#include "platform/Texture.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BinaryMemoryReader reader(std::string_view(reinterpret_cast<const char*>(data), size),
                              "fuzz.bmp");
    std::string error;
    const BitmapImage image = DecodeBitmap(reader, error);
    if (image.Empty()) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (!error.empty() || image.width % 16 != 0 || image.width > kMaxBitmapSide ||
        image.height > kMaxBitmapSide ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height)
        std::abort();
    if (GetSurface().Width() == 0)
        GetSurface().Resize(64, 48);
    Texture texture;
    texture.InitialiseFromImage(image);
    texture.Draw(-8, 40);
    return 0;
}
