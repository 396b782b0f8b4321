#pragma once

#include "core/ErrorReport.h"
#include "core/MessageBox.h"

#include <string>
#include <vector>

// Records every message box shown while it lives ("Title|text") and answers No / OK, so serious
// errors carry on. Restores the previous box function and the serious-error state at the end.
class RecordedBoxes {
public:
    RecordedBoxes() {
        m_previous = SetMessageBoxFunction(
            [this](std::string_view title, std::string_view text, MessageBoxKind kind) {
                boxes.push_back(std::string(title) + "|" + std::string(text));
                return kind == MessageBoxKind::YesNo ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
            });
    }
    ~RecordedBoxes() {
        SetMessageBoxFunction(m_previous);
        g_ignoreSeriousErrors = false;
    }
    RecordedBoxes(const RecordedBoxes&) = delete;
    RecordedBoxes& operator=(const RecordedBoxes&) = delete;

    // A serious error silences the later ones; tests that expect several re-arm it.
    void ReArm() { g_ignoreSeriousErrors = false; }

    std::vector<std::string> boxes;

private:
    MessageBoxFunction m_previous;
};
