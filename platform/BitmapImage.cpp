/*
 * Decodes an uncompressed BMP from a forward-only reader into a BitmapImage. ReadHeader parses the
 * 14-byte file header and one of two info-header layouts, and works out the palette size from the
 * pixel data offset. CheckHeader then rejects anything the row decoder cannot handle. DecodeBitmap
 * reads the palette, skips the bytes between it and the pixels, and decodes each row with ReadRow.
 * Any failure returns an empty image with a message in error.
 */
#include "platform/BitmapImage.h"

#include "platform/BinaryReader.h"

#include <array>
#include <cstdint>

namespace {

// The palette fields are derived from the pixel data offset, not read from the file.
struct BitmapHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t compression = 0;
    long paletteCount = 0;
    long paletteEntrySize = 0;
    long paletteSlack = 0; // bytes between the palette and the pixel data
};

std::string Describe(const char* format, unsigned long value) {
    std::string text(160, '\0');
    text.resize(static_cast<size_t>(std::snprintf(text.data(), text.size(), format, value)));
    return text;
}

bool ReadHeader(BinaryReader& reader, BitmapHeader& header, std::string& error) {
    reader.ReadU16(); // signature
    reader.ReadU32(); // file size
    reader.ReadU16();
    reader.ReadU16();
    const uint32_t pixelOffset = reader.ReadU32();
    const uint32_t headerSize = reader.ReadU32();
    if (reader.AtEnd()) {
        error = "the file ends inside its header";
        return false;
    }
    long headerEnd = 0;
    // headerEnd includes the 14-byte file header: 14 + 40 = 54 and 14 + 12 = 26. The 12-byte
    // layout has 16-bit sizes, no compression field (so compression stays 0) and 3-byte palette
    // entries.
    if (headerSize == 40) {
        header.width = reader.ReadU32();
        header.height = reader.ReadU32();
        reader.ReadU16(); // planes
        header.bitsPerPixel = reader.ReadU16();
        header.compression = reader.ReadU32();
        for (int i = 0; i < 5; ++i)
            reader.ReadU32();
        headerEnd = 54;
        header.paletteEntrySize = 4;
    } else if (headerSize == 12) {
        header.width = reader.ReadU16();
        header.height = reader.ReadU16();
        reader.ReadU16(); // planes
        header.bitsPerPixel = reader.ReadU16();
        headerEnd = 26;
        header.paletteEntrySize = 3;
    } else {
        error = Describe("header size %lu is not supported (only 40 and 12)", headerSize);
        return false;
    }
    if (reader.AtEnd()) {
        error = "the file ends inside its header";
        return false;
    }
    if (pixelOffset < static_cast<uint32_t>(headerEnd)) {
        error = Describe("pixel data offset %lu lies inside the header", pixelOffset);
        return false;
    }
    // Everything between the header and the pixels is treated as palette. A 40-byte header with
    // pixel offset 1078 gives (1078 - 54) / 4 = 256 entries and no slack. An offset of 57 gives 0
    // entries and 3 slack bytes.
    const long paletteBytes = static_cast<long>(pixelOffset) - headerEnd;
    header.paletteCount = paletteBytes / header.paletteEntrySize;
    header.paletteSlack = paletteBytes % header.paletteEntrySize;
    return true;
}

