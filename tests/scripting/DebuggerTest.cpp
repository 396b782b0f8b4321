// The debugger front end: the commands to "Debugger", what it asks of the back end, the program
// counter shown in the current document, the poll, and whole sessions through the shipped back
// ends with a real Python program and a C program under gdb.

#include "scripting/Debugger.h"
#include "DebuggerTestSupport.h"
#include "ScriptingHarness.h"
#include "scripting/DebuggerStatusInfo.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <thread>

namespace {

using scriptingtest::OneViewStage;
using Arguments = std::vector<std::optional<std::string>>;

// Python globals that FakeBackEndTest replaces. It saves each one's shipped value before replacing
// it and puts them all back in TearDown, because the harness and its globals outlive each test.
const char* const kBackEndFunctions[] = {"Attach", "Detach",    "Pause",         "Go",   "Step",
                                         "Run",    "IsRunning", "SetBreakpoint", "GetPc"};

// Each test gets the shared harness cleared, a fresh 13-line file whose line n reads n, opened as
// the current document, and a debugger whose clock is the member now, so time passes for it only
// when a test adds to now.
class DebuggerTest : public testing::Test {
protected:
    void SetUp() override {
        h.Clear();
        // The folder name holds an '@', so a program counter of the form path@line must be split
        // at its last '@'; line n holding the text n makes a caret line easy to check.
        file = folder.Write("a@b/prog.py", "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n");
        ASSERT_TRUE(stage.Open(file));
    }
    CommandResult Send(std::string_view command) {
        // Commands reach the debugger as a key would send them, under sender "Test" with no
        // arguments.
        return debugger.ReceiveCommand("Test", command, std::nullopt);
    }

