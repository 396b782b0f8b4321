/*
 * Draws a reference picture on the application's surface: a table of each font's bytes, formatted
 * and aligned text, every drawing primitive, a clipped fill and five icons. It then writes the
 * picture as a BMP, decodes it again and compares every pixel with the surface. Fonts are pinned
 * before either is created, so the glyphs come only from the pinned faces.
 */
#include "PinnedFonts.h"

#include "core/Application.h"
#include "platform/BinaryFileReader.h"
#include "platform/BitmapImage.h"
#include "platform/BitmapWriter.h"
#include "platform/ClipScope.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/ResourceManager.h"
#include "platform/Surface.h"
#include "platform/TextDrawing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Draws every printable byte of a font in rows of 32, returns the y below the last row.
int DrawCharacterTable(Font& font, int x, int y) {
    // Rows 1 to 7 cover bytes 32 to 255, skipping the control bytes of row 0.
    for (int row = 1; row < 8; ++row) {
        std::string text;
        for (int column = 0; column < 32; ++column)
            text += static_cast<char>(row * 32 + column);
        DrawTextSimple(font, static_cast<float>(x), static_cast<float>(y), text);
        y += font.Height();
    }
    return y;
}

// The picture to look at after a change: both fonts, every primitive, the icons. Written to
// build/platform-picture.bmp; the test checks that it reads back pixel for pixel.
TEST(Picture, FontsPrimitivesAndIcons) {
    // This must come before the first Create, since it sets the font configuration that fontconfig
    // reads on first use.
    PinTestFonts();
    ASSERT_TRUE(PropFont().Create("Tahoma", 8, false));
    ASSERT_TRUE(MainFont().Create("Courier", 10, true));
    Surface& surface = GetSurface();
    surface.Resize(640, 480);
    FillBox(0, 0, 640, 480, Colour(50, 50, 50));

    SetTextColour(Colour(200, 200, 200));
    int y = DrawCharacterTable(MainFont(), 8, 8);
    SetTextColour(Colour(148, 205, 255));
    y = DrawCharacterTable(PropFont(), 8, y + 8);
    SetTextColour(Colour(255, 180, 128));
    DrawTextF(PropFont(), 8, static_cast<float>(y + 8), "DrawTextF %d%%", 42);
    DrawTextCentreF(PropFont(), 320, static_cast<float>(y + 8), "centred on x = %d", 320);
    DrawTextRightF(PropFont(), 632, static_cast<float>(y + 8), "right-aligned %s", "text");
    // The explicit length 22 keeps the bytes after the embedded NUL, taking in the literal's
    // closing NUL as well; building the string from the pointer alone would stop at "NUL".
    DrawTextFixed(8, static_cast<float>(y + 28), std::string("tab\there, NUL\0, bell\a", 22), 22);

    const int top = 340;
    const Colour white(255, 255, 255);
    DrawHLine(8, top, 40, white);
    DrawVLine(8, top + 4, 40, white);
    DrawBox(20, top + 4, 40, 30, Colour(255, 120, 120));
    DrawRoundedBox(70, top + 4, 40, 30, Colour(120, 235, 120));
    DrawStippleBox(120, top + 4, 40, 30, Colour(148, 205, 255));
    FillBox(170, top + 4, 40, 30, Colour(60, 60, 155));
    DrawBevelBox(220, top + 4, 40, 30, Colour(230, 230, 230), Colour(20, 20, 20));
    PutPixel(270, top + 4, white);
    {
        // The block bounds the ClipScope's life, so only this fill is clipped. Of the 60 by 60
        // box, only the 20 by 20 square at x 280 is drawn.
        ClipScope clip(280, top + 4, 20, 20);
        FillBox(270, top, 60, 60, Colour(200, 0, 0));
    }

    ResourceManager resources(std::string(SCRIVLET_SOURCE_DIR) + "/data");
    int x = 320;
    for (const char* icon : {"close_16x16.bmp", "hide_16x16.bmp", "bookmark.bmp", "breakpoint.bmp",
                             "yellow_arrow.bmp"}) {
        Texture& texture = resources.GetTexture(std::string("data/icons/") + icon);
        // Each icon must be 16 pixels wide, so the step of 24 leaves an 8-pixel gap between icons.
        ASSERT_EQ(texture.Width(), 16) << icon;
        texture.Draw(x, top + 4);
        x += 24;
    }

    const std::string path = std::string(SCRIVLET_BINARY_DIR) + "/platform-picture.bmp";
    std::string error;
    ASSERT_TRUE(WriteSurfaceBitmap(surface, path, error)) << error;
    std::printf("picture: %s\n", path.c_str());

    BinaryFileReader reader(path);
    const BitmapImage image = DecodeBitmap(reader, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    // Row r of the surface is row 479 - r of the decoded image, since the image's rows run the
    // other way. ASSERT_EQ stops at the first pixel that differs.
    for (int row = 0; row < 480; ++row)
        for (int column = 0; column < 640; ++column)
            ASSERT_EQ(ToPixel(image.At(column, 479 - row)), surface.GetPixel(column, row));
}

} // namespace
