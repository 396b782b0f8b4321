// Fills a 1920 x 1080 surface with main-font text, every cell a glyph, with the glyph cache warm,
// and prints the time of one frame. Uses the pinned DejaVu faces of the tests.
#include "bench/BenchSupport.h"
#include "core/Application.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/Surface.h"
#include "platform/TextDrawing.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double FillOnce(const std::vector<std::string>& lines) {
    const BenchClock::time_point start = BenchClock::now();
    FillBox(0, 0, 1920, 1080, Colour(50, 50, 50));
    float y = 0;
    for (const std::string& line : lines) {
        DrawTextFixed(0, y, line, static_cast<int>(line.size()));
        y += static_cast<float>(g_mainFont->Height());
    }
    return MillisecondsSince(start);
}

} // namespace

int main() {
    setenv("FONTCONFIG_FILE", SCRIVLET_SOURCE_DIR "/tests/platform/fonts.conf", 0);
    static Font mainFont;
    g_mainFont = &mainFont;
    if (!g_mainFont->Create("Courier", 10, true))
        return 1;
    GetSurface().Resize(1920, 1080);
    SetTextColour(Colour(200, 200, 200));
    const int columns = (1920 + g_mainFont->CharWidth() - 1) / g_mainFont->CharWidth();
    const int rows = (1080 + g_mainFont->Height() - 1) / g_mainFont->Height();
    std::vector<std::string> lines;
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int column = 0; column < columns; ++column)
            line += static_cast<char>(33 + (row * 7 + column) % 94); // no spaces: every cell inked
        lines.push_back(line);
    }
    FillOnce(lines); // warms the glyph cache
    std::vector<double> times;
    for (int frame = 0; frame < 200; ++frame)
        times.push_back(FillOnce(lines));
    std::printf(
        "text fill 1920x1080, %dx%d cells of %dx%d px: median %.2f ms, mean %.2f ms per frame\n",
        columns, rows, g_mainFont->CharWidth(), g_mainFont->Height(), Median(times), Mean(times));
    return 0;
}
