// Copies a 1920 x 1080 surface to the window (the flip) and prints the time of one copy. Needs a
// display of at least that size (the runner starts Xvfb).
#include "platform/MainWindow.h"
#include "platform/Surface.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

int main() {
    MainWindow window;
    std::string error;
    if (!window.Create(0, 0, 1920, 1080, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < 20; ++i)
        window.PumpEvents(nullptr);
    Surface& surface = GetSurface();
    std::vector<double> times;
    for (int frame = 0; frame < 300; ++frame) {
        surface.Fill(0x101010u * static_cast<uint32_t>(frame % 8));
        const auto start = std::chrono::steady_clock::now();
        window.Flip(surface);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        window.PumpEvents(nullptr);
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    std::printf("flip %dx%d: median %.2f ms, mean %.2f ms per frame\n", window.ClientWidth(),
                window.ClientHeight(), times[times.size() / 2],
                sum / static_cast<double>(times.size()));
    return 0;
}
