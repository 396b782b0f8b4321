#pragma once

#include "core/CommandReceiver.h"
#include "core/MessageBox.h"
#include "scripting/PythonInterface.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The interpreter can start only once per process, so every test of this executable shares one
// bridge, started on first use with the shipped start-up script and a fresh home folder. The
// test receivers are registered before it starts so that they also see the start-up.

// Stands in for the console window: records each "InsertLine" text. While absent it answers
// null, like a name that no receiver has.
class RecordingConsole : public CommandReceiver {
public:
    RecordingConsole() : CommandReceiver("PythonOutput") {}
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;

    bool present = true;
    std::vector<std::string> lines;
    std::string Text() const;
};

// A receiver for scripts to talk to: records every command and answers with the next answer.
class ProbeReceiver : public CommandReceiver {
public:
    ProbeReceiver() : CommandReceiver("Probe") {}
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;

    struct Call {
        std::string sender;
        std::string command;
        std::optional<std::string> arguments;
    };
    std::vector<Call> calls;
    CommandResult answer = CommandResult::Nothing();
};

struct ScriptingHarness {
    RecordingConsole console;
    ProbeReceiver probe;
    std::string homeDir;
    std::unique_ptr<PythonInterface> python;
    int focusRequests = 0;
    std::vector<std::string> boxes; // "title: text" of every message box shown
    std::string startupOutput;      // what the console received while starting
    std::vector<std::string> startupBoxes;

    // Forgets what earlier tests recorded.
    void Clear();
    // Runs source in __main__; false when it raised.
    bool Run(const std::string& source);
    // Sends a command to "Script".
    CommandResult Call(std::string_view function, CommandArgs arguments = std::nullopt);
};

ScriptingHarness& Harness();

// A new empty folder under the temporary folder.
std::string MakeTempDir();
