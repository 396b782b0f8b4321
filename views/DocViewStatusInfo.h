#pragma once

#include "gui/StatusBarInfo.h"

// The status bar's document line taken from the GUI's current document view: caret line and
// column, file time, size, read-only state, line endings, line count and selection. The
// application gives it to the status bar (StatusBar::SetInfo).
class DocViewStatusInfo : public StatusBarInfo {
public:
    bool GetDocumentStatus(DocumentStatus& status) override;
};
