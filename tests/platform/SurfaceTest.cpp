/*
 * Tests the drawing primitives on the shared surface from GetSurface: the exact pixels each one
 * sets, how the clip rectangle and the redraw limit bound them, and that FillBoxWithRow and
 * FillFramedBox match what simpler calls draw. Resize clears every pixel to 0 and resets the clip
 * to the whole surface, so each test and each table case starts by resizing to 12 by 10. Results
 * are read back either as the set of non-zero pixels or as the whole 120-pixel buffer.
 */
#include "platform/Surface.h"
#include "platform/ClipScope.h"
#include "platform/Drawing.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

using Points = std::set<std::pair<int, int>>;

constexpr Colour kWhite{255, 255, 255};

// The pixels of the surface that are not black.
Points SetPixels() {
    // Black pixels are 0, so any other colour counts as set.
    Points points;
    const Surface& surface = GetSurface();
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            if (surface.GetPixel(x, y) != 0)
                points.insert({x, y});
    return points;
}

Points Rectangle(int x, int y, int w, int h) {
    // Every point with x in [x, x+w) and y in [y, y+h). Rectangle(1, 1, 2, 2) gives (1,1), (2,1),
    // (1,2) and (2,2); a width or height of 0 or less gives none.
    Points points;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            points.insert({i, j});
    return points;
}

struct PrimitiveCase {
    const char* name;
    std::function<void()> draw;
    Points expected;
};

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { GetSurface().Resize(12, 10); }
};

