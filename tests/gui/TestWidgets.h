#pragma once

#include "gui/BlankWidget.h"

#include <string_view>

// A pane of the window background with the size flags a test gives it; it counts its advances.
class Pane : public BlankWidget {
public:
    Pane(std::string_view name, int size, bool resizable = true, Widget* parent = nullptr)
        : BlankWidget(name, parent, size) {
        SetHeight(size);
        SetResizable(resizable);
    }
    void Advance() override { ++advanced; }

    int advanced = 0;
};

#include <string>
#include <vector>

// A view that owns scroll bars or buttons: records every command it receives ("VScroll 29") and
// answers "nothing".
class RecordingOwner : public BlankWidget {
public:
    explicit RecordingOwner(std::string_view name = "Owner") : BlankWidget(name, nullptr, 100) {}
    CommandResult ReceiveCommand(std::string_view, std::string_view command,
                                 CommandArgs arguments) override {
        received.push_back(std::string(command) +
                           (arguments ? " " + std::string(*arguments) : std::string()));
        return CommandResult::Nothing();
    }
    // The commands received since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(received);
        return taken;
    }

    std::vector<std::string> received;
};
