#pragma once

// Internal to platform/: shows the surface in an X11 window through MIT shared memory on a
// connection of its own. The X server's copy then runs while the editor prepares the next
// frame; a flip waits only for the previous copy to finish. SDL's own path instead waits for
// the server after every flip (XSync), which costs the whole copy on the frame loop's time.

#include <memory>

struct SDL_Window;
class Surface;
struct ClipRect;

class X11Presenter {
public:
    // Null when the window is not on a local X11 display with MIT-SHM and a 32-bit
    // 0x00RRGGBB visual; the caller then flips through SDL.
    static std::unique_ptr<X11Presenter> Create(SDL_Window* window);

    struct Connection;
    // Made by Create.
    explicit X11Presenter(std::unique_ptr<Connection> connection);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Shows the top-left width x height of the surface. False when the image could not be made;
    // the caller falls back to SDL.
    bool Present(const Surface& surface, int width, int height);
    // Shows only the part of the top-left width x height inside area; the rest of the window keeps
    // what it showed.
    bool PresentArea(const Surface& surface, int width, int height, const ClipRect& area);
    // The window lost what it showed (exposed, resized): the next present sends all of it.
    void ForgetShownPicture();

private:
    std::unique_ptr<Connection> m_connection;
};
