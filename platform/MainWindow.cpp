#include "platform/MainWindow.h"

#include "core/Application.h"
#include "core/Charset.h"
#include "core/FrameWake.h"
#include "platform/FileOpenEventHandler.h"
#include "platform/InputManager.h"
#include "platform/SdlInput.h"
#include "platform/Surface.h"
#include "platform/WaylandProbe.h"
#include "platform/WindowPlacement.h"
#include "platform/X11Presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

MainWindow* g_dialogOwner = nullptr;

// SDL's reasons are meant for one line of the report; a stray line break would split it.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

// The event type that only interrupts the frame loop's wait; registered with the first window.
Uint32 g_wakeEventType = 0;

// Called from any thread by WakeFrameLoop.
void PostWakeEvent() {
    SDL_Event event{};
    event.type = g_wakeEventType;
    SDL_PushEvent(&event);
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool HasDisplayOrChosenDriver() {
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("SDL_VIDEODRIVER");
}

// Drivers that show no window on a desktop: the stand-ins for tests and headless runs, and the
// console's frame buffer. SDL would fall back to them when no desktop answers (leaving an editor
// nobody can see holding the single-instance socket), so they are used only when
// SDL_VIDEODRIVER names them.
bool IsUsedOnlyWhenNamed(std::string_view driver) {
    for (const std::string_view name : {"offscreen", "dummy", "evdev", "KMSDRM"}) {
        if (driver == name)
            return true;
    }
    return false;
}

// A Wayland client finds the compositor's socket by name in $XDG_RUNTIME_DIR; without that
// folder (and without a full path or an inherited socket) it cannot connect, and would say so on
// standard error in a line of its own.
bool WaylandIsUnreachable() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return !IsSet("XDG_RUNTIME_DIR") && !IsSet("WAYLAND_SOCKET") && !(display && display[0] == '/');
}

// Starts SDL's video with the driver SDL_VIDEODRIVER names, else with the first desktop driver
// that opens. On failure the error holds every driver's reason on one line.
bool StartVideo(std::string& error) {
    if (IsSet("SDL_VIDEODRIVER")) {
        if (std::string_view(std::getenv("SDL_VIDEODRIVER")) == "wayland") {
            if (const std::optional<std::string> problem = FindWaylandProblem()) {
                error = "Couldn't open the window: " + *problem;
                return false;
            }
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return true;
        error = std::string("Couldn't open the window: ") + SDL_GetError();
        return false;
    }
    // SDL's reason names the driver only ("x11 not available"), so the displays tried are added.
    std::string reasons;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string driver = SDL_GetVideoDriver(i);
        if (IsUsedOnlyWhenNamed(driver))
            continue;
        if (driver == "wayland" && WaylandIsUnreachable()) {
            reasons += (reasons.empty() ? "" : "; ") + driver + ": XDG_RUNTIME_DIR is not set";
            continue;
        }
        if (driver == "wayland") {
            if (const std::optional<std::string> problem = FindWaylandProblem()) {
                reasons += (reasons.empty() ? "" : "; ") + *problem;
                continue;
            }
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (started)
            return true;
        reasons += (reasons.empty() ? "" : "; ") + OneLine(SDL_GetError());
    }
    const auto named = [](const char* name) {
        return std::string(name) +
               (IsSet(name) ? "='" + std::string(std::getenv(name)) + "'" : " unset");
    };
    error = "Couldn't open the window (" + named("DISPLAY") + ", " + named("WAYLAND_DISPLAY") +
            "): " + (reasons.empty() ? "no desktop video driver" : reasons);
    return false;
}

} // namespace

struct MainWindow::Window {
    SDL_Window* window = nullptr;
    bool videoStarted = false;
    std::unique_ptr<X11Presenter> presenter;
    // The event that ended a wait, handled first by the next PumpEvents.
    std::optional<SDL_Event> heldEvent;

