/*
 * Drives a script debugger through commands sent to the receiver "Script", and keeps the session's
 * attached and running state and the last program counter it read. GetPc parses the back end's
 * "path@line" answer, and ShowPc moves the caret of the document that DebuggerDocuments shows for
 * that file. Run attaches on first use and sends every stored breakpoint before starting the
 * program. Poll, called repeatedly, throttles its queries with the clock and detaches when the
 * program has ended.
 */
#include "scripting/Debugger.h"

#include "core/Clock.h"
#include "core/CommandSender.h"
#include "core/StringHelpers.h"
#include "document/Document.h"
#include "document/DocumentSelection.h"
#include "scripting/DebuggerDocuments.h"

#include <charconv>
#include <thread>

namespace {

constexpr std::string_view kName = "Debugger";

void ShowError(const std::string& text) {
    CommandSender::SendCommandAndFree(kName, "StatusBar", "ShowError", text);
}

} // namespace

Debugger::Debugger(DebuggerDocuments& documents, std::string breakpointsPath, Clock clock,
                   LineMarks::TimeSource wallClock)
    : CommandReceiver(std::string(kName)), m_documents(documents), m_clock(std::move(clock)),
      m_breakpoints(documents, std::move(breakpointsPath), std::move(wallClock)) {
    // With no clock given, the process time source is used.
    if (!m_clock)
        m_clock = [] { return GetTimeSeconds(); };
}

CommandResult Debugger::Request(std::string_view command, CommandArgs arguments) {
    return CommandSender::SendCommand(kName, "Script", command, arguments);
}

bool Debugger::AskIsRunning() {
    const CommandResult answer = Request("IsRunning");
    // No answer counts as not running.
    return answer.HasValue() && answer.Text().starts_with('1');
}

bool Debugger::GetPc() {
    const CommandResult answer = Request("GetPc");
    if (!answer.HasValue())
        return false;
    // Paths may hold "@": the line is what follows the last one.
    const std::string& text = answer.Text();
    const size_t at = text.rfind('@');
    if (at == std::string::npos || at == 0)
        return false;
    int line = 0;
    const char* first = text.data() + at + 1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, line);
    // At least one digit is needed, and a negative number is refused. Text after the digits is
    // ignored.
    if (error != std::errc() || end == first || line < 0)
        return false;
    // The fields change only on success, so a bad answer keeps the previous program counter.
    m_currentFile = text.substr(0, at);
    m_currentLine = line;
    return true;
}

void Debugger::ShowPc() {
    if (m_currentFile.empty())
        return;
    Document* document = m_documents.ShowDocument(m_currentFile);
    if (document == nullptr) {
        ShowError("Couldn't open file containing PC ('" + m_currentFile + "')");
        return;
    }
    // The caret goes to column 0 of the program counter's line.
    DocumentSelection(*document).SetCursor(0, m_currentLine, false);
}

void Debugger::Attach() {
    m_attached = true;
    Request("Attach");
    // The program counter is read and shown only when the program is already paused.
    m_running = AskIsRunning();
    if (!m_running && GetPc())
        ShowPc();
}

void Debugger::Detach() {
    m_attached = false;
    Request("Detach");
}

void Debugger::Pause() {
    Request("Pause");
    // The program counter shown is the last one read; Poll and Step refresh it.
    ShowPc();
}

void Debugger::Go() {
    Request("Go");
}

void Debugger::Step() {
    Request("Step");
    GetPc();
    ShowPc();
}

void Debugger::Run() {
    if (!m_attached) {
        Attach();
        // Breakpoints go out as one "path:line" command each, before "Run". When already attached,
        // Run only marks the session as running.
        for (const LineMarks::FileRecord& record : m_breakpoints.Records()) {
            for (const int line : record.lines)
                Request("SetBreakpoint", record.path + ":" + IntToString(line));
        }
        Request("Run");
    }
    m_running = true;
}

void Debugger::Poll() {
    if (!m_attached)
        return;
    const double now = m_clock();
    if (now < m_nextPollTime)
        return;
    // At most one query per kPollSeconds, however often Poll is called.
    m_nextPollTime = now + kPollSeconds;
    const CommandResult answer = Request("IsRunning");
    // The program has ended: the session is over, and with it the arrow and the paused state.
    if (answer.HasValue() && answer.Text() == "-1") {
        Detach();
        return;
    }
    m_running = answer.HasValue() && answer.Text().starts_with('1');
    GetPc();
}

void Debugger::EndSession() {
    // The back end is Python, which only the main thread may call (an exit run by another thread
    // while a script is held must leave the interpreter alone).
    if (m_attached && std::this_thread::get_id() == m_mainThread)
        Detach();
}

DebuggerState Debugger::State() const {
    if (!m_attached)
        return DebuggerState::Inactive;
    return m_running ? DebuggerState::Running : DebuggerState::Paused;
}

std::vector<int> Debugger::BreakpointLines(const std::string& path) {
    return m_breakpoints.Breakpoints(path);
}

int Debugger::ProgramCounterLine(const std::string& path) {
    // -1 means no program counter arrow for this file: none is shown unless the session is paused
    // in it.
    if (!m_attached || m_running || path != m_currentFile)
        return -1;
    return m_currentLine;
}

CommandResult Debugger::ReceiveCommand(std::string_view, std::string_view command, CommandArgs) {
    // Every command, known or not, answers "nothing". Only ending a session needs no document.
    if (EqualsNoCase(command, "Detach")) {
        Detach();
        return CommandResult::Nothing();
    }
    // Every command except Detach needs a current document; without one, it is ignored.
    if (m_documents.CurrentDocument() == nullptr)
        return CommandResult::Nothing();
    if (EqualsNoCase(command, "Attach"))
        Attach();
    else if (EqualsNoCase(command, "Pause"))
        Pause();
    else if (EqualsNoCase(command, "Go"))
        Go();
    else if (EqualsNoCase(command, "Step"))
        Step();
    else if (EqualsNoCase(command, "Run"))
        Run();
    return CommandResult::Nothing();
}
