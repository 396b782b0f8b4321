#include "app/FramePacer.h"

bool FramePacer::RunFrame(double now, bool leftButtonHeld, const std::function<void()>& draw,
                          bool partsPending) {
    if (leftButtonHeld)
        m_renderCounter = 0;
    const bool requested = m_renderCounter < kFramesAfterRequest;
    if (requested)
        m_lastActivity = now;
    bool due = requested;
    if (!due && now > m_nextRenderTime && !partsPending) {
        const bool quiet = now - m_lastActivity > kQuietAfter;
        due = !quiet || now - m_lastWholeFrame >= kQuietWholeInterval;
        // A quiet idle frame that is not drawn whole still moves the idle schedule on.
        if (!due)
            m_nextRenderTime = now + kIdleInterval;
    }
    if (due) {
        if (draw)
            draw();
        m_nextRenderTime = now + kIdleInterval;
        m_lastWholeFrame = now;
    }
    // Counted after drawing, so a redraw requested while drawing still gives five more frames.
    // Counting stops at the limit: an editor left idle for weeks would otherwise run the counter
    // past the largest int, wrap to negative and draw every frame from then on.
    if (m_renderCounter < kFramesAfterRequest)
        ++m_renderCounter;
    return due;
}
