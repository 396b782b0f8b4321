#include "platform/X11Presenter.h"

#include "platform/Surface.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <system_error>
#include <thread>

namespace {

// How long a flip waits for the server to finish the previous copy before going on regardless.
constexpr int kCompletionTimeoutMs = 100;

bool g_attachFailed = false;

int RecordAttachError(Display*, XErrorEvent*) {
    g_attachFailed = true;
    return 0;
}

// Makes every page of the image's memory present and touched. A page's first touch costs a fault
// (on a virtual machine a costly one, some 15 ms for a 1280x800 window in all), which this takes
// off the thread that draws.
void TouchPages(char* data, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    // One call makes the pages present more cheaply than a fault each; old kernels refuse it.
    madvise(data, bytes, MADV_POPULATE_WRITE);
#endif
    const size_t page = 4096;
    for (size_t offset = 0; offset < bytes; offset += page)
        data[offset] = 0;
}

// Shared memory only reaches a server on this machine.
bool IsLocalDisplay(const char* name) {
    if (!name)
        return false;
    const std::string_view display(name);
    return display.starts_with(":") || display.starts_with("unix:");
}

} // namespace

struct X11Presenter::Connection {
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int completionEvent = 0;
    XShmSegmentInfo shm{};
    XImage* image = nullptr;
    bool pending = false;
    // Whether the image holds what the window shows, so that rows equal to it need not be sent.
    bool imageShown = false;
    // Touches the pages of a new image while the editor goes on starting; joined before the
    // image is first written or goes.
    std::thread pageToucher;

    ~Connection() {
        WaitForCompletion();
        DestroyImage();
        if (gc)
            XFreeGC(display, gc);
        if (display)
            XCloseDisplay(display);
    }

    void WaitForPages() {
        if (pageToucher.joinable())
            pageToucher.join();
    }

    void DestroyImage() {
        WaitForPages();
        if (!image)
            return;
        XShmDetach(display, &shm);
        XSync(display, False);
        XDestroyImage(image);
        shmdt(shm.shmaddr);
        image = nullptr;
    }

    bool MakeImage(int width, int height) {
        DestroyImage();
        imageShown = false;
        image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                &shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!image)
            return false;
        // The surface's pixels are copied row by row: the image must hold 0x00RRGGBB words.
        const bool sameLayout = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                                image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                                image->byte_order == LSBFirst;
        shm.shmid = sameLayout
                        ? shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height,
                                 IPC_CREAT | 0600)
                        : -1;
        if (shm.shmid < 0) {
            XDestroyImage(image);
            image = nullptr;
            return false;
        }
        shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
        shm.readOnly = False;
        g_attachFailed = false;
        XErrorHandler previous = XSetErrorHandler(RecordAttachError);
        XShmAttach(display, &shm);
        XSync(display, False);
        XSetErrorHandler(previous);
        // Marked for removal now, the segment goes away when both sides have detached.
        shmctl(shm.shmid, IPC_RMID, nullptr);
        if (g_attachFailed) {
            XDestroyImage(image);
            shmdt(shm.shmaddr);
            image = nullptr;
            return false;
        }
        const size_t bytes = static_cast<size_t>(image->bytes_per_line) * height;
        try {
            pageToucher = std::thread(TouchPages, image->data, bytes);
        } catch (const std::system_error&) {
            TouchPages(image->data, bytes);
        }
        return true;
    }

    void WaitForCompletion() {
        while (pending) {
            while (pending && XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == completionEvent)
                    pending = false;
            }
            if (!pending)
                return;
            pollfd waiting{ConnectionNumber(display), POLLIN, 0};
            if (poll(&waiting, 1, kCompletionTimeoutMs) <= 0)
                pending = false; // the server is stuck; do not hang the editor with it
        }
    }
};

X11Presenter::X11Presenter(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection)) {}

X11Presenter::~X11Presenter() = default;

std::unique_ptr<X11Presenter> X11Presenter::Create(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    const char* name = DisplayString(info.info.x11.display);
    if (!IsLocalDisplay(name))
        return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(name);
    if (!connection->display || !XShmQueryExtension(connection->display))
        return nullptr;
    connection->window = info.info.x11.window;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(connection->display, connection->window, &attributes))
        return nullptr;
    connection->visual = attributes.visual;
    connection->depth = attributes.depth;
    connection->gc = XCreateGC(connection->display, connection->window, 0, nullptr);
    connection->completionEvent = XShmGetEventBase(connection->display) + ShmCompletion;
    if (!connection->MakeImage(attributes.width, attributes.height))
        return nullptr;
    return std::make_unique<X11Presenter>(std::move(connection));
}

void X11Presenter::ForgetShownPicture() {
    m_connection->imageShown = false;
}

bool X11Presenter::Present(const Surface& surface, int width, int height) {
    return PresentArea(surface, width, height, {0, 0, width, height});
}

bool X11Presenter::PresentArea(const Surface& surface, int width, int height,
                               const ClipRect& area) {
    Connection& c = *m_connection;
    // The previous copy must be finished before its pixels are overwritten.
    c.WaitForCompletion();
    if (!c.image || c.image->width < width || c.image->height < height) {
        if (!c.MakeImage(width, height))
            return false;
    }
    c.WaitForPages();
    // Until the window is known to show the image, all of it is sent.
    const ClipRect sent = c.imageShown ? area : ClipRect{0, 0, width, height};
    const int left = std::max(sent.x, 0);
    const int top = std::max(sent.y, 0);
    const int right = std::min<long long>(static_cast<long long>(sent.x) + sent.width, width);
    const int bottom = std::min<long long>(static_cast<long long>(sent.y) + sent.height, height);
    if (left >= right || top >= bottom)
        return true;
    // Only the band of rows that differ from what the window shows goes to the server: a typed
    // character changes a few rows, and the frames after it often none.
    const size_t rowBytes = static_cast<size_t>(right - left) * 4;
    int first = bottom;
    int last = top - 1;
    for (int y = top; y < bottom; ++y) {
        char* shown = c.image->data + static_cast<ptrdiff_t>(y) * c.image->bytes_per_line +
                      static_cast<ptrdiff_t>(left) * 4;
        const uint32_t* row = surface.Row(y) + left;
        if (c.imageShown && std::memcmp(shown, row, rowBytes) == 0)
            continue;
        std::memcpy(shown, row, rowBytes);
        first = std::min(first, y);
        last = y;
    }
    c.imageShown = true;
    if (last < first)
        return true;
    XShmPutImage(c.display, c.window, c.gc, c.image, left, first, left, first,
                 static_cast<unsigned>(right - left), static_cast<unsigned>(last - first + 1),
                 True);
    XFlush(c.display);
    c.pending = true;
    return true;
}
