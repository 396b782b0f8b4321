/*
 * Tests BMP decoding, the binary file and memory readers, texture drawing and the resource
 * manager's texture cache. MakeBmp builds BMP bytes in memory from a BmpShape, Decode runs them
 * through DecodeBitmap by way of a BinaryMemoryReader, and the tests compare each decoded pixel
 * with Pattern or check the error text. The texture tests share a fixture that resizes and fills
 * the global surface. The fixture also swaps in a message box function that records every box and
 * answers No, then restores the previous function in TearDown.
 */
#include "core/ErrorReport.h"
#include "core/MessageBox.h"
#include "platform/BinaryFileReader.h"
#include "platform/BinaryMemoryReader.h"
#include "platform/BitmapImage.h"
#include "platform/ResourceManager.h"
#include "platform/Surface.h"
#include "platform/Texture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes the low byte first (little-endian) and drops bits above 16, so 0x0102 appends the bytes
// 02 01.
void PutU16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// Two little-endian halves, low half first: 0x06050403 appends 03 04 05 06.
void PutU32(std::string& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// The colour of pixel (x, y) of the test pictures (y counts file rows).
Colour Pattern(int x, int y) {
    // The uint8_t casts wrap each channel modulo 256, and blue cycles through 0, 100 and 200; for
    // example, Pattern(1, 2) is (10, 40, 0) because (1 + 2) % 3 is 0.
    return Colour(static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 20),
                  static_cast<uint8_t>((x + y) % 3 * 100));
}

// Brace initialisers fill the fields in this order, so {32, 1, 8, 40, 0, 2} means 32 wide, 1 row,
// 8 bits, a 40-byte header, no compression and a two-entry palette.
struct BmpShape {
    int width = 16;
    int height = 2;
    int bits = 24;
    uint32_t headerSize = 40;
    uint32_t compression = 0;
    int paletteEntries = -1; // -1: as many as the depth needs
};

// Builds a BMP file of the given shape. Palette pictures use palette entry i = Pattern(i, 0) and
// pixel (x, y) = entry (x + y) % entries.
std::string MakeBmp(const BmpShape& shape) {
    // A 12-byte header selects the core layout, with 16-bit width and height and 3-byte palette
    // entries; every other size uses 32-bit fields and 4-byte entries.
    const bool core = shape.headerSize == 12;
    const int entrySize = core ? 3 : 4;
    // When the count is left at -1, a 4-bit picture gets 16 entries, an 8-bit picture gets 256,
    // and every other depth gets no palette.
    int entries = shape.paletteEntries;
    if (entries < 0)
        entries = shape.bits == 4 ? 16 : shape.bits == 8 ? 256 : 0;
    std::string pixels;
    for (int y = 0; y < shape.height; ++y) {
        if (shape.bits == 24) {
            for (int x = 0; x < shape.width; ++x) {
                const Colour c = Pattern(x, y);
                pixels += static_cast<char>(c.b);
                pixels += static_cast<char>(c.g);
                pixels += static_cast<char>(c.r);
            }
            // 24-bit rows are padded to a multiple of four bytes: width 17 gives 51 bytes plus 1
            // pad byte, while width 16 gives 48 bytes and (4 - 0) % 4 = 0 pad bytes.
            pixels.append(static_cast<size_t>((4 - (3 * shape.width) % 4) % 4), '\0');
        } else if (shape.bits == 8) {
            for (int x = 0; x < shape.width; ++x)
                pixels += static_cast<char>((x + y) % entries);
        } else if (shape.bits == 4) {
            // Packs two pixels per byte with the even x in the high nibble; with 16 entries, x = 0
            // and y = 1 give (1 << 4) | 2 = 0x12.
            for (int x = 0; x < shape.width; x += 2)
                pixels += static_cast<char>((((x + y) % entries) << 4) | ((x + 1 + y) % entries));
        }
    }
    // The 14-byte file header holds "BM", the size, the reserved field and the offset; with a
    // 40-byte header and 256 four-byte entries, the pixels start at 14 + 40 + 1024 = 1078.
    const uint32_t headerEnd = 14 + shape.headerSize;
    const uint32_t offset = headerEnd + static_cast<uint32_t>(entries * entrySize);
    std::string out = "BM";
    PutU32(out, offset + static_cast<uint32_t>(pixels.size()));
    PutU32(out, 0);
    // The offset sits at bytes 10 to 13, which the refusal test patches directly.
    PutU32(out, offset);
    PutU32(out, shape.headerSize);
    if (core) {
        PutU16(out, static_cast<uint32_t>(shape.width));
        PutU16(out, static_cast<uint32_t>(shape.height));
        PutU16(out, 1);
        PutU16(out, static_cast<uint32_t>(shape.bits));
    } else {
        // Width is at bytes 18 to 21 and height at bytes 22 to 25, the bytes the top-down case
        // overwrites.
        PutU32(out, static_cast<uint32_t>(shape.width));
        PutU32(out, static_cast<uint32_t>(shape.height));
        PutU16(out, 1);
        PutU16(out, static_cast<uint32_t>(shape.bits));
        PutU32(out, shape.compression);
        // Five zero words bring a 40-byte header to exactly 54 bytes, so the resize below only
        // pads larger headers such as 108 up to headerEnd 122.
        for (int i = 0; i < 5; ++i)
            PutU32(out, 0);
        out.resize(headerEnd, '\0'); // larger headers are padded with zeros
    }
    // Entries are stored blue, green, red, with a fourth zero byte in the non-core layout.
    for (int i = 0; i < entries; ++i) {
        const Colour c = Pattern(i, 0);
        out += static_cast<char>(c.b);
        out += static_cast<char>(c.g);
        out += static_cast<char>(c.r);
        if (!core)
            out += '\0';
    }
    return out + pixels;
}