    ~Window() {
        if (window)
            SetFrameLoopWaker(nullptr);
        presenter.reset();
        if (window)
            SDL_DestroyWindow(window);
        if (videoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

MainWindow::MainWindow() : m_window(std::make_unique<Window>()) {}

MainWindow::~MainWindow() {
    if (g_dialogOwner == this)
        g_dialogOwner = nullptr;
}

MainWindow* GetMainWindowForDialogs() {
    return g_dialogOwner;
}

bool MainWindow::IsOpen() const {
    return m_window->window != nullptr;
}

void* MainWindow::NativeHandle() const {
    return m_window->window;
}

bool MainWindow::Create(int left, int top, int clientWidth, int clientHeight, std::string& error) {
    // Without a display SDL would try the console's frame buffer; the editor is a desktop
    // program, and headless runs ask for the offscreen driver by name.
    if (!HasDisplayOrChosenDriver()) {
        error = "Couldn't open the window: no display (DISPLAY and WAYLAND_DISPLAY are not set; "
                "SDL_VIDEODRIVER=offscreen runs without one)";
        return false;
    }
    // The editor handles SIGINT, SIGTERM and SIGHUP itself (TerminationSignals.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A text editor leaves the screen saver alone; SDL would otherwise suspend it and ask the
    // session bus to inhibit it while the window is open.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!StartVideo(error))
        return false;
    // On X11 (and SDL's stand-ins) the window surface is a plain copy target: SDL would otherwise
    // put a GPU texture (and a whole OpenGL driver) behind it, which only slows a full-window
    // copy down. SDL's Wayland driver has no plain surface of its own, so there SDL chooses.
    if (std::string_view(SDL_GetCurrentVideoDriver()) != "wayland")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    m_window->videoStarted = true;

    SDL_Rect desktop{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &desktop);
    const WindowPlacement placement = ClampWindowPlacement(
        left, top, clientWidth, clientHeight, desktop.x + desktop.w, desktop.y + desktop.h);
    m_clientWidth = placement.clientWidth;
    m_clientHeight = placement.clientHeight;

    m_window->window = SDL_CreateWindow("Scrivlet", placement.left, placement.top, m_clientWidth,
                                        m_clientHeight, SDL_WINDOW_RESIZABLE);
    if (!m_window->window) {
        error = std::string("Couldn't open the window: ") + SDL_GetError();
        return false;
    }
    // SDL places the client area; the saved position is the outer window's, so the frame is
    // measured once (it is 0 without a window manager) and the window moved by it.
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(m_window->window, &m_borderTop, &m_borderLeft, &bottom, &right) !=
        0)
        m_borderTop = m_borderLeft = 0;
    if (m_borderTop || m_borderLeft)
        SDL_SetWindowPosition(m_window->window, placement.left + m_borderLeft,
                              placement.top + m_borderTop);
    UpdatePosition();
    GetSurface().Resize(m_clientWidth, m_clientHeight);
    m_window->presenter = X11Presenter::Create(m_window->window);
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_StartTextInput();
    g_dialogOwner = this;
    if (g_wakeEventType == 0)
        g_wakeEventType = SDL_RegisterEvents(1);
    if (g_wakeEventType != static_cast<Uint32>(-1))
        SetFrameLoopWaker(PostWakeEvent);
    return true;
}

void MainWindow::UpdatePosition() {
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(m_window->window, &x, &y);
    m_left = x - m_borderLeft;
    m_top = y - m_borderTop;
}

void MainWindow::UpdateClientSize(int width, int height) {
    RequestRedraw();
    if (m_window->presenter)
        m_window->presenter->ForgetShownPicture();
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_clientWidth && height == m_clientHeight)
        return;
    m_clientWidth = width;
    m_clientHeight = height;
    GetSurface().Resize(width, height);
    if (m_resizeCallback)
        m_resizeCallback();
}

void MainWindow::HandleWindowEvent(const void* sdlEvent, InputManager* input) {
    const SDL_WindowEvent& event = static_cast<const SDL_Event*>(sdlEvent)->window;
    switch (event.event) {
    case SDL_WINDOWEVENT_MOVED:
        UpdatePosition();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        UpdateClientSize(event.data1, event.data2);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        RequestRedraw();
        if (m_window->presenter)
            m_window->presenter->ForgetShownPicture();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        if (input)
            input->OnCloseRequest();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (input)
            input->OnFocusGained((SDL_GetModState() & KMOD_CTRL) != 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (input)
            input->OnFocusLost();
        break;
    case SDL_WINDOWEVENT_LEAVE:
        if (input)
            input->OnMouseLeftWindow();
        break;
    default:
        break;
    }
}

void MainWindow::OpenFile(const std::string& fileName) {
    if (m_fileOpenHandler)
        m_fileOpenHandler->OnFileOpen(fileName);
}

void MainWindow::WaitForEvents(double seconds) {
    if (!m_window->window || m_window->heldEvent || seconds <= 0.0)
        return;
    // SDL sleeps in the X connection's select until an event arrives or another thread posts
    // one; the event it returns is kept, in order, for the next PumpEvents.
    const int milliseconds = static_cast<int>(std::ceil(seconds * 1000.0));
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, milliseconds) == 1)
        m_window->heldEvent = event;
}

