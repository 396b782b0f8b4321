#pragma once

#include "auxiliary/PrintProgress.h"
#include "gui/LoadProgress.h"

#include <functional>
#include <string>

// The progress dialog of a print job: once the pages have been laid out for 0.2 seconds a modal
// box "Printing '<path>'" / "Press Escape to cancel" shows the share of lines done, keeping the
// screen alive with a frame every 0.2 seconds; Escape stops the job before anything is sent.
class PrintProgressBox : public PrintProgress {
public:
    // runFrame advances and renders one frame of the editor.
    explicit PrintProgressBox(std::function<void()> runFrame);

    void PrintingStarted(std::string_view jobName) override;
    bool ContinuePrinting(int linesDone, int lineCount) override;
    void PrintingEnded() override;

    // The box while it is up, else null.
    const ModalDialog* Dialog() const { return m_box.Dialog(); }

private:
    LoadProgress m_box;
    std::string m_jobName;
    double m_started = 0.0;
};
