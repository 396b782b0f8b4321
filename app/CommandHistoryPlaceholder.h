#pragma once

#include "core/CommandSender.h"
#include "gui/BlankWidget.h"

// Holds the place of the command history view, which every routed command is handed to before it
// runs. Until the view exists the commands pass unrecorded; without a "CommandHistory" recorder in
// the tree each command would be a serious error.
class CommandHistoryPlaceholder : public BlankWidget, public CommandRecorder {
public:
    using BlankWidget::BlankWidget;
    void Record(std::string_view, std::string_view, std::string_view, CommandArgs) override {}
};
