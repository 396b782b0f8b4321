#include "app/FramePacer.h"

bool FramePacer::RunFrame(double now, bool leftButtonHeld, const std::function<void()>& draw) {
    if (leftButtonHeld)
        m_renderCounter = 0;
    const bool due = m_renderCounter < kFramesAfterRequest || now > m_nextRenderTime;
    if (due) {
        if (draw)
            draw();
        m_nextRenderTime = now + kIdleInterval;
    }
    // Counted after drawing, so a redraw requested while drawing still gives five more frames.
    ++m_renderCounter;
    return due;
}
