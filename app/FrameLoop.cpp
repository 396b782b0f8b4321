#include "app/FrameLoop.h"

#include "app/AppMain.h"
#include "app/FramePacer.h"
#include "app/HandOverReceiver.h"
#include "app/LatencyTrace.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/CommandSender.h"
#include "core/ErrorReport.h"
#include "core/FileUpdateWatcher.h"
#include "core/FrameWake.h"
#include "core/Profiler.h"
#include "core/RedrawAreas.h"
#include "gui/GuiManager.h"
#include "gui/StatusBar.h"
#include "platform/FrameCounter.h"
#include "platform/InputManager.h"
#include "platform/KeyNames.h"
#include "platform/MainWindow.h"
#include "platform/Surface.h"
#include "scripting/Debugger.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<double> g_previousFrameReading;
// Whether the editor had the keyboard focus at the previous frame (it starts active).
bool g_wasActive = true;
FramePacer g_framePacer(g_renderCounter);

// With SCRIVLET_TRACE_INPUT set, each frame's key presses and typed characters are written to
// standard error (for developers, and for tests that drive the real window).
void TraceInput() {
    static const bool tracing = std::getenv("SCRIVLET_TRACE_INPUT") != nullptr;
    if (!tracing)
        return;
    for (int code = 0; code < 256; ++code) {
        if (g_keyPressed[static_cast<size_t>(code)])
            DebugPrint("input: pressed %s\n", GetKeyName(code).c_str());
    }
    for (const char32_t c : g_inputManager->TypedCharacters())
        DebugPrint("input: typed %u\n", static_cast<unsigned>(c));
}

// Input manager step: advance the previous-frame key and mouse states, dispatch every pending
// window event, turn the window's close button into the GUI manager's close request, and pause
// or resume the file update watcher when the editor loses or regains activation. Files handed
// over by later launches are taken here too.
void AdvanceInputAndWindowEvents() {
    g_inputManager->Advance();
    if (g_app.mainWindow && g_app.mainWindow->PumpEvents(g_inputManager) > 0)
        g_framePacer.NoteActivity(GetTimeSeconds());
    PollHandOverReceiver();
    // The close button asks the GUI manager, whose exit check asks about unsaved work; until it
    // exists the button quits at once.
    if (g_inputManager->TakeCloseRequest()) {
        if (g_app.guiManager)
            g_app.guiManager->RequestClose();
        else
            RequestQuit();
    }
    // While another window has the focus the watcher polls less; on return it polls at once.
    if (g_inputManager->IsActive() != g_wasActive) {
        g_wasActive = g_inputManager->IsActive();
        FileUpdateWatcher::Global().SetPaused(!g_wasActive);
    }
    TraceInput();
    LatencyTrace::NoteInput();
}

// Advances the whole widget tree (the GUI manager's Advance), once it exists.
void AdvanceWidgetTree() {
    g_app.guiManager->Advance();
}

// While the debugger is attached, at most once a second: ask the back end whether the script
// runs and refresh the current position.
void PollDebugger() {
    g_debugger->Poll();
}

// When the clock has passed the profiler's next roll-over: close the period that ended.
void RollOverProfilerPeriod() {
    RollOverProfiler(GetTimeSeconds());
}

// Whether the left mouse button is held in this frame (from the input manager's snapshot).
bool LeftButtonHeld() {
    return g_inputManager && g_inputManager->Button(MouseButton::Left).held;
}

// Draws the whole widget tree into the surface (the GUI manager's Render).
void DrawWidgetTree() {
    ProfileScope section("Render");
    g_app.guiManager->Render();
}

// A frame that is not drawn whole redraws only the rectangles asked for (a blinking caret):
// the whole tree is drawn with the surface limited to each of them, so whatever lies on top there
// (a menu, a tooltip) is drawn again too, and only those rectangles are copied to the window.
void DrawAndShowAreas(const std::vector<ScreenArea>& areas) {
    Surface& surface = GetSurface();
    std::vector<ClipRect> rects;
    {
        ProfileScope section("Render");
        for (const ScreenArea& area : areas) {
            const ClipRect rect{area.x, area.y, area.width, area.height};
            surface.SetRedrawLimit(rect);
            g_app.guiManager->Render();
            rects.push_back(rect);
        }
        surface.ClearRedrawLimit();
    }
    if (!g_app.mainWindow)
        return;
    ProfileScope section("Flip");
    g_app.mainWindow->FlipAreas(surface, rects);
    CountFrame();
    LatencyTrace::NoteFrameShown();
}

