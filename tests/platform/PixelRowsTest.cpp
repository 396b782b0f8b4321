#include "platform/PixelRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kGuard = 0xA5A5A5A5;
constexpr size_t kGuardPixels = 24; // 96 bytes: three 32-byte steps

// A run of pixels inside a buffer with guards on either side, placed `offset` pixels past a
// 32-byte boundary so that every alignment of the wide loops' start is met.
struct GuardedRow {
    GuardedRow(size_t offset, size_t count) : count(count) {
        // Room for up to seven pixels to reach a 32-byte boundary; the guard before the run is a
        // whole number of such boundaries long.
        pixels.assign(7 + kGuardPixels + offset + count + kGuardPixels, kGuard);
        size_t base = 0;
        while ((reinterpret_cast<uintptr_t>(pixels.data() + base) & 31) != 0)
            ++base;
        start = base + kGuardPixels + offset;
    }
    uint32_t* Run() { return pixels.data() + start; }
    // The number of pixels outside the run that no longer hold the guard.
    int GuardsTouched() const {
        int touched = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            if ((i < start || i >= start + count) && pixels[i] != kGuard)
                ++touched;
        return touched;
    }

    size_t count;
    size_t start = 0;
    std::vector<uint32_t> pixels;
};

const size_t kOffsets[] = {0, 1, 3, 7, 8, 13};
const size_t kCounts[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 64, 100, 781};

// Runs the loops on one path for the life of the scope.
class PathScope {
public:
    explicit PathScope(PixelPath path) : m_before(UsePixelPath(path)) {}
    ~PathScope() { UsePixelPath(m_before); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    PixelPath m_before;
};

std::string PathName(PixelPath path) {
    switch (path) {
    case PixelPath::Narrow:
        return "narrow";
    case PixelPath::Wide:
        return "wide";
    case PixelPath::Widest:
        return "widest";
    }
    return "?";
}

TEST(PixelRowsTest, EveryProcessorHasTheNarrowPathAndTheWidestIsUsed) {
    const std::vector<PixelPath> paths = AvailablePixelPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), PixelPath::Narrow);
    const PixelPath used = UsePixelPath(PixelPath::Narrow);
    EXPECT_EQ(used, paths.back());
    // A path asked for beyond what the processor has gives its widest.
    EXPECT_EQ(UsePixelPath(PixelPath::Widest), PixelPath::Narrow);
    EXPECT_EQ(UsePixelPath(used), paths.back());
}

TEST(PixelRowsTest, FillSetsExactlyItsPixels) {
    for (const PixelPath path : AvailablePixelPaths())
        for (const size_t offset : kOffsets)
            for (const size_t count : kCounts) {
                const PathScope scope(path);
                SCOPED_TRACE(PathName(path) + ", offset " + std::to_string(offset) + ", count " +
                             std::to_string(count));
                GuardedRow row(offset, count);
                FillPixels(row.Run(), count, 0x00123456);
                int wrong = 0;
                for (size_t i = 0; i < count; ++i)
                    wrong += row.Run()[i] != 0x00123456;
                EXPECT_EQ(wrong, 0);
                EXPECT_EQ(row.GuardsTouched(), 0);
            }
}

// Each channel on its own: (colour * w + target * (256 - w)) / 256 with w = a + a / 128; a
// coverage of 0 keeps the whole pixel, any other clears the unused top byte.
uint32_t BlendByChannels(uint32_t target, uint32_t colour, uint32_t coverage) {
    if (coverage == 0)
        return target;
    const uint32_t w = coverage + coverage / 128;
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (colour >> shift) & 0xFF;
        const uint32_t t = (target >> shift) & 0xFF;
        result |= ((c * w + t * (256 - w)) / 256) << shift;
    }
    return result;
}

TEST(PixelRowsTest, BlendPixelWorksChannelByChannel) {
    const uint32_t pixels[] = {0x00000000, 0x00FFFFFF, 0x00203040,
                               0x00C08010, 0xFF7F8081, 0x12010203};
    const uint32_t colours[] = {0x00FFFFFF, 0x00000000, 0x00C81E3C, 0x00808080};
    for (const uint32_t target : pixels)
        for (const uint32_t colour : colours)
            for (uint32_t coverage = 0; coverage < 256; ++coverage)
                ASSERT_EQ(BlendPixel(target, colour, coverage),
                          BlendByChannels(target, colour, coverage))
                    << std::hex << target << " " << colour << " " << std::dec << coverage;
}

// The wide blend gives BlendPixel's result for every pixel, whatever the run's length and
// alignment, over pixels of all kinds (including ones with the top byte set), and writes nothing
// beyond the run.
TEST(PixelRowsTest, BlendMatchesBlendPixelForEveryLengthAndAlignment) {
    struct Coverage {
        const char* name;
        uint8_t (*at)(size_t i);
    };
    const Coverage coverages[] = {
        {"every value in turn", [](size_t i) { return static_cast<uint8_t>(i * 7 + 3); }},
        {"all inked", [](size_t) { return uint8_t{255}; }},
        {"none", [](size_t) { return uint8_t{0}; }},
        {"mostly empty", [](size_t i) { return static_cast<uint8_t>(i % 11 == 4 ? 128 : 0); }},
        {"edges", [](size_t i) { return static_cast<uint8_t>(i % 3 == 0 ? 1 : 254); }},
        {"inked in every other step of sixteen",
         [](size_t i) { return static_cast<uint8_t>((i / 16) % 2 == 1 ? i * 5 + 1 : 0); }},
        {"one pixel in each step of sixteen",
         [](size_t i) { return static_cast<uint8_t>(i % 16 == 15 ? 200 : 0); }},
    };
    const uint32_t colours[] = {0x00FFFFFF, 0x00C81E3C, 0x00000000};
    for (const PixelPath path : AvailablePixelPaths())
        for (const Coverage& pattern : coverages)
            for (const uint32_t colour : colours)
                for (const size_t offset : kOffsets)
                    for (const size_t count : kCounts) {
                        const PathScope scope(path);
                        SCOPED_TRACE(PathName(path) + ", " + pattern.name + ", offset " +
                                     std::to_string(offset) + ", count " + std::to_string(count));
                        GuardedRow row(offset, count);
                        std::vector<uint8_t> coverage(count);
                        std::vector<uint32_t> expected(count);
                        for (size_t i = 0; i < count; ++i) {
                            coverage[i] = pattern.at(i);
                            row.Run()[i] = static_cast<uint32_t>(i * 0x01030507u) ^
                                           (i % 5 == 0 ? 0xFF000000u : 0u);
                            expected[i] = BlendPixel(row.Run()[i], colour, coverage[i]);
                        }
                        BlendPixels(row.Run(), coverage.data(), count, colour);
                        int wrong = 0;
                        for (size_t i = 0; i < count; ++i)
                            wrong += row.Run()[i] != expected[i];
                        EXPECT_EQ(wrong, 0);
                        EXPECT_EQ(row.GuardsTouched(), 0);
                    }
}

} // namespace