int MainWindow::PumpEvents(InputManager* input) {
    SDL_Event event;
    int taken = 0;
    while (TakeEvent(event)) {
        ++taken;
        if (event.type == g_wakeEventType)
            continue;
        switch (event.type) {
        case SDL_WINDOWEVENT:
            HandleWindowEvent(&event, input);
            break;
        case SDL_QUIT:
            // The last window's close button, or a termination signal: both ask to close.
            if (input)
                input->OnCloseRequest();
            break;
        case SDL_DROPFILE:
            // File names are bytes and are passed on unconverted.
            if (event.drop.file) {
                OpenFile(event.drop.file);
                SDL_free(event.drop.file);
            }
            break;
        default:
            if (input)
                TranslateInputEvent(event, *input);
            break;
        }
    }
    return taken;
}

bool MainWindow::TakeEvent(SDL_Event& event) {
    if (m_window->heldEvent) {
        event = *m_window->heldEvent;
        m_window->heldEvent.reset();
        return true;
    }
    return SDL_PollEvent(&event) == 1;
}

void MainWindow::Flip(const Surface& surface) {
    FlipAreas(surface, {ClipRect{0, 0, surface.Width(), surface.Height()}});
}

void MainWindow::FlipAreas(const Surface& surface, const std::vector<ClipRect>& areas) {
    if (!m_window->window)
        return;
    if (m_window->presenter) {
        const int width = std::min(surface.Width(), m_clientWidth);
        const int height = std::min(surface.Height(), m_clientHeight);
        bool shown = true;
        for (const ClipRect& area : areas)
            shown = shown && (width <= 0 || height <= 0 ||
                              m_window->presenter->PresentArea(surface, width, height, area));
        if (shown)
            return;
        m_window->presenter.reset(); // from now on through SDL
    }
    SDL_Surface* target = SDL_GetWindowSurface(m_window->window);
    if (!target)
        return;
    const int width = std::min({surface.Width(), target->w, m_clientWidth});
    const int height = std::min({surface.Height(), target->h, m_clientHeight});
    std::vector<SDL_Rect> shownRects;
    if (SDL_MUSTLOCK(target))
        SDL_LockSurface(target);
    for (const ClipRect& area : areas) {
        const int left = std::max(area.x, 0);
        const int top = std::max(area.y, 0);
        const int right = std::min<long long>(static_cast<long long>(area.x) + area.width, width);
        const int bottom =
            std::min<long long>(static_cast<long long>(area.y) + area.height, height);
        if (left >= right || top >= bottom)
            continue;
        shownRects.push_back({left, top, right - left, bottom - top});
        uint8_t* firstRow = static_cast<uint8_t*>(target->pixels) +
                            static_cast<ptrdiff_t>(top) * target->pitch +
                            static_cast<ptrdiff_t>(left) * target->format->BytesPerPixel;
        if (target->format->format == SDL_PIXELFORMAT_RGB888) {
            for (int y = top; y < bottom; ++y)
                std::memcpy(firstRow + static_cast<ptrdiff_t>(y - top) * target->pitch,
                            surface.Row(y) + left, static_cast<size_t>(right - left) * 4);
        } else {
            SDL_ConvertPixels(right - left, bottom - top, SDL_PIXELFORMAT_RGB888,
                              surface.Row(top) + left, surface.Width() * 4, target->format->format,
                              firstRow, target->pitch);
        }
    }
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
    if (!shownRects.empty())
        SDL_UpdateWindowSurfaceRects(m_window->window, shownRects.data(),
                                     static_cast<int>(shownRects.size()));
}

void MainWindow::SetTitle(std::string_view title) {
    if (m_window->window)
        SDL_SetWindowTitle(m_window->window, AnyTextToUtf8(title).c_str());
}

void MainWindow::Maximise() {
    if (m_window->window)
        SDL_MaximizeWindow(m_window->window);
}

bool MainWindow::IsMaximised() const {
    return m_window->window && (SDL_GetWindowFlags(m_window->window) & SDL_WINDOW_MAXIMIZED) != 0;
}

void MainWindow::BringToFront() {
    if (!m_window->window)
        return;
    if (SDL_GetWindowFlags(m_window->window) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(m_window->window);
    SDL_RaiseWindow(m_window->window);
}
