#pragma once

#include "core/Colour.h"

#include <vector>

// The stars that fly towards the viewer behind a document whose first line is exactly
// "Elite Coder". One field serves every view; it is made on first use from the editor's random
// sequence, so it is the same field on every run.
class StarField {
public:
    struct Star {
        double x = 0;
        double y = 0;
        double z = 0;
    };

    static StarField& Shared();

    // Moves every star closer by the frame's time; a star that passes the viewer starts again
    // at the back.
    void Advance(double frameTime);
    // Draws the field centred in the rectangle, each star brighter the closer it is.
    void Render(int x, int y, int width, int height, const Colour& background) const;

    const std::vector<Star>& Stars() const { return m_stars; }

    static constexpr int kStarCount = 1000;

private:
    StarField();

    std::vector<Star> m_stars;
};
