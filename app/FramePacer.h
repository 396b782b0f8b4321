#pragma once

#include <atomic>
#include <functional>

// Decides which frames are drawn whole. Drawing the widget tree is the expensive part of a frame,
// so a frame is drawn only while fewer than five frames have been drawn since the last redraw
// request, when 0.2 seconds have passed since the last drawn frame, or while the left mouse
// button is held (dragging shows every frame). Otherwise at most five frames a second are drawn.
//
// Once the editor has been quiet for a second (no redraw request, no window event, no wake-up
// from another thread), the 0.2-second frames are drawn whole only once a second: what changes
// with time alone then asks for its own rectangles (RedrawAreas.h), and the whole frame catches
// anything else within a second.
class FramePacer {
public:
    static constexpr int kFramesAfterRequest = 5;
    static constexpr double kIdleInterval = 0.2;
    static constexpr double kQuietAfter = 1.0;
    static constexpr double kQuietWholeInterval = 1.0;

    // The counter is the one RequestRedraw clears (g_renderCounter).
    explicit FramePacer(std::atomic<int>& renderCounter) : m_renderCounter(renderCounter) {}

    // One frame at time now: calls draw when the frame is due, counts the frame, and answers
    // whether it was drawn (the caller then shows it). A frame that shows a key's effect in a few
    // rectangles (partsPending) is not made whole by the idle schedule: the idle frame is drawn
    // by the next frame instead, which then runs at once, so the key is shown without waiting for
    // a whole frame.
    bool RunFrame(double now, bool leftButtonHeld, const std::function<void()>& draw,
                  bool partsPending = false);

    // Something happened that may change the picture without a redraw request (a window event,
    // a wake-up from another thread): the editor is not quiet.
    void NoteActivity(double now) { m_lastActivity = now; }

    // The time by which the next frame must run so that no due frame is late: at once (0) while
    // frames after a redraw request are pending or the left button is held, else the next idle
    // render.
    double NextDueTime(bool leftButtonHeld) const {
        return leftButtonHeld || m_renderCounter < kFramesAfterRequest ? 0.0 : m_nextRenderTime;
    }

    // Back to the state of a new process: the next frame is due.
    void Reset() {
        m_nextRenderTime = 0.0;
        m_lastActivity = 0.0;
        m_lastWholeFrame = 0.0;
    }

private:
    std::atomic<int>& m_renderCounter;
    double m_nextRenderTime = 0.0;
    double m_lastActivity = 0.0;
    double m_lastWholeFrame = 0.0;
};