BitmapImage Decode(const std::string& bytes, std::string& error) {
    BinaryMemoryReader reader(bytes);
    return DecodeBitmap(reader, error);
}

TEST(BitmapDecode, EachSupportedFormatDecodesEveryPixel) {
    const std::vector<BmpShape> shapes = {
        {16, 3, 24, 40}, {32, 2, 8, 40}, {16, 4, 4, 40},
        {16, 2, 24, 12}, {16, 2, 8, 12}, {16, 5, 4, 12},
    };
    for (const BmpShape& shape : shapes) {
        std::string error;
        const BitmapImage image = Decode(MakeBmp(shape), error);
        SCOPED_TRACE(std::to_string(shape.bits) + " bits, header " +
                     std::to_string(shape.headerSize));
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_EQ(image.width, shape.width);
        ASSERT_EQ(image.height, shape.height);
        // Only used for paletted depths; it matches the default counts in MakeBmp.
        const int entries = shape.bits == 4 ? 16 : 256;
        for (int y = 0; y < shape.height; ++y) {
            for (int x = 0; x < shape.width; ++x) {
                const Colour expected =
                    shape.bits == 24 ? Pattern(x, y) : Pattern((x + y) % entries, 0);
                ASSERT_EQ(image.At(x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST(BitmapDecode, IndexesPastAShortPaletteAreBlack) {
    // Two palette entries; the 32 pixels (the file's last bytes) use indexes 0 .. 31.
    std::string bytes = MakeBmp({32, 1, 8, 40, 0, 2});
    // The last 32 bytes are the single 8-bit row, so pixel x gets index x; only indexes 0 and 1
    // fall inside the palette.
    for (size_t x = 0; x < 32; ++x)
        bytes[bytes.size() - 32 + x] = static_cast<char>(x);
    std::string error;
    const BitmapImage image = Decode(bytes, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(image.At(0, 0), Pattern(0, 0));
    EXPECT_EQ(image.At(1, 0), Pattern(1, 0));
    for (int x = 2; x < 32; ++x)
        EXPECT_EQ(image.At(x, 0), Colour(0, 0, 0)) << x;
}

TEST(BitmapDecode, TwentyFourBitsOfWidth16ReadNoPadding) {
    // Two rows of 16 pixels are exactly 96 bytes; one extra byte at the end stays unread.
    const std::string bytes = MakeBmp({16, 2, 24, 40}) + "X";
    BinaryMemoryReader reader(bytes);
    std::string error;
    const BitmapImage image = DecodeBitmap(reader, error);
    EXPECT_TRUE(error.empty()) << error;
    // 54 header bytes plus 2 × 48 pixel bytes end one byte short of the appended "X", so the
    // reader must stop right after the last row.
    EXPECT_EQ(reader.Tell(), static_cast<long>(bytes.size() - 1));
    EXPECT_EQ(image.At(15, 1), Pattern(15, 1));
}

TEST(BitmapDecode, BrokenOrUnsupportedFilesAreRefusedWithAReason) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::string topDown = MakeBmp({16, 2, 24, 40});
    // All four bytes 0xFF make the signed height -1, which marks a top-down picture.
    topDown[22] = topDown[23] = topDown[24] = topDown[25] = static_cast<char>(0xFF); // height -1
    std::string hugePalette = MakeBmp({16, 1, 8, 40});
    // The offset 1078 fits in bytes 10 and 11, so setting them to 0x1000 moves it to 4096; that
    // leaves room for (4096 - 54) / 4 = 1010 palette entries.
    hugePalette[10] = static_cast<char>(0x00),
    hugePalette[11] = static_cast<char>(0x10); // offset 4096
    std::string insideHeader = MakeBmp({16, 1, 24, 40});
    // 20 lies before headerEnd 54.
    insideHeader[10] = 20;
    // 54 + 4 × 48 = 246 bytes; dropping one byte cuts the last row short, while keeping 30 bytes
    // cuts the header.
    const std::string full = MakeBmp({16, 4, 24, 40});
    const std::vector<Case> cases = {
        {"width 17", MakeBmp({17, 2, 24, 40}), "Bitmap width is not a multiple of 16"},
        {"width 8 at 4 bits", MakeBmp({8, 2, 4, 40}), "Bitmap width is not a multiple of 16"},
        {"header 108", MakeBmp({16, 2, 24, 108}), "header size 108"},
        {"run-length compressed", MakeBmp({16, 2, 8, 40, 1}), "compression 1"},
        {"1 bit", MakeBmp({16, 2, 1, 40, 0, 2}), "1 bits per pixel"},
        {"32 bits", MakeBmp({16, 2, 32, 40}), "32 bits per pixel"},
        {"palette of 1010 entries", hugePalette, "larger than 256"},
        {"offset inside the header", insideHeader, "inside the header"},
        {"top-down", topDown, "top-down"},
        {"oversized", MakeBmp({8192, 0, 24, 40}), "larger than 4096"},
        {"no pixels", MakeBmp({16, 0, 24, 40}), "no pixels"},
        {"truncated rows", full.substr(0, full.size() - 1), "ends before its last row"},
        {"truncated header", full.substr(0, 30), "ends inside its header"},
        {"empty", std::string(), "ends inside its header"},
    };
    // Every case must leave the image empty and put a message containing the reason into error.
    // The "oversized" case has height 0 yet expects the size message, so the width limit must be
    // reported before the no-pixels check.
    for (const Case& c : cases) {
        std::string error;
        const BitmapImage image = Decode(c.bytes, error);
        EXPECT_TRUE(image.Empty()) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(BitmapDecode, FileReaderReadsLittleEndianAndReportsTheEnd) {
    const std::string path = std::string(SCRIVLET_BINARY_DIR) + "/reader-test.bin";
    // Writes exactly seven bytes, so reading 2 + 4 + 1 bytes reaches the end.
    std::ofstream(path, std::ios::binary) << std::string("\x01\x02\x03\x04\x05\x06\x07", 7);
    BinaryFileReader reader(path);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.GetFileType(), "bin");
    EXPECT_EQ(reader.ReadU16(), 0x0201u);
    EXPECT_EQ(reader.ReadU32(), 0x06050403u);
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadU8(), 7);
    // Reading past the end yields -1 rather than a byte value.
    EXPECT_EQ(reader.ReadU8(), -1);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(BinaryFileReader(path + ".missing").IsOpen());
    // A name without an extension gives an empty file type.
    EXPECT_EQ(BinaryMemoryReader("", "noextension").GetFileType(), "");
}

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetSurface().Resize(40, 20);
        // The 0x0000FF background shows through wherever a magenta pixel is skipped.
        GetSurface().Fill(0x0000FF);
        g_ignoreSeriousErrors = false;
        m_previous = SetMessageBoxFunction(
            [this](std::string_view title, std::string_view text, MessageBoxKind) {
                m_boxes.push_back(std::string(title) + ": " + std::string(text));
                // Answering No to every box keeps any error report from asking further, and the
                // recorded text is what the tests check.
                return MessageBoxAnswer::No;
            });
    }
    void TearDown() override {
        SetMessageBoxFunction(m_previous);
        g_ignoreSeriousErrors = false;
    }

    std::vector<std::string> m_boxes;
    MessageBoxFunction m_previous;
};

// A 16 x 2 picture, file rows bottom-up: the bottom row magenta except pixel 0, the top row
// near-magenta (254, 0, 255) except pixel 1, which is magenta.
BitmapImage KeyedImage() {
    // The pixels are row-major in file row order, so file row y, column x is at index y * 16 + x.
    BitmapImage image;
    image.width = 16;
    image.height = 2;
    image.pixels.assign(32, Colour(255, 0, 255));
    image.pixels[0] = Colour(10, 20, 30);
    for (int x = 0; x < 16; ++x)
        image.pixels[16 + x] = x == 1 ? Colour(255, 0, 255) : Colour(254, 0, 255);
    return image;
}

TEST_F(TextureTest, MagentaIsTransparentAndNearMagentaIsDrawnUpright) {
    Texture texture;
    texture.InitialiseFromImage(KeyedImage());
    texture.Draw(2, 3);
    const Surface& s = GetSurface();
    // Surface pixels pack as 0xRRGGBB, and the file's last row lands on the drawing y; for
    // example, (10, 20, 30) becomes 0x0A141E one row below.
    EXPECT_EQ(s.GetPixel(2, 3), 0xFE00FFu); // top row on screen: the file's last row
    EXPECT_EQ(s.GetPixel(3, 3), 0x0000FFu); // magenta leaves the background
    EXPECT_EQ(s.GetPixel(2, 4), 0x0A141Eu); // the file's first row is drawn at the bottom
    EXPECT_EQ(s.GetPixel(3, 4), 0x0000FFu);
    EXPECT_EQ(s.GetPixel(17, 3), 0xFE00FFu);
    EXPECT_EQ(s.GetPixel(18, 3), 0x0000FFu); // right of the texture
}

TEST_F(TextureTest, DrawingRespectsTheClip) {
    Texture texture;
    texture.InitialiseFromImage(KeyedImage());
    // The clip starts at x 5 and is 2 wide, so only columns 5 and 6 of the top row may change.
    GetSurface().SetClip({5, 0, 2, 20});
    texture.Draw(2, 3);
    for (int x = 0; x < 40; ++x) {
        const bool inside = x == 5 || x == 6;
        EXPECT_EQ(GetSurface().GetPixel(x, 3), inside ? 0xFE00FFu : 0x0000FFu) << x;
    }
}

TEST_F(TextureTest, UnreadableAndBadFilesLeaveAnEmptyTextureAndReportOnce) {
    Texture missing;
    missing.Initialise("/nonexistent/icon.bmp");
    EXPECT_EQ(missing.Width(), 0);
    missing.Draw(0, 0);
    // Both the failed load and the Draw on the empty texture ran, yet exactly one box is expected.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("Texture::Initialise: Couldn't load bitmap '/nonexistent/icon.bmp'"),
              std::string::npos);
}

TEST_F(TextureTest, ShippedIconsLoadThroughTheResourceManager) {
    ResourceManager resources(std::string(SCRIVLET_SOURCE_DIR) + "/data");
    // Base is the parent of the data path with a trailing slash, and names such as "data/icons/…"
    // resolve against it.
    EXPECT_EQ(resources.Base(), std::string(SCRIVLET_SOURCE_DIR) + "/");
    for (const char* name :
         {"data/icons/close_16x16.bmp", "data/icons/hide_16x16.bmp", "data/icons/bookmark.bmp",
          "data/icons/breakpoint.bmp", "data/icons/yellow_arrow.bmp"}) {
        const Texture& texture = resources.GetTexture(name);
        EXPECT_EQ(texture.Width(), 16) << name;
        EXPECT_EQ(texture.Height(), 16) << name;
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(TextureTest, NamesDifferingInCaseShareOneTextureAndFailuresAreCached) {
    namespace fs = std::filesystem;
    // A fresh copy under the build directory lets the test delete the file without touching the
    // source tree.
    const fs::path root = fs::path(SCRIVLET_BINARY_DIR) / "resource-test";
    fs::create_directories(root / "data/icons");
    fs::copy_file(fs::path(SCRIVLET_SOURCE_DIR) / "data/icons/bookmark.bmp",
                  root / "data/icons/mark.bmp", fs::copy_options::overwrite_existing);
    ResourceManager resources((root / "data").string());
    Texture& first = resources.GetTexture("data/icons/mark.bmp");
    // Once cached, the file is not read again: removing it changes nothing.
    fs::remove(root / "data/icons/mark.bmp");
    // The lookup ignores case in every path part, so this name must return the very same cached
    // object.
    Texture& second = resources.GetTexture("DATA/Icons/MARK.bmp");
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.Width(), 16);
    EXPECT_EQ(resources.CachedCount(), 1u);

    Texture& broken = resources.GetTexture("data/icons/none.bmp");
    Texture& again = resources.GetTexture("data/icons/NONE.bmp");
    EXPECT_EQ(&broken, &again);
    EXPECT_EQ(broken.Width(), 0);
    // The failed name is cached too, so the second spelling neither loads again nor adds a box.
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(TextureTest, MissingDataPathIsASeriousError) {
    ResourceManager resources("/nonexistent/data");
    // A data path that does not exist leaves Base empty and is reported through exactly one
    // message box.
    EXPECT_EQ(resources.Base(), "");
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("ResourceManager: data path '/nonexistent/data' does not exist"),
              std::string::npos);
}

} // namespace
