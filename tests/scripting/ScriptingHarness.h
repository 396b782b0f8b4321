#pragma once

#include "core/CommandReceiver.h"
#include "core/MessageBox.h"
#include "scripting/PythonInterface.h"
#include "support/TempFolder.h"

#include <map>
#include <memory>
#include <optional>
#include <ostream>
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

// A receiver for scripts to talk to: records every command and answers with the answer set for
// the command word, else with `answer`.
class ProbeReceiver : public CommandReceiver {
public:
    explicit ProbeReceiver(std::string_view name) : CommandReceiver(name) {}
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;

    struct Call {
        std::string sender;
        std::string command;
        std::optional<std::string> arguments;
    };
    std::vector<Call> calls;
    std::map<std::string, CommandResult> answers;
    CommandResult answer = CommandResult::Nothing();

    void Clear();
    // The arguments of every call of that command word, in order.
    std::vector<std::optional<std::string>> ArgumentsOf(std::string_view command) const;
};

struct ScriptingHarness {
    RecordingConsole console;
    ProbeReceiver probe{"Probe"};
    // Stand-ins for the current document, the command line and the status bar.
    ProbeReceiver document{"CurrentDoc"};
    ProbeReceiver commandLine{"CommandLine"};
    ProbeReceiver statusBar{"StatusBar"};
    TempFolder home;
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

// Readable failure messages for answers.
void PrintTo(const CommandResult& result, std::ostream* out);
