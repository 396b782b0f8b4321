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

    // Back to the state of a new process: the next frame is due.
    void Reset() { m_nextRenderTime = 0.0; }

private:
    std::atomic<int>& m_renderCounter;
    double m_nextRenderTime = 0.0;
};
