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
    // Counting stops at the limit: an editor left idle for weeks would otherwise run the counter
    // past the largest int, wrap to negative and draw every frame from then on.
    if (m_renderCounter < kFramesAfterRequest)
        ++m_renderCounter;
    return due;
}
