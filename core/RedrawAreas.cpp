#include "core/RedrawAreas.h"

#include <algorithm>

namespace {

std::vector<ScreenArea> g_areas;

ScreenArea Bounds(const ScreenArea& a, const ScreenArea& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const long long right = std::max<long long>(static_cast<long long>(a.x) + a.width,
                                                static_cast<long long>(b.x) + b.width);
    const long long bottom = std::max<long long>(static_cast<long long>(a.y) + a.height,
                                                 static_cast<long long>(b.y) + b.height);
    return {left, top, static_cast<int>(std::min<long long>(right - left, 1 << 30)),
            static_cast<int>(std::min<long long>(bottom - top, 1 << 30))};
}

} // namespace

void RequestRedrawArea(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    const ScreenArea area{x, y, width, height};
    if (std::find(g_areas.begin(), g_areas.end(), area) != g_areas.end())
        return;
    if (static_cast<int>(g_areas.size()) < kMaxRedrawAreas) {
        g_areas.push_back(area);
        return;
    }
    ScreenArea all = area;
    for (const ScreenArea& other : g_areas)
        all = Bounds(all, other);
    g_areas.assign(1, all);
}

std::vector<ScreenArea> TakeRedrawAreas() {
    std::vector<ScreenArea> taken;
    taken.swap(g_areas);
    return taken;
}
