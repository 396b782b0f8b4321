#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FileOpenEventHandler;
class InputManager;
class Surface;
struct ClipRect;

// The editor's one top-level window: a plain frame around the drawing surface. It keeps the
// surface the size of its client area, hands input to the input manager, passes dropped files
// to the file-open handler in the order they arrive, and turns the close button into a close
// request (the window is never destroyed by it; the editor decides whether to quit).
class MainWindow {
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Opens the window titled "Scrivlet" with the client size clamped to 320..3000 x 240..2300
    // and the position kept on the desktop ((-1, -1) means none was saved), and sizes the
    // surface to match. Without a display it returns false with a one-line reason in error.
    bool Create(int left, int top, int clientWidth, int clientHeight, std::string& error);

    // Handles every pending window event: window changes here, input to the input manager
    // (which may be null before it exists). Answers how many events were taken, wake-ups from
    // other threads included.
    int PumpEvents(InputManager* input);
    // Sleeps until a window event arrives, WakeFrameLoop is called, or the seconds have passed;
    // returns at once when an event is already waiting. The event is left for PumpEvents.
    void WaitForEvents(double seconds);

    // Copies the surface's client-sized top-left part to the screen.
    void Flip(const Surface& surface);
    // Copies only the rectangles given (surface pixels); the rest of the window is left as shown.
    void FlipAreas(const Surface& surface, const std::vector<ClipRect>& areas);

    // The title is UTF-8 (file names in it are bytes, UTF-8 in practice); a title that is not
    // valid UTF-8 is read as 8-bit text.
    void SetTitle(std::string_view title);
    void Maximise();
    bool IsMaximised() const;
    void BringToFront();

    // The outer window's top-left corner on the desktop and the client size, in pixels.
    const int& Left() const { return m_left; }
    const int& Top() const { return m_top; }
    const int& ClientWidth() const { return m_clientWidth; }
    const int& ClientHeight() const { return m_clientHeight; }

    void SetFileOpenHandler(FileOpenEventHandler* handler) { m_fileOpenHandler = handler; }
    // Passes a file to the file-open handler, when one is installed.
    void OpenFile(const std::string& fileName);
    // Run after the client area changed size, so the contents follow a live resize (the frame
    // loop installs one frame of its own here).
    void SetResizeCallback(std::function<void()> callback) {
        m_resizeCallback = std::move(callback);
    }

    bool IsOpen() const;
    // The native handle for platform code (message box ownership); null before Create.
    void* NativeHandle() const;

private:
    struct Window;
    void HandleWindowEvent(const void* sdlEvent, InputManager* input);
    // The event a wait ended with, else the next one in SDL's queue.
    bool TakeEvent(union SDL_Event& event);
    void UpdatePosition();
    void UpdateClientSize(int width, int height);

    std::unique_ptr<Window> m_window;
    int m_left = 0;
    int m_top = 0;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_borderLeft = 0;
    int m_borderTop = 0;
    FileOpenEventHandler* m_fileOpenHandler = nullptr;
    std::function<void()> m_resizeCallback;
};

// The window the message boxes belong to, when one is open.
MainWindow* GetMainWindowForDialogs();
