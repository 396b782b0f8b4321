// The window on a real X server: what it shows after a flip, read back from the server, is the
// surface's picture, also after the window has grown; the pointer takes the shapes the GUI asks
// for. Run under with-xvfb.sh.
#include "platform/MainWindow.h"
#include "platform/MouseCursor.h"
#include "platform/Surface.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// Mixes column, row and frame into a 24-bit colour, so a picture that is shifted, stale or copied
// at the wrong size reads back differently; the frame changes only the top byte.
uint32_t Pattern(int x, int y, int frame) {
    return static_cast<uint32_t>(((x * 7 + frame) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 |
                                 ((x ^ y) & 0xFF));
}

// Fills the shared surface, flips it twice, waits for the server, reads the client area back with
// XGetImage and compares a sample of pixels; returns 1 on any mismatch or when the readback fails.
int Check(MainWindow& window, Display* display, ::Window id, int frame) {
    Surface& surface = GetSurface();
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            surface.Row(y)[x] = Pattern(x, y, frame);
    window.Flip(surface);
    // A second flip of the same picture returns only after the first copy has finished.
    window.Flip(surface);
    XSync(display, False);
    const int width = window.ClientWidth();
    const int height = window.ClientHeight();
    XImage* image = XGetImage(display, id, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        std::printf("FAIL: cannot read the window back\n");
        return 1;
    }
    int wrong = 0;
    // Samples every fifth column of every seventh row rather than every pixel.
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width; x += 5)
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != Pattern(x, y, frame))
                ++wrong;
    XDestroyImage(image);
    std::printf("%dx%d frame %d: %d wrong pixels\n", width, height, frame, wrong);
    return wrong == 0 ? 0 : 1;
}

} // namespace

int main() {
    MainWindow window;
    std::string error;
    if (!window.Create(0, 0, 640, 480, error)) {
        std::printf("FAIL: %s\n", error.c_str());
        return 1;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window.NativeHandle()), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return 1;
    Display* display = XOpenDisplay(nullptr);
    // Pumps events for about half a second so the window is mapped before its contents are read.
    for (int i = 0; i < 50; ++i) {
        window.PumpEvents(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    int failures = Check(window, display, info.info.x11.window, 1);
    SDL_SetWindowSize(static_cast<SDL_Window*>(window.NativeHandle()), 900, 700);
    // Waits up to a second for the new size to reach the client area, so the second check runs
    // against the grown window.
    for (int i = 0; i < 100 && window.ClientWidth() != 900; ++i) {
        window.PumpEvents(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    failures += Check(window, display, info.info.x11.window, 2);
    XCloseDisplay(display);

    SetMouseCursor(PointerShape::IBeam);
    SDL_Cursor* ibeam = SDL_GetCursor();
    SetMouseCursor(PointerShape::ResizeHorizontal);
    SDL_Cursor* resize = SDL_GetCursor();
    SetMouseCursor(PointerShape::IBeam);
    // The I-beam must differ from the default cursor and from the resize cursor, and asking for it
    // again must give back the same cursor object.
    if (ibeam == SDL_GetDefaultCursor() || resize == ibeam || SDL_GetCursor() != ibeam) {
        std::printf("FAIL: the pointer did not take the shapes asked for\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