    // One harness serves every test, which is why SetUp clears it and why globals set by a test
    // have to be undone.
    ScriptingHarness& h = Harness();
    TempFolder folder;
    std::string file;
    OneViewStage stage;
    double now = 100.0;
    // The clock lambda reads now on each call, so adding to now moves the debugger's time; the
    // member comes after stage and now, so both exist when the debugger is built.
    Debugger debugger{stage.documents, {}, [this] { return now; }};
};

// The back end replaced by one that records each request and answers what the test sets; the
// shipped functions come back afterwards.
class FakeBackEndTest : public DebuggerTest {
protected:
    void SetUp() override {
        DebuggerTest::SetUp();
        // The Python source saves each shipped function into _shipped (None when it isn't defined)
        // and defines one of the same name that appends "Name arg1 arg2" to _requests and returns
        // _answers[Name], or None when the test set no answer.
        std::string source = "_shipped = {}\n_requests = []\n_answers = {}\n";
        for (const char* name : kBackEndFunctions) {
            source += std::string("_shipped['") + name + "'] = globals().get('" + name + "')\n";
            source += std::string("def ") + name + "(*arguments):\n" +
                      "    _requests.append(' '.join(('" + name + "',) + arguments))\n" +
                      "    return _answers.get('" + name + "')\n";
        }
        // Taking the requests empties the list, so each Requests() reports only what happened
        // since the previous one.
        source += "def _taken_requests():\n"
                  "    global _requests\n"
                  "    taken, _requests = _requests, []\n"
                  "    return '|'.join(taken)\n";
        ASSERT_TRUE(h.Run(source));
    }
    // Restoring from _shipped also sets names that were undefined before to None.
    void TearDown() override { ASSERT_TRUE(h.Run("globals().update(_shipped)\n")); }
    // pythonValue is Python source evaluated in the interpreter, so "'1 yes'" answers a str and
    // "None" answers None.
    void Answer(const char* function, const std::string& pythonValue) {
        ASSERT_TRUE(h.Run(std::string("_answers['") + function + "'] = " + pythonValue + "\n"));
    }
    std::string Requests() { return h.Call("_taken_requests").Text(); }
    int CaretLine() { return stage.Doc().Cursor().y; }
};

TEST_F(FakeBackEndTest, RunAttachesHandsOverTheBreakpointsAndRunsOnlyWhenDetached) {
    // IsRunning answering 0 tells the debugger the attached program is paused, so attaching goes
    // on to ask GetPc and show that line before the breakpoints go over and Run starts the
    // program.
    Answer("IsRunning", "0");
    Answer("GetPc", "'" + file + "@2'");
    debugger.Breakpoints().ToggleBreakpoint(7, file);
    debugger.Breakpoints().ToggleBreakpoint(4, file);
    debugger.Breakpoints().ToggleBreakpoint(1, "/other file.py");
    EXPECT_EQ(Send("run"), CommandResult::Nothing());
    // The file's breakpoints arrive by line, 4 before 7, although 7 was toggled first; the other
    // file's breakpoint comes after them.
    EXPECT_EQ(Requests(), "Attach|IsRunning|GetPc|SetBreakpoint " + file + ":4|SetBreakpoint " +
                              file + ":7|SetBreakpoint /other file.py:1|Run");
    EXPECT_TRUE(debugger.IsAttached());
    EXPECT_TRUE(debugger.IsRunning());
    // Attaching showed where the program stopped first.
    EXPECT_EQ(CaretLine(), 2);

    // The lower-case "run" above was acted on, so commands match whatever their case; this second
    // Run sends nothing because the debugger already counts the program as running.
    EXPECT_EQ(Send("Run"), CommandResult::Nothing());
    EXPECT_EQ(Requests(), "");
    EXPECT_EQ(Send("Go"), CommandResult::Nothing());
    EXPECT_EQ(Send("Detach"), CommandResult::Nothing());
    EXPECT_EQ(Requests(), "Go|Detach");
    EXPECT_FALSE(debugger.IsAttached());
    // An unknown command answers Nothing and asks nothing of the back end.
    EXPECT_EQ(Send("NoSuchCommand"), CommandResult::Nothing());
    EXPECT_EQ(Requests(), "");
}

TEST_F(FakeBackEndTest, TheProgramCounterIsSplitAtTheLastAt) {
    struct Row {
        std::string answer; // a Python expression
        std::string file;
        int line;
    };
    const std::string other = folder.Write("x@y@z.py", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\n");
    const Row rows[] = {
        {"'" + file + "@11'", file, 11},
        {"'" + other + "@5'", other, 5},
        {"b'" + file + "@3'", file, 3},
        {"'no separator'", file, 3},
        {"None", file, 3},
        {"'" + file + "@'", file, 3},
        {"'" + file + "@-2'", file, 3},
        {"'@4'", file, 3},
        {"'" + file + "@0'", file, 0},
    };
    // With IsRunning answering 0, every Step is followed by a GetPc, whose answer the debugger
    // then shows.
    Answer("IsRunning", "0");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        Answer("GetPc", row.answer);
        Send("Step");
        EXPECT_EQ(Requests(), "Step|GetPc");
        EXPECT_EQ(debugger.CurrentFile(), row.file);
        EXPECT_EQ(debugger.CurrentLine(), row.line);
        // Showing the program counter makes its file the current document and puts the caret, with
        // no selection, on its line.
        EXPECT_EQ(stage.Doc().GetPath(), row.file);
        EXPECT_EQ(CaretLine(), row.line);
        EXPECT_FALSE(stage.Doc().Cursor().selectionActive);
    }
}

TEST_F(FakeBackEndTest, ShowingTheProgramCounterNeverReloadsOrReplacesAModifiedDocument) {
    Answer("IsRunning", "0");
    stage.PutCaret(0);
    stage.Command("Insert", "unsaved ");
    ASSERT_TRUE(stage.Doc().IsModified());
    Answer("GetPc", "'" + file + "@6'");
    Send("Step");
    // A program counter in the same file moves only the caret: the edit is still there, so the
    // file was not read again.
    EXPECT_EQ(CaretLine(), 6);
    EXPECT_TRUE(stage.Doc().IsModified());
    EXPECT_EQ(stage.Doc().GetLine(0), "unsaved 0");

    const std::string other = folder.Write("other.py", "x\n");
    Answer("GetPc", "'" + other + "@0'");
    Send("Step");
    // The other file exists, yet the modified document stays current and the failure goes to the
    // status bar.
    EXPECT_EQ(stage.Doc().GetPath(), file);
    EXPECT_EQ(stage.Doc().GetLine(0), "unsaved 0");
    EXPECT_EQ(h.statusBar.ArgumentsOf("ShowError"),
              Arguments{"Couldn't open file containing PC ('" + other + "')"});
}

TEST_F(FakeBackEndTest, WithoutADocumentOnlyDetachActs) {
    // With no current document, the commands that need one do nothing; Detach is still passed on,
    // although the debugger never attached.
    stage.Close();
    for (const char* command : {"Attach", "Run", "Go", "Step", "Pause"})
        EXPECT_EQ(Send(command), CommandResult::Nothing()) << command;
    EXPECT_EQ(Requests(), "");
    EXPECT_FALSE(debugger.IsAttached());
    Send("Detach");
    EXPECT_EQ(Requests(), "Detach");
}

TEST_F(FakeBackEndTest, ThePollAsksOnceASecondWhileAttachedAndMovesNoCaret) {
    debugger.Poll();
    EXPECT_EQ(Requests(), "");
    Answer("IsRunning", "1");
    Send("Attach");
    // IsRunning answering 1 means running, so attaching asks no GetPc.
    EXPECT_EQ(Requests(), "Attach|IsRunning");
    EXPECT_EQ(debugger.State(), DebuggerState::Running);

    struct Row {
        double advance;
        const char* isRunning;
        const char* requests;
        DebuggerState state;
    };
    // now goes 100, 100.5, 101.1, 101.3, 102.3, 103.3. A poll asks only once a full second has
    // passed since the last poll that asked, so it asks at 100, 101.1 (1.1 s), 102.3 (1.2 s) and
    // 103.3 (exactly 1.0 s) and skips the others. True and '1 yes' count as running, 0 and None as
    // paused, and GetPc is asked either way.
    const Row rows[] = {
        {0.0, "True", "IsRunning|GetPc", DebuggerState::Running},
        {0.5, "0", "", DebuggerState::Running},
        {0.6, "0", "IsRunning|GetPc", DebuggerState::Paused},
        {0.2, "1", "", DebuggerState::Paused},
        {1.0, "'1 yes'", "IsRunning|GetPc", DebuggerState::Running},
        {1.0, "None", "IsRunning|GetPc", DebuggerState::Paused},
    };
    Answer("GetPc", "'" + file + "@9'");
    for (const Row& row : rows) {
        now += row.advance;
        Answer("IsRunning", row.isRunning);
        debugger.Poll();
        EXPECT_EQ(Requests(), row.requests) << now;
        EXPECT_EQ(debugger.State(), row.state) << now;
    }
    EXPECT_EQ(debugger.CurrentLine(), 9);
    EXPECT_EQ(CaretLine(), 0);
    // The views draw the arrow only while paused, in the program counter's file.
    EXPECT_EQ(debugger.ProgramCounterLine(file), 9);
    EXPECT_EQ(debugger.ProgramCounterLine(file + "x"), -1);
    DebuggerStatusInfo status(debugger);
    EXPECT_EQ(status.GetDebuggerState(), DebuggerState::Paused);

    // Pause sends only Pause, yet the caret moves to the line the polls learned: a command shows
    // the program counter, a poll does not.
    Send("Pause");
    EXPECT_EQ(Requests(), "Pause");
    EXPECT_EQ(CaretLine(), 9);
    Send("Detach");
    EXPECT_EQ(status.GetDebuggerState(), DebuggerState::Inactive);
    EXPECT_EQ(debugger.ProgramCounterLine(file), -1);
    // After Detach a poll asks nothing, however late; the one request left is the unread Detach.
    now += 5.0;
    debugger.Poll();
    EXPECT_EQ(Requests(), "Detach");
}

TEST_F(FakeBackEndTest, ThePollEndsTheSessionWhenTheProgramHasEnded) {
    Answer("IsRunning", "0");
    Answer("GetPc", "'" + file + "@3'");
    Send("Attach");
    // Discards the requests of attaching, so the rows see only the polls.
    Requests();
    EXPECT_EQ(debugger.ProgramCounterLine(file), 3);
    struct Row {
        const char* isRunning;
        const char* requests;
        DebuggerState state;
    };
    // IsRunning answering -1 means the program ended: the poll detaches without asking GetPc, and
    // later polls ask nothing.
    const Row rows[] = {
        {"1", "IsRunning|GetPc", DebuggerState::Running},
        {"-1", "IsRunning|Detach", DebuggerState::Inactive},
        {"-1", "", DebuggerState::Inactive},
    };
    for (const Row& row : rows) {
        // Advancing by a whole poll period makes each poll ask.
        now += Debugger::kPollSeconds;
        Answer("IsRunning", row.isRunning);
        debugger.Poll();
        EXPECT_EQ(Requests(), row.requests) << row.isRunning;
        EXPECT_EQ(debugger.State(), row.state) << row.isRunning;
    }
    EXPECT_EQ(debugger.ProgramCounterLine(file), -1);
}

// Whole sessions through the shipped back ends.
class RealBackEndTest : public DebuggerTest {
protected:
    void SetUp() override {
        DebuggerTest::SetUp();
        // DEBUG_PYTHON is set only where /usr/bin/python3 is executable; otherwise it is left as
        // it is.
        ASSERT_TRUE(h.Run(
            "import os\n"
            "if os.access('/usr/bin/python3', os.X_OK): DEBUG_PYTHON = '/usr/bin/python3'\n"));
    }
    void TearDown() override {
        // Ending the session first stops any program a failed test left running; the settings are
        // cleared because the harness outlives the test.
        debugger.EndSession();
        ASSERT_TRUE(h.Run("DEBUG_PROGRAM = None\nDEBUG_BUILD_COMMAND = None\n"));
    }
    void OpenProgram(const std::string& path, const char* language) {
        ASSERT_TRUE(stage.Open(path));
        // The harness's current-document receiver answers GetFilename and GetHighlighter with
        // these, so scripts asking the current document for its file name and highlighter get this
        // path and language.
        h.document.answers["GetFilename"] = CommandResult::Value(path);
        h.document.answers["GetHighlighter"] = CommandResult::Value(language);
    }
    // Polls (a second apart on the debugger's clock) until the debugger is in the state.
    bool PollUntilPaused() { return PollUntil(DebuggerState::Paused); }
    bool PollUntil(DebuggerState state) {
        // The 15 s deadline is wall-clock time, while each round adds a whole poll period to the
        // debugger's clock so every Poll asks the back end; the 20 ms sleep gives the real program
        // time to reach the state.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            now += Debugger::kPollSeconds;
            debugger.Poll();
            if (debugger.State() == state)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Breaks at one line, steps once, goes on to the end.
    void BreakStepAndFinish(const std::string& path, int firstLine, int breakLine,
                            const std::string& output) {
        stage.PutCaret(breakLine);
        // The breakpoint goes in through the breakpoints' own ToggleBreakpoint command, which
        // takes the caret's line in the current document.
        debugger.Breakpoints().ReceiveCommand("Test", "ToggleBreakpoint", std::nullopt);
        Send("Run");
        EXPECT_EQ(debugger.State(), DebuggerState::Running);
        // Run attaches first, and attaching shows where the program stopped before it runs,
        // firstLine; the console text explains a failure.
        EXPECT_EQ(stage.Doc().Cursor().y, firstLine) << h.console.Text();
        ASSERT_TRUE(PollUntilPaused()) << h.console.Text();
        EXPECT_EQ(debugger.CurrentFile(), path);
        EXPECT_EQ(debugger.CurrentLine(), breakLine) << h.console.Text();
        EXPECT_EQ(debugger.ProgramCounterLine(path), breakLine);

        Send("Step");
        // One Step from the breakpoint lands on the next line and, being a command, moves the
        // caret there.
        EXPECT_EQ(debugger.CurrentLine(), breakLine + 1);
        EXPECT_EQ(stage.Doc().Cursor().y, breakLine + 1);

        Send("Go");
        // The end of the program ends the session: no paused state, no arrow.
        ASSERT_TRUE(PollUntil(DebuggerState::Inactive)) << h.console.Text();
        EXPECT_EQ(h.console.Text(), output + "[the program ended with status 0]\n");
        EXPECT_EQ(debugger.ProgramCounterLine(path), -1);
    }
};

TEST_F(RealBackEndTest, APythonProgramBreaksStepsAndRunsToTheEnd) {
    const std::string program = folder.Write("py @ dir/prog.py", "a = 1\n"
                                                                 "b = 2\n"
                                                                 "print('middle')\n"
                                                                 "c = a + b\n"
                                                                 "print('sum', c)\n");
    OpenProgram(program, "Python");
    BreakStepAndFinish(program, 0, 3, "middle\nsum 3\n");
}

TEST_F(RealBackEndTest, ACProgramBreaksStepsAndRunsToTheEndUnderGdb) {
    const std::string source = folder.Write("c dir/prog.c", "#include <stdio.h>\n"
                                                            "int main(void) {\n"
                                                            "    int a = 1;\n"
                                                            "    int b = a + 1;\n"
                                                            "    printf(\"sum %d\\n\", a + b);\n"
                                                            "    return 0;\n"
                                                            "}\n");
    // The binary is built beside the source under the source's name without '.c', with
    // DEBUG_PROGRAM unset; the quotes keep the space in the folder name.
    const std::string build = "gcc -g -O0 -o '" + folder / "c dir/prog" + "' '" + source + "'";
    ASSERT_EQ(std::system(build.c_str()), 0);
    OpenProgram(source, "C");
    BreakStepAndFinish(source, 2, 3, "sum 3\n");
}

TEST_F(RealBackEndTest, TheUsersBuildCommandAndProgramSettingAreUsed) {
    const std::string source = folder.Write("built/main.c", "int main(void) {\n"
                                                            "    return 0;\n"
                                                            "}\n");
    // The build command's relative paths work only if it runs in the source's folder, which the
    // check for built/out/tool confirms.
    ASSERT_TRUE(h.Run("DEBUG_BUILD_COMMAND = 'gcc -g -O0 -o out/tool main.c'\n"
                      "DEBUG_PROGRAM = 'out/tool'\n"));
    // The output folder is made beforehand because the build command does not make it.
    std::filesystem::create_directories(folder / "built/out");
    OpenProgram(source, "C");
    Send("Attach");
    EXPECT_TRUE(std::filesystem::exists(folder / "built/out/tool"));
    EXPECT_EQ(debugger.State(), DebuggerState::Paused) << h.console.Text();
    EXPECT_EQ(debugger.CurrentLine(), 1);

    Send("Detach");
    ASSERT_TRUE(h.Run("DEBUG_BUILD_COMMAND = 'exit 3'\n"));
    // Clearing the harness leaves the status bar with only this attach's error.
    h.Clear();
    OpenProgram(source, "C");
    Send("Attach");
    EXPECT_EQ(h.statusBar.ArgumentsOf("ShowError"),
              Arguments{"Debugger: the build ended with status 3"});

    ASSERT_TRUE(h.Run("DEBUG_BUILD_COMMAND = None\nDEBUG_GDB = '/no/such/gdb'\n"));
    h.Clear();
    OpenProgram(source, "C");
    Send("Attach");
    ASSERT_TRUE(h.Run("DEBUG_GDB = 'gdb'\n"));
    EXPECT_EQ(h.statusBar.ArgumentsOf("ShowError"),
              Arguments{"Debugger: couldn't start /no/such/gdb (No such file or directory)"});
    // With gdb failing to start, the back end reports a stopped program and no program counter.
    EXPECT_EQ(h.Call("IsRunning"), CommandResult::Value("0"));
    EXPECT_EQ(h.Call("GetPc"), CommandResult::Nothing());
}

TEST_F(RealBackEndTest, PauseStopsARunningCProgramInItsOwnSource) {
    const std::string source = folder.Write("spin.c", "#include <unistd.h>\n"
                                                      "int main(void) {\n"
                                                      "    for (;;)\n"
                                                      "        usleep(1000);\n"
                                                      "}\n");
    const std::string build = "gcc -g -O0 -o '" + folder / "spin" + "' '" + source + "'";
    ASSERT_EQ(std::system(build.c_str()), 0);
    OpenProgram(source, "C");
    // The loop never ends, so after Run the first poll finds the program running.
    Send("Run");
    now += Debugger::kPollSeconds;
    debugger.Poll();
    EXPECT_EQ(debugger.State(), DebuggerState::Running);
    Send("Pause");
    ASSERT_TRUE(PollUntilPaused()) << h.console.Text();
    // Stopped inside the C library, the program counter is the nearest line of the program.
    EXPECT_EQ(debugger.CurrentFile(), source);
    // Either the loop's line or the usleep line is accepted, depending on where the pause landed.
    EXPECT_TRUE(debugger.CurrentLine() == 2 || debugger.CurrentLine() == 3)
        << debugger.CurrentLine();
    // Go resumes the program, and the next poll sees it running again; TearDown's EndSession ends
    // it.
    Send("Go");
    now += Debugger::kPollSeconds;
    debugger.Poll();
    EXPECT_EQ(debugger.State(), DebuggerState::Running);
}

// Whether a process is gone (a zombie waiting for its parent counts as gone).
bool ProcessGone(int pid) {
    // The /proc status file of a process names its state on the State: line.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("State:"))
            return line.find('Z') != std::string::npos;
    }
    // A status file that can't be read, or has no State: line, counts as gone.
    return true;
}

TEST_F(RealBackEndTest, AProgramStillRunningAtExitIsEndedWithItsProcessGroup) {
    const std::string pidFile = folder / "child.pid";
    // The program starts a child, sleep 60, writes the child's pid to a file and then spins, so
    // within the test's time only ending the session can end the child.
    const std::string program =
        folder.Write("spawner.py", "import subprocess, time\n"
                                   "child = subprocess.Popen(['sleep', '60'])\n"
                                   "open('" +
                                       pidFile +
                                       "', 'w').write(str(child.pid))\n"
                                       "while True:\n"
                                       "    time.sleep(0.01)\n");
    OpenProgram(program, "Python");
    Send("Run");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string pid;
    // Waits up to 10 s for the pid, reading the file again every 20 ms until it is not empty.
    while (pid.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pid = ReadTestFile(pidFile);
    }
    ASSERT_FALSE(pid.empty()) << h.console.Text();
    ASSERT_FALSE(ProcessGone(std::stoi(pid)));
    // Ending the session must end the program's whole process group, including the child it
    // started.
    debugger.EndSession();
    bool gone = false;
    // Up to 100 checks 20 ms apart, about 2 s, for the child to be gone.
    for (int i = 0; i < 100 && !gone; ++i) {
        gone = ProcessGone(std::stoi(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(gone);
    EXPECT_FALSE(debugger.IsAttached());
}

} // namespace
