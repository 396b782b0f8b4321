#pragma once

#include "gui/ModalDialog.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The progress box of a long file load (or of another long job named by its action, such as
// "Printing"). The loader calls Continue between its slices: once the load has run for 0.2
// seconds a modal dialog "Opening '<path>'" / "Press Escape to cancel" comes up, and from then on,
// about every 0.2 seconds, it shows the percentage and runs one frame so the screen stays alive.
// Escape (pressed in the last frame) cancels. End takes the box down and gives the focus back.
//
// While the lines read so far are on screen (a file's first lines shown as it loads) no box is
// needed: the first such call runs a frame at once, later ones about every kLinesInterval. A box
// already up is taken down by End before the lines are shown.
class LoadProgress {
public:
    static constexpr double kInterval = 0.2;
    static constexpr double kLinesInterval = 0.1;

    // runFrame advances and renders one frame of the editor; action starts the box's first line.
    explicit LoadProgress(std::function<void()> runFrame, std::string action = "Opening");
    ~LoadProgress();

    LoadProgress(const LoadProgress&) = delete;
    LoadProgress& operator=(const LoadProgress&) = delete;

    // False when the user asked to cancel.
    bool Continue(std::string_view path, int percent, double secondsSoFar, bool linesShown = false);
    void End();

    // The box while it is up, else null.
    const ModalDialog* Dialog() const { return m_dialog.get(); }

private:
    std::function<void()> m_runFrame;
    std::string m_action;
    std::unique_ptr<ModalDialog> m_dialog;
    double m_nextFrame = kInterval;
    bool m_linesShown = false;
};
