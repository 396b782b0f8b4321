/*
 * Feeds a print job's progress to a LoadProgress box: PrintingStarted keeps the job name and start
 * time that each ContinuePrinting passes on with a percentage, and PrintingEnded closes the box.
 */
#include "auxiliary/PrintProgressBox.h"

#include "core/Clock.h"

#include <algorithm>

PrintProgressBox::PrintProgressBox(std::function<void()> runFrame)
    : m_box(std::move(runFrame), "Printing") {}

void PrintProgressBox::PrintingStarted(std::string_view jobName) {
    m_jobName = jobName;
    m_started = GetTimeSeconds();
}

bool PrintProgressBox::ContinuePrinting(int linesDone, int lineCount) {
    // Multiplied in long long so large line counts cannot overflow int; a zero line count shows as
    // 100 percent.
    const long long percent =
        lineCount > 0 ? static_cast<long long>(linesDone) * 100 / lineCount : 100;
    return m_box.Continue(m_jobName, static_cast<int>(std::clamp(percent, 0LL, 100LL)),
                          GetTimeSeconds() - m_started);
}

void PrintProgressBox::PrintingEnded() {
    m_box.End();
}
