/*
 * Implements the shared harness: receivers that record what scripts send, and a Python interface
 * wired to them that starts on first use. Harness() registers the console and the probes, routes
 * message boxes into the harness's list with a No answer and starts the interpreter, all once per
 * process. Clear resets the recordings between tests without restarting anything.
 */
#include "ScriptingHarness.h"

#include "core/CommandSender.h"
#include "core/ErrorReport.h"

#include <cstdlib>
#include <stdexcept>

CommandResult RecordingConsole::ReceiveCommand(std::string_view, std::string_view command,
                                               CommandArgs arguments) {
    // Any other command, or any command while the console is absent, answers Null; tests use this
    // to push Python's output to standard error.
    if (!present || command != "InsertLine")
        return CommandResult::Null();
    // A command without arguments is recorded as an empty line.
    lines.emplace_back(arguments.value_or(""));
    return CommandResult::Nothing();
}

std::string RecordingConsole::Text() const {
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text;
}

CommandResult ProbeReceiver::ReceiveCommand(std::string_view sender, std::string_view command,
                                            CommandArgs arguments) {
    calls.push_back({std::string(sender), std::string(command),
                     arguments ? std::optional<std::string>(*arguments) : std::nullopt});
    const auto found = answers.find(std::string(command));
    // An answer set for the command word takes precedence over the default answer.
    return found != answers.end() ? found->second : answer;
}

void ProbeReceiver::Clear() {
    calls.clear();
    answers.clear();
    answer = CommandResult::Nothing();
}

std::vector<std::optional<std::string>> ProbeReceiver::ArgumentsOf(std::string_view command) const {
    std::vector<std::optional<std::string>> found;
    for (const Call& call : calls) {
        if (call.command == command)
            found.push_back(call.arguments);
    }
    return found;
}

void ScriptingHarness::Clear() {
    console.present = true;
    console.lines.clear();
    for (ProbeReceiver* receiver : {&probe, &document, &commandLine, &statusBar})
        receiver->Clear();
    focusRequests = 0;
    boxes.clear();
    // Reset so a test that sets it leaves no trace in the next one.
    g_ignoreSeriousErrors = false;
}

bool ScriptingHarness::Run(const std::string& source) {
    return python->RunSource(source);
}

CommandResult ScriptingHarness::Call(std::string_view function, CommandArgs arguments) {
    // Sent from "Test", so the answer comes back as this call's return value.
    return CommandSender::SendCommand("Test", "Script", function, arguments);
}

ScriptingHarness& Harness() {
    static ScriptingHarness harness;
    // A static initialised by a lambda runs once, on the first call, so registration and start-up
    // never repeat.
    static const bool started = [] {
        ScriptingHarness& h = harness;
        CommandSender::RegisterReceiver(&h.console);
        for (ProbeReceiver* receiver : {&h.probe, &h.document, &h.commandLine, &h.statusBar})
            CommandSender::RegisterReceiver(receiver);
        SetMessageBoxFunction([&h](std::string_view title, std::string_view text, MessageBoxKind) {
            h.boxes.push_back(std::string(title) + ": " + std::string(text));
            // Answering No lets code that asks whether to quit carry on.
            return MessageBoxAnswer::No;
        });
        h.homeDir = h.home.Path();
        h.python = StartPythonInterface(SCRIVLET_SOURCE_DIR "/data", h.homeDir,
                                        [&h] { ++h.focusRequests; });
        // Copied before any test's Clear erases the console lines and the box list.
        h.startupOutput = h.console.Text();
        h.startupBoxes = h.boxes;
        return true;
    }();
    (void)started;
    return harness;
}

// gtest calls this to print a CommandResult in failure messages.
void PrintTo(const CommandResult& result, std::ostream* out) {
    if (result.IsNull())
        *out << "Null";
    else if (result.IsNothing())
        *out << "Nothing";
    else
        *out << "Value(\"" << result.Text() << "\")";
}