TEST_F(SurfaceTest, PrimitivesSetExactlyTheirPixels) {
    // An outline shows only from 2 by 2 up. A 4 by 4 rounded box drops its corners and keeps only
    // its middle 2 by 2. The stipple sets every other pixel from the top-left, shifted by one on
    // each row. Negative sizes draw nothing, and fills are cut at the surface's edge.
    const std::vector<PrimitiveCase> cases = {
        {"pixel", [] { PutPixel(3, 4, kWhite); }, {{3, 4}}},
        {"pixel outside the surface", [] { PutPixel(12, 4, kWhite); }, {}},
        {"hline", [] { DrawHLine(2, 1, 3, kWhite); }, {{2, 1}, {3, 1}, {4, 1}}},
        {"hline of length 0", [] { DrawHLine(2, 1, 0, kWhite); }, {}},
        {"vline", [] { DrawVLine(5, 2, 2, kWhite); }, {{5, 2}, {5, 3}}},
        {"box 2x2 sets all four", [] { DrawBox(1, 1, 2, 2, kWhite); }, Rectangle(1, 1, 2, 2)},
        {"box 1x1 sets none", [] { DrawBox(1, 1, 1, 1, kWhite); }, {}},
        {"box 4x3 outline",
         [] { DrawBox(0, 0, 4, 3, kWhite); },
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {"rounded box 4x4 is four inner pixels",
         [] { DrawRoundedBox(2, 3, 4, 4, kWhite); },
         {{3, 4}, {4, 4}, {3, 5}, {4, 5}}},
        {"rounded box 6x5",
         [] { DrawRoundedBox(0, 0, 6, 5, kWhite); },
         {{2, 0}, {3, 0}, {2, 4}, {3, 4}, {0, 2}, {5, 2}, {1, 1}, {4, 1}, {1, 3}, {4, 3}}},
        {"stipple 3x2", [] { DrawStippleBox(4, 4, 3, 2, kWhite); }, {{4, 4}, {6, 4}, {5, 5}}},
        {"fill", [] { FillBox(1, 2, 3, 2, kWhite); }, Rectangle(1, 2, 3, 2)},
        {"fill of negative width", [] { FillBox(5, 2, -3, 2, kWhite); }, {}},
        {"fill beyond the edges", [] { FillBox(-5, -5, 100, 100, kWhite); },
         Rectangle(0, 0, 12, 10)},
    };
    for (const PrimitiveCase& c : cases) {
        // Resizing clears the previous case's pixels.
        GetSurface().Resize(12, 10);
        c.draw();
        EXPECT_EQ(SetPixels(), c.expected) << c.name;
    }
}

// A box painted with one row in every row: each pixel as PutPixel of its column's colour would
// set it, inside the clip only, also where the box passes the surface's edges.
TEST_F(SurfaceTest, BoxWithARowRepeatsTheRowInsideTheClip) {
    struct Case {
        const char* name;
        int x, y, h;
        int columns;
        ClipRect clip;
    };
    const Case cases[] = {
        {"inside", 2, 1, 5, 6, {0, 0, 12, 10}},
        {"one row", 0, 9, 1, 12, {0, 0, 12, 10}},
        {"past every edge", -3, -2, 20, 20, {0, 0, 12, 10}},
        {"clipped", 1, 0, 10, 9, {3, 2, 4, 5}},
        {"no columns", 2, 2, 4, 0, {0, 0, 12, 10}},
        {"no rows", 2, 2, 0, 5, {0, 0, 12, 10}},
        {"outside the clip", 0, 0, 3, 3, {5, 5, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Colour> row;
        // Each column gets its own colour, so a row that was shifted or reversed would differ from
        // the reference.
        for (int i = 0; i < c.columns; ++i)
            row.push_back(Colour(static_cast<uint8_t>(10 + i), static_cast<uint8_t>(200 - i), 7));
        GetSurface().Resize(12, 10);
        SetClip(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
        // The reference calls PutPixel for every pixel of the box, under the same clip.
        for (int j = 0; j < c.h; ++j)
            for (int i = 0; i < c.columns; ++i)
                PutPixel(c.x + i, c.y + j, row[static_cast<size_t>(i)]);
        // 12 by 10 is 120 pixels, the whole buffer, so pixels outside the box are compared too.
        const std::vector<uint32_t> expected(GetSurface().Pixels(), GetSurface().Pixels() + 120);
        GetSurface().Resize(12, 10);
        // Resize reset the clip, so it is set again before the call under test.
        SetClip(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
        FillBoxWithRow(c.x, c.y, c.h, row);
        EXPECT_EQ(std::vector<uint32_t>(GetSurface().Pixels(), GetSurface().Pixels() + 120),
                  expected);
    }
}

// A framed box sets exactly the pixels of its outline and then its inside drawn apart, inside
// the clip only.
TEST_F(SurfaceTest, FramedBoxIsAnOutlineThenItsInside) {
    struct Case {
        const char* name;
        int x, y, w, h;
        ClipRect clip;
    };
    const Case cases[] = {
        {"inside", 2, 1, 6, 5, {0, 0, 12, 10}},
        {"smallest with an inside", 4, 4, 3, 3, {0, 0, 12, 10}},
        {"two rows", 1, 1, 5, 2, {0, 0, 12, 10}},
        {"two columns", 1, 1, 2, 6, {0, 0, 12, 10}},
        {"one pixel", 3, 3, 1, 1, {0, 0, 12, 10}},
        {"past every edge", -3, -2, 20, 20, {0, 0, 12, 10}},
        {"left and top edges cut", -1, -1, 6, 6, {0, 0, 12, 10}},
        {"clipped inside", 1, 0, 10, 9, {3, 2, 4, 5}},
        {"clip on the right edge", 1, 1, 8, 6, {8, 0, 4, 10}},
        {"clip on the bottom edge", 1, 1, 8, 6, {0, 6, 12, 4}},
        {"outside the clip", 0, 0, 3, 3, {5, 5, 4, 4}},
    };
    const Colour frame{200, 10, 30};
    const Colour inside{20, 240, 60};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetSurface().Resize(12, 10);
        SetClip(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
        DrawBox(c.x, c.y, c.w, c.h, frame);
        // The reference draws the outline, then a fill one pixel in and two pixels smaller each
        // way. For a side of one or two pixels the fill size is 0 or negative, so the fill draws
        // nothing.
        FillBox(c.x + 1, c.y + 1, c.w - 2, c.h - 2, inside);
        const std::vector<uint32_t> expected(GetSurface().Pixels(), GetSurface().Pixels() + 120);
        GetSurface().Resize(12, 10);
        SetClip(c.clip.x, c.clip.y, c.clip.width, c.clip.height);
        FillFramedBox(c.x, c.y, c.w, c.h, frame, inside);
        EXPECT_EQ(std::vector<uint32_t>(GetSurface().Pixels(), GetSurface().Pixels() + 120),
                  expected);
    }
}

// In a 4 by 3 bevel at (1, 1), the top row and left column are light and the bottom row and right
// column dark. The dark right column takes the top-right corner, the light left column takes the
// bottom-left one, and the inside stays unset.
TEST_F(SurfaceTest, BevelBoxIsLightTopLeftAndDarkBottomRight) {
    const Colour light{200, 200, 200};
    const Colour dark{50, 50, 50};
    DrawBevelBox(1, 1, 4, 3, light, dark);
    const uint32_t l = ToPixel(light);
    const uint32_t d = ToPixel(dark);
    // Rows y = 1..3 of columns x = 0..5.
    const std::vector<std::vector<uint32_t>> expected = {
        {0, l, l, l, d, 0},
        {0, l, 0, 0, d, 0},
        {0, l, d, d, d, 0},
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(GetSurface().GetPixel(x, y + 1), expected[y][x]) << x << "," << y + 1;
    // Nothing is drawn above or below the box.
    EXPECT_EQ(GetSurface().GetPixel(1, 0), 0u);
    EXPECT_EQ(GetSurface().GetPixel(1, 4), 0u);
}

TEST_F(SurfaceTest, ColourBecomesRedGreenBluePixel) {
    // The fourth component does not reach the pixel, which holds red, green and blue from the high
    // byte to the low one.
    PutPixel(0, 0, Colour(0x12, 0x34, 0x56, 0x00));
    EXPECT_EQ(GetSurface().GetPixel(0, 0), 0x123456u);
}

TEST_F(SurfaceTest, ClipLimitsEveryPrimitive) {
    // The clip covers x 2 to 5 and y 2 to 4.
    SetClip(2, 2, 4, 3);
    FillBox(0, 0, 12, 10, kWhite);
    EXPECT_EQ(SetPixels(), Rectangle(2, 2, 4, 3));

    GetSurface().Resize(12, 10);
    SetClip(2, 2, 4, 3);
    DrawHLine(0, 2, 12, kWhite);
    DrawVLine(5, 0, 10, kWhite);
    PutPixel(1, 1, kWhite);
    DrawBox(0, 0, 12, 10, kWhite); // entirely outside the clip
    // The line at y 2 gives four pixels and the line at x 5 adds two below it. (1,1) and the box's
    // outline along the surface border lie outside the clip.
    EXPECT_EQ(SetPixels(), (Points{{2, 2}, {3, 2}, {4, 2}, {5, 2}, {5, 3}, {5, 4}}));
}

TEST_F(SurfaceTest, StippleKeepsItsPatternWhenClipped) {
    SetClip(5, 0, 12, 10);
    DrawStippleBox(4, 0, 4, 2, kWhite);
    // Unclipped it would set (4,0) (6,0) (5,1) (7,1); the clip removes only (4,0).
    EXPECT_EQ(SetPixels(), (Points{{6, 0}, {5, 1}, {7, 1}}));
}

TEST_F(SurfaceTest, SetClipReplacesInsteadOfIntersecting) {
    SetClip(0, 0, 2, 2);
    SetClip(6, 6, 2, 2);
    FillBox(0, 0, 12, 10, kWhite);
    EXPECT_EQ(SetPixels(), Rectangle(6, 6, 2, 2));
}

TEST_F(SurfaceTest, NestedClipScopesRestoreTheOuterRectangle) {
    // ClipScope sets its rectangle and, when it goes out of scope, puts back the one that was in
    // force when it was made.
    SetClip(1, 1, 10, 8);
    {
        ClipScope outer(2, 2, 6, 6);
        {
            ClipScope inner(3, 3, 1, 1);
            EXPECT_EQ(GetSurface().GetClip(), (ClipRect{3, 3, 1, 1}));
        }
        EXPECT_EQ(GetSurface().GetClip(), (ClipRect{2, 2, 6, 6}));
        FillBox(0, 0, 12, 10, kWhite);
    }
    EXPECT_EQ(GetSurface().GetClip(), (ClipRect{1, 1, 10, 8}));
    EXPECT_EQ(SetPixels(), Rectangle(2, 2, 6, 6));
}

TEST_F(SurfaceTest, ClipPartlyOffTheSurfaceIsCutToIt) {
    SetClip(-5, 8, 100, 100);
    FillBox(0, 0, 12, 10, kWhite);
    EXPECT_EQ(SetPixels(), Rectangle(0, 8, 12, 2));
    // The clip keeps the values it was given; only drawing is cut to the surface.
    EXPECT_EQ(GetSurface().GetClip(), (ClipRect{-5, 8, 100, 100}));
}

TEST_F(SurfaceTest, HugeCoordinatesDoNotWrapAround) {
    // 0x7FFFFFF0 plus 0x7FFFFFFF would overflow int, and a fill whose end wrapped to a small value
    // would show pixels, so none may appear. The line from -0x7FFFFFFF with that length ends just
    // before x 0 and sets nothing either.
    SetClip(0, 0, 0x7FFFFFFF, 0x7FFFFFFF);
    FillBox(0x7FFFFFF0, 0, 0x7FFFFFFF, 5, kWhite);
    DrawHLine(-0x7FFFFFFF, 0, 0x7FFFFFFF, kWhite);
    EXPECT_EQ(SetPixels(), Points{});
}

TEST_F(SurfaceTest, ResizeClearsAndResetsTheClip) {
    SetClip(1, 1, 1, 1);
    GetSurface().Resize(4, 3);
    // Resize sets the clip to the new size.
    EXPECT_EQ(GetSurface().GetClip(), (ClipRect{0, 0, 4, 3}));
    FillBox(0, 0, 10, 10, kWhite);
    EXPECT_EQ(SetPixels(), Rectangle(0, 0, 4, 3));
}

} // namespace

namespace {

// A frame that redraws only part of the window touches nothing outside it, whatever clip the
// widgets set while it lasts; afterwards the clip alone decides again.
TEST_F(SurfaceTest, RedrawLimitBoundsEveryClip) {
    struct Case {
        const char* name;
        ClipRect limit;
        std::function<void()> draw;
        Points expected;
    };
    // The drawn area is the clip intersected with the limit. A limit of x 2 to 5 and y 3 to 4 with
    // a clip of x 5 to 9 and y 4 to 8 leaves only (5, 4). A clip beside the limit leaves nothing,
    // and a limit past the surface is cut to (10, 8) through (11, 9).
    const std::vector<Case> cases = {
        {"a fill of the whole surface",
         {2, 3, 4, 2},
         [] { FillBox(0, 0, 12, 10, kWhite); },
         Rectangle(2, 3, 4, 2)},
        {"a widget's clip wider than the limit",
         {2, 3, 4, 2},
         [] {
             ClipScope clip(0, 0, 12, 10);
             FillBox(0, 0, 12, 10, kWhite);
         },
         Rectangle(2, 3, 4, 2)},
        {"a clip overlapping the limit's corner",
         {2, 3, 4, 2},
         [] {
             ClipScope clip(5, 4, 5, 5);
             FillBox(0, 0, 12, 10, kWhite);
         },
         Rectangle(5, 4, 1, 1)},
        {"a clip beside the limit",
         {2, 3, 4, 2},
         [] {
             ClipScope clip(8, 0, 4, 10);
             FillBox(0, 0, 12, 10, kWhite);
         },
         {}},
        {"a limit reaching past the surface",
         {10, 8, 20, 20},
         [] { FillBox(0, 0, 12, 10, kWhite); },
         Rectangle(10, 8, 2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface& surface = GetSurface();
        surface.Resize(12, 10);
        surface.SetRedrawLimit(c.limit);
        c.draw();
        EXPECT_EQ(SetPixels(), c.expected);
        // After ClearRedrawLimit a full fill reaches every pixel again, so the limit does not
        // outlast the frame.
        surface.ClearRedrawLimit();
        FillBox(0, 0, 12, 10, kWhite);
        EXPECT_EQ(SetPixels(), Rectangle(0, 0, 12, 10)) << "the limit was cleared";
    }
}

} // namespace
