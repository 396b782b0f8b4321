#include "platform/PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

struct SizeCase {
    size_t count;
    bool hugeAligned;
};

// From nothing, through a part of a page and several pages, to a 1280x800 window and a store just
// past a whole number of huge pages.
constexpr SizeCase kSizes[] = {
    {0, false},    {1, false},         {1000, false},
    {5000, false}, {1280 * 800, true}, {(size_t{4} << 20) / 4 + 1, true},
};

TEST(PixelBufferTest, MadeZeroedWritableAndHugeAlignedWhenLarge) {
    for (const SizeCase& size : kSizes) {
        PixelBuffer buffer(size.count);
        ASSERT_EQ(buffer.Size(), size.count) << size.count;
        if (size.count == 0)
            continue;
        uint32_t* pixels = buffer.Data();
        ASSERT_NE(pixels, nullptr) << size.count;
        size_t nonZero = 0;
        for (size_t i = 0; i < size.count; ++i)
            nonZero += pixels[i] != 0;
        EXPECT_EQ(nonZero, 0u) << size.count;
        pixels[0] = 0x123456;
        pixels[size.count - 1] = 0xABCDEF;
        EXPECT_EQ(buffer.Data()[0], size.count == 1 ? 0xABCDEFu : 0x123456u) << size.count;
        EXPECT_EQ(buffer.Data()[size.count - 1], 0xABCDEFu) << size.count;
        const bool aligned = reinterpret_cast<uintptr_t>(pixels) % (uintptr_t{2} << 20) == 0;
        if (size.hugeAligned) {
            EXPECT_TRUE(aligned) << size.count;
        }
    }
}

TEST(PixelBufferTest, MovingHandsThePixelsOver) {
    PixelBuffer first(1280 * 800);
    first.Data()[7] = 42;
    PixelBuffer second = std::move(first);
    EXPECT_EQ(second.Size(), 1280u * 800);
    EXPECT_EQ(second.Data()[7], 42u);
    // A store replaced by a new one is zeroed again, as a resized surface is black.
    second = PixelBuffer(16);
    EXPECT_EQ(second.Size(), 16u);
    EXPECT_EQ(second.Data()[7], 0u);
}

} // namespace
