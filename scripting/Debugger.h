#pragma once

#include "core/CommandReceiver.h"
#include "gui/StatusBarInfo.h"
#include "scripting/BreakpointsManager.h"
#include "views/GutterMarks.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

class DebuggerDocuments;

// The debugger front end. It debugs nothing itself: every action is a command to "Script", whose
// Python functions of the same names (data/startup.py: a Python back end, and gdb for C and C++)
// do the work. It keeps whether it is attached and whether the program runs, asks the back end
// once a second while attached, shows the program counter's file at its line, and hands the
// breakpoints to the back end when a run starts.
//
// Registered as the receiver "Debugger": "Attach", "Detach", "Pause", "Go", "Step" and "Run"
// (case-blind; each answers "nothing"). With no document open only "Detach" acts. It draws no
// marks itself: as the views' GutterMarks it gives the breakpoints and the program counter.
//
// The back end's requests, all sent by "Debugger" to "Script": "Attach", "Detach", "Pause",
// "Go", "Step", "Run", "SetBreakpoint" with "<path>:<line>", "IsRunning" (running when the
// answer starts with "1"; "-1" once the program has ended, which the poll takes as the end of the
// session) and "GetPc" (answers "<path>@<line>", lines from 0).
class Debugger : public CommandReceiver, public GutterMarks {
public:
    // Seconds on the editor's clock.
    using Clock = std::function<double()>;

    static constexpr double kPollSeconds = 1.0;

    // The breakpoints are read from breakpointsPath (empty: none, and saved nowhere).
    Debugger(DebuggerDocuments& documents, std::string breakpointsPath = {}, Clock clock = {},
             LineMarks::TimeSource wallClock = {});

    void Attach();
    void Detach();
    void Pause();
    void Go();
    void Step();
    void Run();

    // Called by every frame: while attached and once the next poll time has passed, asks the
    // back end whether the program runs and where it is. It opens no file and moves no caret.
    void Poll();

    // At exit: a program still being debugged is ended (the back end kills it with its process
    // group).
    void EndSession();

    bool IsAttached() const { return m_attached; }
    bool IsRunning() const { return m_running; }
    const std::string& CurrentFile() const { return m_currentFile; }
    int CurrentLine() const { return m_currentLine; }
    DebuggerState State() const;

    BreakpointsManager& Breakpoints() { return m_breakpoints; }

    // GutterMarks: what the document views draw.
    std::vector<int> BreakpointLines(const std::string& path) override;
    int ProgramCounterLine(const std::string& path) override;

    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;

private:
    CommandResult Request(std::string_view command, CommandArgs arguments = std::nullopt);
    bool AskIsRunning();
    bool GetPc();
    void ShowPc();

    DebuggerDocuments& m_documents;
    Clock m_clock;
    bool m_attached = false;
    bool m_running = false;
    double m_nextPollTime = 0.0;
    std::string m_currentFile;
    int m_currentLine = 0;
    BreakpointsManager m_breakpoints;
    std::thread::id m_mainThread = std::this_thread::get_id();
};
