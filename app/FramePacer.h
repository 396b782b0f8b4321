#pragma once

#include <atomic>
#include <functional>

// Decides which frames are drawn. Drawing the widget tree is the expensive part of a frame, so a
// frame is drawn only while fewer than five frames have been drawn since the last redraw
// request, when 0.2 seconds have passed since the last drawn frame, or while the left mouse
// button is held (dragging shows every frame). Otherwise at most five frames a second are drawn.
class FramePacer {
public:
    static constexpr int kFramesAfterRequest = 5;
    static constexpr double kIdleInterval = 0.2;

    // The counter is the one RequestRedraw clears (g_renderCounter).
    explicit FramePacer(std::atomic<int>& renderCounter) : m_renderCounter(renderCounter) {}

    // One frame at time now: calls draw when the frame is due, counts the frame, and answers
    // whether it was drawn (the caller then shows it).
    bool RunFrame(double now, bool leftButtonHeld, const std::function<void()>& draw);

    // The time by which the next frame must run so that no due frame is late: at once (0) while
    // frames after a redraw request are pending or the left button is held, else the next idle
    // render.
    double NextDueTime(bool leftButtonHeld) const {
        return leftButtonHeld || m_renderCounter < kFramesAfterRequest ? 0.0 : m_nextRenderTime;
    }

    // Back to the state of a new process: the next frame is due.
    void Reset() { m_nextRenderTime = 0.0; }

private:
    std::atomic<int>& m_renderCounter;
    double m_nextRenderTime = 0.0;
};
