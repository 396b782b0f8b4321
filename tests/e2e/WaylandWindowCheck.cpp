// The main window on a Wayland compositor: it opens, shows a picture through SDL's own window
// surface (filled with 0x336699 here, for the script to find on the screen), and reports the
// characters typed into it ("typed <code>") until Escape arrives or 40 seconds pass. Run by
// wayland-weston.sh with SDL_VIDEODRIVER=wayland and no X display.
#include "platform/InputManager.h"
#include "platform/MainWindow.h"
#include "platform/Surface.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main() {
    MainWindow window;
    std::string error;
    if (!window.Create(0, 0, 400, 300, error)) {
        std::printf("FAIL: %s\n", error.c_str());
        return 1;
    }
    InputManager input;
    Surface& surface = GetSurface();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    bool announced = false;
    while (std::chrono::steady_clock::now() < end) {
        input.Advance();
        window.PumpEvents(&input);
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                surface.Row(y)[x] = 0x336699;
        window.Flip(surface);
        if (!announced) {
            std::printf("shown %dx%d\n", window.ClientWidth(), window.ClientHeight());
            announced = true;
        }
        for (const char32_t c : input.TypedCharacters())
            std::printf("typed %u\n", static_cast<unsigned>(c));
        std::fflush(stdout);
        if (input.TypedCharacters().find(U'\x1b') != std::u32string_view::npos || g_keyPressed[27])
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("no Escape within 40 s\n");
    return 2;
}
