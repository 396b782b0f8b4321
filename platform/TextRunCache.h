#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One glyph of a run as its strip needs it: the coverage bitmap (width x height, 0..255) with
// its top-left corner relative to the run's pen start and the cell's top.
struct PlacedGlyph {
    const uint8_t* coverage = nullptr;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The coverage of a whole run of glyphs as one 8-bit picture, so that the run is blended row by
// row in one pass instead of glyph by glyph, with exactly the pixels of blending its glyphs in
// turn. Where neighbouring glyphs ink the same pixel, the picture has 0 and the pixel is listed
// among the overlaps, to be blended afterwards once per glyph in the run's order.
struct TextRunStrip {
    int advance = 0;
    // The picture's top-left corner relative to the pen start and the cell's top.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // The length of a coverage row: width, then columns of coverage 0 (which leave a pixel as it
    // is) up to a multiple of the pixels blended at once.
    int stride = 0;
    std::vector<uint8_t> coverage;

    struct Overlap {
        int column = 0; // in the picture
        int row = 0;
        size_t first =
            0; // the pixel's coverages, in run order: overlapCoverage[first, first + count)
        size_t count = 0;
    };
    std::vector<Overlap> overlaps;
    std::vector<uint8_t> overlapCoverage;

    // Lays the glyphs, given in run order, into one picture covering all of them.
    static TextRunStrip Make(std::span<const PlacedGlyph> glyphs, int advance);
    size_t Bytes() const;
};

// The strips of the runs a font drew lately, by their bytes. Text on screen is drawn again frame
// after frame, so nearly every run is found here; when the strips outgrow their budget, the
// oldest are dropped, as many as the new one needs room, so that no frame pays for dropping
// thousands of them at once (scrolling through text of many distinct runs, such as tables of
// numbers, fills the budget every few dozen frames).
class TextRunCache {
public:
    // Longer runs (a whole document line) are not kept: they rarely repeat.
    static constexpr size_t kMaxRunLength = 256;
    static constexpr size_t kBudgetBytes = size_t{8} << 20;

    const TextRunStrip* Find(std::string_view run) const;
    // Keeps the strip (first dropping the oldest strips while the budget would be passed) and
    // returns it; a run already kept keeps its strip.
    const TextRunStrip& Add(std::string_view run, TextRunStrip strip);
    size_t Size() const { return m_runs.size(); }
    // How many strips have been dropped so far: a pointer to a kept strip stays good while this
    // is unchanged.
    uint64_t Drops() const { return m_drops; }
    size_t Bytes() const { return m_bytes; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };

    std::unordered_map<std::string, TextRunStrip, Hash, std::equal_to<>> m_runs;
    // The runs kept, oldest first (the map's keys, which stay where they are until erased).
    std::deque<const std::string*> m_order;
    size_t m_bytes = 0;
    uint64_t m_drops = 0;
};
