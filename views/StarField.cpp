/*
 * Builds one shared set of stars at random positions. Each frame moves them towards the viewer,
 * and Render draws each star as a 3-pixel box projected by its depth.
 */
#include "views/StarField.h"

#include "platform/Drawing.h"
#include "platform/Random.h"

#include <algorithm>

namespace {

double Uniform() {
    // Dividing by 2^32 gives a value in [0, 1).
    return RandomU32() / 4294967296.0;
}

} // namespace

StarField& StarField::Shared() {
    static StarField field;
    return field;
}

StarField::StarField() {
    m_stars.reserve(kStarCount);
    for (int i = 0; i < kStarCount; ++i) {
        Star star;
        star.x = 0.5 - Uniform();
        star.y = 0.5 - Uniform();
        // The depth starts in (-1, 1]. Stars at 0 or behind are skipped by Render until Advance
        // wraps them.
        star.z = 2.0 * (0.5 - Uniform());
        m_stars.push_back(star);
    }
}

void StarField::Advance(double frameTime) {
    for (Star& star : m_stars) {
        star.z -= frameTime * 0.3;
        // Wrapping by 2 keeps the spacing between stars: a star at 0.05 moves to 2.05.
        if (star.z < 0.1)
            star.z += 2.0;
    }
}

void StarField::Render(int x, int y, int width, int height, const Colour& background) const {
    const double cx = x + width / 2;
    const double cy = y + height / 2;
    const double scale = 1.5 * std::max(width, height);
    const Colour white(255, 255, 255, 255);
    for (const Star& star : m_stars) {
        // A star made behind the viewer (z below 0.1 before its first frame) is not drawn.
        if (star.z <= 0.0)
            continue;
        FillBox(static_cast<int>(cx + star.x * scale / star.z),
                static_cast<int>(cy + star.y * scale / star.z), 3, 3,
                background.Blend(white, (2.1 - star.z) * 0.5));
    }
}
