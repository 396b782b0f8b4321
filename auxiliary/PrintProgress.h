#pragma once

#include <string_view>

// Watches a print job while its pages are laid out, so that a large document shows its progress
// and the user can stop it (the screen shows a progress dialog and Escape answers false).
class PrintProgress {
public:
    virtual ~PrintProgress() = default;

    // Called after each finished page and every kLinesBetweenCalls lines with the lines laid out
    // so far and the document's line count. False stops the job: nothing is sent.
    static constexpr int kLinesBetweenCalls = 256;
    // Called once when a job has opened, with its name (the document's path).
    virtual void PrintingStarted(std::string_view /*jobName*/) {}
    virtual bool ContinuePrinting(int linesDone, int lineCount) = 0;
    // Called once when the job has ended, however it ended (sent, failed or cancelled).
    virtual void PrintingEnded() = 0;
};
