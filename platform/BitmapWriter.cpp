/*
 * Serialises the surface into an in-memory 24-bit BMP: a 54-byte header, then rows bottom first,
 * each padded to four bytes. The whole buffer is then handed to AtomicFileWriter, which writes and
 * commits it.
 */
#include "platform/BitmapWriter.h"

#include "core/AtomicFileWriter.h"
#include "platform/Surface.h"

#include <cstdint>

namespace {

void PutU16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(std::string& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

} // namespace

bool WriteSurfaceBitmap(const Surface& surface, const std::string& path, std::string& error) {
    const uint32_t width = static_cast<uint32_t>(surface.Width());
    const uint32_t height = static_cast<uint32_t>(surface.Height());
    // Rounds 3 bytes per pixel up to a multiple of four: width 5 gives 15 + 3 = 18, masked to 16,
    // so each row gets one pad byte.
    const uint32_t rowBytes = (3 * width + 3) & ~3u;
    std::string out;
    out.reserve(54 + static_cast<size_t>(rowBytes) * height);
    out += "BM";
    PutU32(out, 54 + rowBytes * height);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, width);
    PutU32(out, height);
    PutU16(out, 1);
    PutU16(out, 24);
    for (int i = 0; i < 6; ++i)
        PutU32(out, 0);
    // y runs from height - 1 down to 0; a surface of height 0 writes no rows.
    for (uint32_t y = height; y-- > 0;) {
        const uint32_t* row = surface.Row(static_cast<int>(y));
        for (uint32_t x = 0; x < width; ++x) {
            out += static_cast<char>(row[x] & 0xFF);
            out += static_cast<char>((row[x] >> 8) & 0xFF);
            out += static_cast<char>((row[x] >> 16) & 0xFF);
        }
        out.append(rowBytes - 3 * width, '\0');
    }
    AtomicFileWriter writer(path);
    // Commit runs only after a successful Write.
    if (writer.Write(out) && writer.Commit())
        return true;
    error = writer.Error();
    return false;
}
