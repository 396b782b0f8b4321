#include "app/FrameLoop.h"

#include "app/FramePacer.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/CommandSender.h"

#include <optional>

namespace {

std::optional<double> g_previousFrameReading;
FramePacer g_framePacer(g_renderCounter);

// Input manager step: advance the previous-frame key and mouse states, dispatch every pending
// window event, turn the window's close button into the GUI manager's close request, and pause
// or resume the file update watcher when the editor loses or regains activation. The platform
// layer's input manager fills this in.
void AdvanceInputAndWindowEvents() {}

// Advances the whole widget tree (the GUI manager's Advance), once it exists.
void AdvanceWidgetTree() {}

// While the debugger is attached, at most once a second: ask the back end whether the script
// runs and refresh the current position.
void PollDebugger() {}

// When the clock has passed the profiler's next roll-over: close the period that ended.
void RollOverProfiler() {}

// Whether the left mouse button is held in this frame (from the input manager's snapshot).
bool LeftButtonHeld() {
    return false;
}

// Draws the whole widget tree into the surface (the GUI manager's Render).
void DrawWidgetTree() {}

// Copies the surface to the window and counts the frame for the frames-per-second figure.
void ShowSurface() {}

void MeasureFrameTime() {
    const double now = GetTimeSeconds();
    // The first frame measures from its own reading; the clock never goes back, but a negative
    // difference must never reach an animation.
    const double elapsed = g_previousFrameReading ? now - *g_previousFrameReading : 0.0;
    g_frameTime = elapsed < 0.0 ? 0.0 : elapsed;
    g_previousFrameReading = now;
}

} // namespace

// The profiler's sections ("InputManagerAdvance", "Debugger", "Render", "Flip") wrap the steps
// named after them once the profiler exists.
void AdvanceFrame() {
    if (g_inputManager)
        AdvanceInputAndWindowEvents();
    CommandSender::ProcessQueuedCommands();
    MeasureFrameTime();
    if (g_app.guiManager)
        AdvanceWidgetTree();
    if (g_debugger)
        PollDebugger();
    RollOverProfiler();
}

void RenderFrame() {
    g_rendering = true;
    if (g_app.guiManager) {
        const bool drawn =
            g_framePacer.RunFrame(GetTimeSeconds(), LeftButtonHeld(), DrawWidgetTree);
        if (drawn)
            ShowSurface();
    }
    g_rendering = false;
}

void ResetFrameLoopForTests() {
    g_previousFrameReading.reset();
    g_framePacer.Reset();
    g_frameTime = 0.0;
}
