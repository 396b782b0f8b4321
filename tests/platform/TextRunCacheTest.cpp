#include "platform/TextRunCache.h"
#include "platform/PixelRows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A glyph for the tests: its bitmap and where it lies in the run.
struct TestGlyph {
    int left;
    int top;
    int width;
    int height;
    uint8_t seed; // coverage (seed + 37 * i) % 256 at pixel i, so some pixels are 0
    std::vector<uint8_t> coverage;

    void Make() {
        coverage.resize(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < coverage.size(); ++i)
            coverage[i] = static_cast<uint8_t>((seed + 37 * i) % 256);
    }
    PlacedGlyph Placed() const { return {coverage.data(), left, top, width, height}; }
};

constexpr int kCanvas = 40; // run coordinates -10 .. 29 in both directions
constexpr int kOrigin = 10;

std::vector<uint32_t> Background() {
    std::vector<uint32_t> pixels(kCanvas * kCanvas);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint32_t>(i * 0x00050309u) & 0x00FFFFFF;
    return pixels;
}

// The glyphs blended one after another, as a run is drawn glyph by glyph.
std::vector<uint32_t> GlyphByGlyph(const std::vector<TestGlyph>& glyphs, uint32_t colour) {
    std::vector<uint32_t> pixels = Background();
    for (const TestGlyph& glyph : glyphs)
        for (int row = 0; row < glyph.height; ++row)
            for (int column = 0; column < glyph.width; ++column) {
                uint32_t& pixel = pixels[static_cast<size_t>(kOrigin + glyph.top + row) * kCanvas +
                                         kOrigin + glyph.left + column];
                pixel = BlendPixel(pixel, colour,
                                   glyph.coverage[static_cast<size_t>(row) * glyph.width + column]);
            }
    return pixels;
}

// The strip blended as a whole: its picture (padding columns included), then its overlaps.
std::vector<uint32_t> WholeStrip(const TextRunStrip& strip, uint32_t colour) {
    std::vector<uint32_t> pixels = Background();
    for (int row = 0; row < strip.height; ++row)
        BlendPixels(pixels.data() + static_cast<size_t>(kOrigin + strip.top + row) * kCanvas +
                        kOrigin + strip.left,
                    strip.coverage.data() + static_cast<size_t>(row) * strip.stride,
                    static_cast<size_t>(strip.stride), colour);
    for (const TextRunStrip::Overlap& overlap : strip.overlaps) {
        uint32_t& pixel = pixels[static_cast<size_t>(kOrigin + strip.top + overlap.row) * kCanvas +
                                 kOrigin + strip.left + overlap.column];
        for (size_t i = 0; i < overlap.count; ++i)
            pixel = BlendPixel(pixel, colour, strip.overlapCoverage[overlap.first + i]);
    }
    return pixels;
}

// The pixels inked (coverage above 0) by more than one glyph.
size_t SharedPixels(const std::vector<TestGlyph>& glyphs) {
    std::map<std::pair<int, int>, int> inked;
    for (const TestGlyph& glyph : glyphs)
        for (int row = 0; row < glyph.height; ++row)
            for (int column = 0; column < glyph.width; ++column)
                if (glyph.coverage[static_cast<size_t>(row) * glyph.width + column] != 0)
                    ++inked[{glyph.left + column, glyph.top + row}];
    size_t shared = 0;
    for (const auto& [pixel, count] : inked)
        shared += count > 1;
    return shared;
}

TEST(TextRunCacheTest, AStripBlendsLikeItsGlyphsInTurn) {
    struct Case {
        const char* name;
        std::vector<TestGlyph> glyphs;
    };
    std::vector<Case> cases = {
        {"no glyphs", {}},
        {"one glyph", {{1, 2, 5, 7, 3, {}}}},
        {"side by side", {{0, 0, 4, 6, 1, {}}, {4, 1, 3, 6, 9, {}}, {7, 0, 5, 5, 200, {}}}},
        {"neighbours share a column", {{0, 0, 5, 6, 1, {}}, {4, 0, 5, 6, 50, {}}}},
        {"three on one pixel", {{0, 0, 3, 3, 7, {}}, {1, 1, 3, 3, 90, {}}, {2, 2, 3, 3, 180, {}}}},
        {"left of the pen and above the cell", {{-3, -2, 4, 4, 11, {}}, {0, 0, 6, 6, 12, {}}}},
        {"an empty glyph between", {{0, 0, 3, 3, 5, {}}, {3, 0, 0, 0, 0, {}}, {2, 1, 9, 3, 6, {}}}},
        {"wider than a padding step", {{0, 0, 17, 4, 13, {}}, {15, 2, 8, 5, 99, {}}}},
    };
    const uint32_t colours[] = {0x00FFFFFF, 0x00C81E3C};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PlacedGlyph> placed;
        for (TestGlyph& glyph : c.glyphs) {
            glyph.Make();
            placed.push_back(glyph.Placed());
        }
        const TextRunStrip strip = TextRunStrip::Make(placed, 42);
        EXPECT_EQ(strip.advance, 42);
        EXPECT_EQ(strip.overlaps.size(), SharedPixels(c.glyphs));
        EXPECT_EQ(strip.stride % 8, 0);
        EXPECT_GE(strip.stride, strip.width);
        for (const uint32_t colour : colours)
            EXPECT_EQ(WholeStrip(strip, colour), GlyphByGlyph(c.glyphs, colour));
    }
}

TextRunStrip StripOfBytes(size_t bytes) {
    TextRunStrip strip;
    strip.coverage.assign(bytes, 1);
    return strip;
}

TEST(TextRunCacheTest, KeepsRunsWithinItsBudget) {
    TextRunCache cache;
    EXPECT_EQ(cache.Find("a"), nullptr);
    const TextRunStrip& first = cache.Add("a", StripOfBytes(100));
    EXPECT_EQ(cache.Find("a"), &first);
    // A run already kept keeps its strip.
    EXPECT_EQ(&cache.Add("a", StripOfBytes(5)), &first);
    EXPECT_EQ(cache.Find("a")->coverage.size(), 100u);

    // Strips of just under a tenth of the budget: ten fit, and each one after them drops the
    // oldest kept, only as many as it needs room for.
    const size_t tenth = TextRunCache::kBudgetBytes / 10;
    const auto runName = [](int i) { return "run" + std::to_string(i); };
    for (int i = 0; i < 30; ++i) {
        cache.Add(runName(i), StripOfBytes(tenth - 200));
        EXPECT_LE(cache.Bytes(), TextRunCache::kBudgetBytes) << i;
        ASSERT_NE(cache.Find(runName(i)), nullptr) << i;
    }
    EXPECT_EQ(cache.Find("a"), nullptr);
    EXPECT_EQ(cache.Size(), 10u);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(cache.Find(runName(i)) != nullptr, i >= 20) << i;

    // A small strip still fits beside them and drops nothing; a large one drops the oldest two.
    cache.Add("small", StripOfBytes(100));
    EXPECT_EQ(cache.Size(), 11u);
    EXPECT_NE(cache.Find(runName(20)), nullptr);
    cache.Add("large", StripOfBytes(tenth + tenth / 2));
    EXPECT_LE(cache.Bytes(), TextRunCache::kBudgetBytes);
    EXPECT_EQ(cache.Find(runName(20)), nullptr);
    EXPECT_EQ(cache.Find(runName(21)), nullptr);
    for (const std::string& run :
         {runName(22), runName(29), std::string("small"), std::string("large")})
        EXPECT_NE(cache.Find(run), nullptr) << run;
}

} // namespace
