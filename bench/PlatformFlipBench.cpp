// Copies a 1920 x 1080 surface to the window (the flip) and prints the time of one copy. Needs a
// display of at least that size (the runner starts Xvfb).
#include "bench/BenchSupport.h"
#include "platform/MainWindow.h"
#include "platform/Surface.h"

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
        const BenchClock::time_point start = BenchClock::now();
        window.Flip(surface);
        times.push_back(MillisecondsSince(start));
        window.PumpEvents(nullptr);
    }
    std::printf("flip %dx%d: median %.2f ms, mean %.2f ms per frame\n", window.ClientWidth(),
                window.ClientHeight(), Median(times), Mean(times));
    return 0;
}
