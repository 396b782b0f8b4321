#include "platform/TextRunCache.h"

#include <algorithm>
#include <climits>
#include <tuple>

namespace {

// Strip rows are padded to a multiple of the pixels blended at once (PixelRows), so that a row
// is blended without a ragged end wherever the clip allows.
constexpr int kStripColumns = 8;

// What a strip holds besides its pictures, so that a cache of many tiny runs has a limit too.
constexpr size_t kStripOverhead = 96;

} // namespace

TextRunStrip TextRunStrip::Make(std::span<const PlacedGlyph> glyphs, int advance) {
    TextRunStrip strip;
    strip.advance = advance;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const PlacedGlyph& glyph : glyphs) {
        if (glyph.width <= 0 || glyph.height <= 0)
            continue;
        left = std::min(left, glyph.left);
        top = std::min(top, glyph.top);
        right = std::max(right, glyph.left + glyph.width);
        bottom = std::max(bottom, glyph.top + glyph.height);
    }
    if (left >= right)
        return strip;
    strip.left = left;
    strip.top = top;
    strip.width = right - left;
    strip.height = bottom - top;
    strip.stride = (strip.width + kStripColumns - 1) / kStripColumns * kStripColumns;
    const size_t size = static_cast<size_t>(strip.stride) * strip.height;

    // Each glyph pixel of coverage 0 leaves the pixel under it as it is, so only inked pixels
    // count; a pixel inked once takes that glyph's coverage.
    const auto forEachInked = [&](auto&& visit) {
        for (size_t order = 0; order < glyphs.size(); ++order) {
            const PlacedGlyph& glyph = glyphs[order];
            for (int row = 0; row < glyph.height; ++row) {
                const uint8_t* from = glyph.coverage + static_cast<size_t>(row) * glyph.width;
                const size_t start = static_cast<size_t>(glyph.top + row - top) * strip.stride +
                                     static_cast<size_t>(glyph.left - left);
                for (int column = 0; column < glyph.width; ++column)
                    if (from[column] != 0)
                        visit(start + static_cast<size_t>(column), order, from[column]);
            }
        }
    };
    std::vector<uint8_t> inks(size, 0);
    forEachInked([&](size_t at, size_t, uint8_t) { inks[at] = inks[at] < 2 ? inks[at] + 1 : 2; });
    strip.coverage.assign(size, 0);
    std::vector<std::tuple<size_t, size_t, uint8_t>> shared; // pixel, glyph order, coverage
    forEachInked([&](size_t at, size_t order, uint8_t coverage) {
        if (inks[at] == 1)
            strip.coverage[at] = coverage;
        else
            shared.emplace_back(at, order, coverage);
    });
    std::sort(shared.begin(), shared.end());
    for (size_t i = 0; i < shared.size(); ++i) {
        const size_t at = std::get<0>(shared[i]);
        if (i == 0 || std::get<0>(shared[i - 1]) != at)
            strip.overlaps.push_back({static_cast<int>(at % static_cast<size_t>(strip.stride)),
                                      static_cast<int>(at / static_cast<size_t>(strip.stride)),
                                      strip.overlapCoverage.size(), 0});
        strip.overlapCoverage.push_back(std::get<2>(shared[i]));
        ++strip.overlaps.back().count;
    }
    return strip;
}

size_t TextRunStrip::Bytes() const {
    return coverage.size() + overlaps.size() * sizeof(Overlap) + overlapCoverage.size() +
           kStripOverhead;
}

const TextRunStrip* TextRunCache::Find(std::string_view run) const {
    const auto found = m_runs.find(run);
    return found == m_runs.end() ? nullptr : &found->second;
}

const TextRunStrip& TextRunCache::Add(std::string_view run, TextRunStrip strip) {
    if (const auto found = m_runs.find(run); found != m_runs.end())
        return found->second;
    const size_t bytes = strip.Bytes() + run.size();
    while (!m_order.empty() && m_bytes + bytes > kBudgetBytes) {
        const auto oldest = m_runs.find(*m_order.front());
        m_order.pop_front();
        m_bytes -= oldest->second.Bytes() + oldest->first.size();
        m_runs.erase(oldest);
        ++m_drops;
    }
    m_bytes += bytes;
    const auto kept = m_runs.emplace(std::string(run), std::move(strip)).first;
    m_order.push_back(&kept->first);
    return kept->second;
}
