/*
 * Collects redraw rectangles and decides how a key frame is redrawn. Rectangles gather in g_areas,
 * capped by merging, until the frame loop takes them. For keys, PublishKeyRedraw turns waiting
 * keys into the frame's flag. StartKeyFrame numbers the frame and notes the routed-command count,
 * ClaimKeyRedraw records the widget's rectangles, and SettleKeyRedraw checks the claim against the
 * commands routed since then.
 */
#include "core/RedrawAreas.h"

#include "core/Application.h"
#include "core/Clock.h"
#include "core/CommandSender.h"
#include "core/FrameWake.h"

#include <algorithm>

namespace {

std::vector<ScreenArea> g_areas;

// Key events given to the input manager that it has not yet published.
bool g_keysWaiting = false;
bool g_keyFrame = false;
long long g_frameNumber = 0;
// CommandSender::RoutedCount when the frame started.
long long g_routedAtStart = 0;

struct KeyClaim {
    long long frame = -1;
    std::vector<ScreenArea> areas;
    long long commandsTaken = 0;
};
KeyClaim g_claim;

// Returns the smallest rectangle holding both. Right and bottom edges are summed in long long so
// int sizes cannot overflow, and sizes are capped at 1 << 30. For example, {0,0,10,10} and
// {20,5,5,5} give {0,0,25,10}.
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
    // The list is full, so the new rectangle and every stored one collapse into one bounding
    // rectangle, which leaves room for three more.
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

void RequestKeyRedraw() {
    g_keysWaiting = true;
    RequestFrameAt(GetTimeSeconds());
}

void PublishKeyRedraw() {
    g_keyFrame = g_keysWaiting;
    g_keysWaiting = false;
}

bool IsKeyFrame() {
    return g_keyFrame;
}

void StartKeyFrame() {
    ++g_frameNumber;
    g_routedAtStart = CommandSender::RoutedCount();
    // The default claim has frame -1, which never equals a frame number, so a frame without its
    // own claim is never settled by an old one.
    g_claim = KeyClaim{};
}

long long KeyFrameNumber() {
    return g_frameNumber;
}

void ClaimKeyRedraw(const std::vector<ScreenArea>& areas, long long commandsTaken) {
    g_claim = KeyClaim{g_frameNumber, areas, commandsTaken};
}

bool SettleKeyRedraw() {
    if (!g_keyFrame)
        return false;
    g_keyFrame = false;
    // With 7 commands routed at the start and 9 now, a claim made this frame for 2 commands
    // counts, but a claim for 1 does not, because a command went elsewhere.
    const bool claimed = g_claim.frame == g_frameNumber &&
                         g_claim.commandsTaken == CommandSender::RoutedCount() - g_routedAtStart;
    if (!claimed) {
        RequestRedraw();
        return false;
    }
    for (const ScreenArea& area : g_claim.areas)
        RequestRedrawArea(area.x, area.y, area.width, area.height);
    g_claim = KeyClaim{};
    return true;
}
