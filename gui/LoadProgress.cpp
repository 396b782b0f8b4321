/*
 * Throttles a long job's progress calls into occasional frames and a modal progress box, owned
 * here and closed by End or destruction.
 */
#include "gui/LoadProgress.h"

#include "gui/GuiServices.h"
#include "platform/InputManager.h"

#include <string>

LoadProgress::LoadProgress(std::function<void()> runFrame, std::string action)
    : m_runFrame(std::move(runFrame)), m_action(std::move(action)) {}

LoadProgress::~LoadProgress() {
    End();
}

bool LoadProgress::Continue(std::string_view path, int percent, double secondsSoFar,
                            bool linesShown) {
    // Escape is checked before any timing, so a cancel is seen on every call.
    if (g_keyPressed[kKeyEscape])
        return false;
    if (linesShown) {
        const bool first = !m_linesShown;
        m_linesShown = true;
        // Example: a first lines call at 0.05 s runs a frame and sets the next one to 0.15 s.
        if (!first && secondsSoFar < m_nextFrame)
            return true;
        m_nextFrame = secondsSoFar + kLinesInterval;
        if (m_runFrame)
            m_runFrame();
        return true;
    }
    if (secondsSoFar < m_nextFrame)
        return true;
    if (!m_dialog) {
        m_dialog = std::make_unique<ModalDialog>(nullptr);
        m_dialog->AddLine(m_action + " '" + std::string(path) + "'");
        m_dialog->AddLine("Press Escape to cancel");
        Gui().OpenModal(m_dialog.get());
    }
    m_dialog->SetProgress(percent);
    m_nextFrame = secondsSoFar + kInterval;
    if (m_runFrame)
        m_runFrame();
    return true;
}

void LoadProgress::End() {
    // Resetting to kInterval makes the next job wait 0.2 s again before a box appears.
    m_nextFrame = kInterval;
    m_linesShown = false;
    if (!m_dialog)
        return;
    Gui().CloseModal();
    m_dialog.reset();
}