bool CheckHeader(const BitmapHeader& header, std::string& error) {
    if (header.compression != 0) {
        error = Describe("compression %lu is not supported", header.compression);
        return false;
    }
    if (header.bitsPerPixel != 4 && header.bitsPerPixel != 8 && header.bitsPerPixel != 24) {
        error =
            Describe("%lu bits per pixel is not supported (only 4, 8 and 24)", header.bitsPerPixel);
        return false;
    }
    if (header.paletteCount > 256) {
        error = Describe("a palette of %lu entries is larger than 256", header.paletteCount);
        return false;
    }
    // A negative height, which marks rows stored top to bottom, reads through this unsigned field
    // as a value above 0x7FFFFFFF: -1 reads as 0xFFFFFFFF.
    if (header.height > 0x7FFFFFFFu) {
        error = "top-down bitmaps (negative height) are not supported";
        return false;
    }
    if (header.width > kMaxBitmapSide || header.height > kMaxBitmapSide) {
        error = Describe("bitmaps larger than %lu pixels a side are not supported", kMaxBitmapSide);
        return false;
    }
    // ReadRow reads no row padding at 4 and 8 bits per pixel. A width that is a multiple of 16
    // makes those rows 8 or 16 bytes per 16 pixels, which is already a multiple of four.
    if (header.width % 16 != 0) {
        error = "Bitmap width is not a multiple of 16";
        return false;
    }
    if (header.width == 0 || header.height == 0) {
        error = "the bitmap has no pixels";
        return false;
    }
    return true;
}

// Decodes one row into row, which must hold header.width colours; bytes is scratch storage reused
// across rows. A 4-bit index reaches at most 15 and an 8-bit index at most 255, both inside the
// 256-slot palette.
void ReadRow(BinaryReader& reader, const BitmapHeader& header,
             const std::array<Colour, 256>& palette, std::vector<uint8_t>& bytes, Colour* row) {
    const uint32_t width = header.width;
    if (header.bitsPerPixel == 4) {
        bytes.resize(width / 2);
        reader.ReadBytes(bytes.size(), bytes.data());
        for (uint32_t i = 0; i < width / 2; ++i) {
            // The high nibble is the left pixel of each pair.
            row[2 * i] = palette[bytes[i] >> 4];
            row[2 * i + 1] = palette[bytes[i] & 0x0F];
        }
    } else if (header.bitsPerPixel == 8) {
        bytes.resize(width);
        reader.ReadBytes(bytes.size(), bytes.data());
        for (uint32_t i = 0; i < width; ++i)
            row[i] = palette[bytes[i]];
    } else {
        // Rows are padded to four bytes; a width that is a multiple of 16 needs no padding.
        const uint32_t padding = (4 - (3 * width) % 4) % 4;
        bytes.resize(3 * width + padding);
        reader.ReadBytes(bytes.size(), bytes.data());
        // Each pixel is stored blue, green, red.
        for (uint32_t i = 0; i < width; ++i)
            row[i] = Colour(bytes[3 * i + 2], bytes[3 * i + 1], bytes[3 * i]);
    }
}

} // namespace

BitmapImage DecodeBitmap(BinaryReader& reader, std::string& error) {
    error.clear();
    BitmapHeader header;
    if (!ReadHeader(reader, header, error) || !CheckHeader(header, error))
        return {};

    // Unused palette slots are black, so an index past the palette cannot read outside it.
    std::array<Colour, 256> palette{};
    // Each entry is stored blue, green, red, followed by one unused byte in 4-byte entries.
    for (long i = 0; i < header.paletteCount; ++i) {
        const int blue = reader.ReadU8();
        const int green = reader.ReadU8();
        const int red = reader.ReadU8();
        if (header.paletteEntrySize == 4)
            reader.ReadU8();
        palette[static_cast<size_t>(i)] = Colour(
            static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue));
    }
    // Skipping the slack keeps the forward-only reader aligned on the first pixel row.
    for (long i = 0; i < header.paletteSlack; ++i)
        reader.ReadU8();

    BitmapImage image;
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    std::vector<uint8_t> bytes;
    // The picture grows row by row, so a header promising a huge image costs nothing until
    // its rows really arrive.
    for (int y = 0; y < image.height && !reader.AtEnd(); ++y) {
        image.pixels.resize(image.pixels.size() + header.width);
        ReadRow(reader, header, palette, bytes,
                image.pixels.data() + image.pixels.size() - header.width);
    }
    // A reader that reached its end while rows were being read yields no image at all, not a
    // partial one.
    if (reader.AtEnd()) {
        error = "the file ends before its last row of pixels";
        return {};
    }
    return image;
}