// Copies the surface to the window and counts the frame for the frames-per-second figure.
void ShowSurface() {
    if (!g_app.mainWindow)
        return;
    ProfileScope section("Flip");
    g_app.mainWindow->Flip(GetSurface());
    CountFrame();
    LatencyTrace::NoteFrameShown();
}

void MeasureFrameTime() {
    const double now = GetTimeSeconds();
    // The first frame measures from its own reading; the clock never goes back, but a negative
    // difference must never reach an animation.
    const double elapsed = g_previousFrameReading ? now - *g_previousFrameReading : 0.0;
    g_frameTime = elapsed < 0.0 ? 0.0 : elapsed;
    g_previousFrameReading = now;
}

} // namespace

// The profiler's sections wrap the steps named after them; "Sleep" is the wait for events.
void AdvanceFrame() {
    StartKeyFrame();
    if (g_inputManager) {
        ProfileScope section("InputManagerAdvance");
        AdvanceInputAndWindowEvents();
    }
    {
        ProfileScope section("Commands");
        CommandSender::ProcessQueuedCommands();
    }
    MeasureFrameTime();
    if (g_app.guiManager) {
        ProfileScope section("Advance");
        AdvanceWidgetTree();
    }
    if (g_debugger) {
        ProfileScope section("Debugger");
        PollDebugger();
    }
    RollOverProfilerPeriod();
}

void RenderFrame() {
    g_rendering = true;
    if (g_app.guiManager) {
        // A key whose effect the focused view could bound is drawn in those rectangles and in the
        // status bar, whose document line follows the caret; other keys ask for whole frames.
        const bool keyParts = SettleKeyRedraw();
        if (keyParts && g_app.statusBar) {
            const StatusBar& bar = *g_app.statusBar;
            RequestRedrawArea(bar.X(), bar.Y(), bar.Width(), bar.Height());
        }
        const bool drawn =
            g_framePacer.RunFrame(GetTimeSeconds(), LeftButtonHeld(), DrawWidgetTree, keyParts);
        // Taken every frame: a whole frame has drawn them already.
        const std::vector<ScreenArea> areas = TakeRedrawAreas();
        if (drawn)
            ShowSurface();
        else if (!areas.empty())
            DrawAndShowAreas(areas);
    }
    g_rendering = false;
}

double SecondsUntilNextFrame() {
    const double requested = TakeFrameRequests();
    double due = g_framePacer.NextDueTime(LeftButtonHeld());
    if (requested >= 0.0 && requested < due)
        due = requested;
    const double wait = due - GetTimeSeconds();
    // The application clock swallows a pause longer than a second, so a longer sleep would leave
    // timers behind; the idle render keeps real waits far shorter anyway.
    return wait < 0.0 ? 0.0 : (wait > 1.0 ? 1.0 : wait);
}

void WaitForNextFrame() {
    MainWindow* window = g_app.mainWindow;
    if (!window)
        return;
    const double seconds = SecondsUntilNextFrame();
    if (seconds > 0.0) {
        ProfileScope section("Sleep");
        window->WaitForEvents(seconds);
    }
    // What arrived meanwhile goes to the input manager now, as a window procedure would take it
    // when it comes, so that the next frame publishes it at once: a key is handled and shown by
    // the first frame after it, not the second.
    if (window->PumpEvents(g_inputManager) > 0)
        g_framePacer.NoteActivity(GetTimeSeconds());
}

void ResetFrameLoopForTests() {
    g_previousFrameReading.reset();
    g_wasActive = true;
    g_framePacer.Reset();
    TakeRedrawAreas();
    g_frameTime = 0.0;
}
