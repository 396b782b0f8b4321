/*
 * Checks Colour arithmetic, blending and grey level against tables of expected colours. Each
 * ColourCase pairs a lambda that computes a colour with the value it must equal, and SCOPED_TRACE
 * names the case that fails.
 */
#include "core/Colour.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct ColourCase {
    const char* name;
    std::function<Colour()> compute;
    Colour expected;
};

// Channels clamp to 0..255, and the result keeps the left operand's alpha; only Blend mixes alpha
// too, giving 69 from 40 and 99. Multiplying truncates: grey * 1.5 gives 150, 225 and 300, clamped
// to 255, while a third gives 33.3, 50 and 66.7, cut to 33, 50 and 66.
TEST(ColourTest, ArithmeticSaturatesAndKeepsTheLeftAlpha) {
    const Colour grey(100, 150, 200, 40);
    const Colour light(200, 200, 10, 99);
    // Dividing by zero saturates each nonzero channel, so 10 / 0 gives 255, and leaves 0 channels
    // at 0.
    const ColourCase cases[] = {
        {"add saturates", [&] { return grey + light; }, Colour(255, 255, 210, 40)},
        {"subtract stops at 0", [&] { return grey - light; }, Colour(0, 0, 190, 40)},
        {"multiply truncates", [&] { return grey * 1.5; }, Colour(150, 225, 255, 40)},
        {"multiply by a third", [&] { return grey * (1.0 / 3.0); }, Colour(33, 50, 66, 40)},
        {"negative factor", [&] { return grey * -2.0; }, Colour(0, 0, 0, 40)},
        {"divide", [&] { return grey / 4.0; }, Colour(25, 37, 50, 40)},
        {"divide by zero", [] { return Colour(0, 10, 0, 7) / 0.0; }, Colour(0, 255, 0, 7)},
        {"multiply in place",
         [&] {
             Colour c = grey;
             c *= 0.5;
             return c;
         },
         Colour(50, 75, 100, 40)},
        {"multiply in place by 0 does nothing",
         [&] {
             // Unlike operator*, where a negative factor gives black, multiplying in place by zero
             // or by a negative factor leaves the colour unchanged.
             Colour c = grey;
             c *= 0.0;
             return c;
         },
         grey},
        {"multiply in place by -1 does nothing",
         [&] {
             Colour c = grey;
             c *= -1.0;
             return c;
         },
         grey},
        {"add in place",
         [&] {
             Colour c = grey;
             c += light;
             return c;
         },
         Colour(255, 255, 210, 40)},
        {"subtract in place",
         [&] {
             Colour c = light;
             c -= grey;
             return c;
         },
         Colour(100, 50, 0, 99)},
        {"add signed clamps",
         [&] {
             Colour c = grey;
             // Each signed offset is added and then clamped: 100 - 120 gives 0, 150 + 10 gives 160
             // and 200 + 80 gives 255.
             c.AddSigned(-120, 10, 80);
             return c;
         },
         Colour(0, 160, 255, 40)},
        {"blend halfway", [&] { return grey.Blend(light, 0.5); }, Colour(150, 175, 105, 69)},
        {"blend none", [&] { return grey.Blend(light, 0.0); }, grey},
        {"blend whole", [&] { return grey.Blend(light, 1.0); }, light},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Colour got = c.compute();
        EXPECT_EQ(got, c.expected)
            << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a);
    }
}

// The fraction steps from 0 to 1 by 0.05, so rounding at no mix point may shift a channel of a
// colour blended with itself.
TEST(ColourTest, BlendingAColourWithItselfKeepsIt) {
    const Colour colour(255, 101, 7, 255);
    for (double fraction = 0.0; fraction <= 1.0; fraction += 0.05)
        EXPECT_EQ(colour.Blend(colour, fraction), colour) << fraction;
}

// The expected levels put pure red, green and blue at 76, 150 and 28, so green weighs most and
// blue least.
TEST(ColourTest, GreyLevelWeighsGreenMost) {
    struct {
        Colour colour;
        int grey;
    } const cases[] = {
        {Colour(255, 255, 255), 255}, {Colour(0, 0, 0), 0},    {Colour(255, 0, 0), 76},
        {Colour(0, 255, 0), 150},     {Colour(0, 0, 255), 28}, {Colour(10, 20, 30), 18},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.colour.GreyLevel(), c.grey);
}

} // namespace
