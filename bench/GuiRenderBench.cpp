// Draws a full 1920 x 1080 window of the toolkit's widgets (containers with their frames, panels
// with scroll bars, buttons and tick boxes, the tabbed output window, the status bar) and prints
// the time of one whole drawing, beside the time of merely clearing the surface once.
#include "bench/BenchSupport.h"
#include "core/Application.h"
#include "platform/Font.h"
#include "platform/ResourceManager.h"
#include "platform/Surface.h"
#include "tests/gui/WidgetGallery.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main() {
    // The same DejaVu faces as the tests, so the figures do not depend on the installed fonts.
    setenv("FONTCONFIG_FILE", SCRIVLET_SOURCE_DIR "/tests/platform/fonts.conf", 1);
    Font font;
    if (!font.Create("Tahoma", 8, false))
        return 1;
    g_app.propFont = &font;
    ResourceManager resources(SCRIVLET_SOURCE_DIR "/data");
    g_resourceManager = &resources;

    Surface& surface = GetSurface();
    surface.Resize(1920, 1080);
    WidgetGallery gallery;
    gallery.LayOut(1920, 1080);
    for (int frame = 0; frame < 20; ++frame)
        gallery.Render();

    std::vector<double> render;
    std::vector<double> clear;
    for (int frame = 0; frame < 300; ++frame) {
        BenchClock::time_point start = BenchClock::now();
        surface.Fill(0);
        clear.push_back(MillisecondsSince(start));
        start = BenchClock::now();
        gallery.Render();
        render.push_back(MillisecondsSince(start));
    }
    std::printf("render 1920x1080 widget tree: median %.3f ms, mean %.3f ms per frame "
                "(goal <= 1 ms)\n",
                Median(render), Mean(render));
    std::printf("for scale, clearing the surface once: median %.3f ms\n", Median(clear));
    g_resourceManager = nullptr;
    g_app.propFont = nullptr;
    return 0;
}
