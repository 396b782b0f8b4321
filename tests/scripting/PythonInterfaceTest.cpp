/*
 * Checks the bridge between the editor's command system and the embedded Python interpreter
 * through the one shared harness: source run in __main__, functions called by sending commands to
 * "Script", and start-up scripts run by path. Each SetUp clears what the harness recorded but not
 * the interpreter, so functions a test defines stay defined for later tests. Answers are compared
 * as CommandResult values and console output as the joined InsertLine texts. Failures are checked
 * through the focus-request count and the message boxes the harness collects.
 */
#include "ScriptingHarness.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

class PythonInterfaceTest : public testing::Test {
protected:
    void SetUp() override { h.Clear(); }
    // A reference to the process-wide harness; the interpreter it holds starts on the first call
    // and every test shares it.
    ScriptingHarness& h = Harness();
};

TEST_F(PythonInterfaceTest, ShippedStartupRunsQuietlyAndCreatesTheUserFile) {
    ASSERT_TRUE(h.python->IsReady());
    EXPECT_EQ(h.startupOutput, "");
    // The streamed message is evaluated only when the check fails, so front() is read only when
    // there is a box to show.
    EXPECT_TRUE(h.startupBoxes.empty()) << h.startupBoxes.front();
    EXPECT_EQ(h.python->UserStartupPath(), h.homeDir + "/user_startup.py");
    // The harness starts with a fresh home folder that has no user file, so start-up writes this
    // default text there.
    EXPECT_EQ(ReadTestFile(h.homeDir + "/user_startup.py"),
              "# This file is executed at startup and can be used to add functions to the\n"
              "# global Python namespace. These functions can then be called be various actions\n"
              "# in the editor including menu and keypress events. For example Python functions\n"
              "# see the main startup.py script in the Scrivlet's data directory.\n");
}

// One call to check: the function name sent to "Script", the argument string (nullopt sends none)
// and the answer expected.
struct CallCase {
    const char* function;
    CommandArgs arguments;
    CommandResult expected;
};

TEST_F(PythonInterfaceTest, CallsFunctionsAndConvertsTheirResults) {
    ASSERT_TRUE(h.Run("def ArgCount(*args): return len(args)\n"
                      "def ArgRepr(*args): return repr(args)\n"
                      "def Answer42(): return 42\n"
                      "def AnswerNone(): return None\n"
                      "def AnswerText(): return 'some text'\n"
                      "def AnswerEmpty(): return ''\n"
                      "def AnswerTrue(): return True\n"
                      "def AnswerHuge(): return 2**100\n"
                      "def AnswerNegative(): return -7\n"
                      "def AnswerFloat(): return 1.5\n"
                      "def AnswerList(): return ['x']\n"
                      "def AnswerBytes(): return b'\\xff\\x00x'\n"
                      "class Loud(str): pass\n"
                      "def AnswerStrSubclass(): return Loud('loud')\n"
                      "class Count(int): pass\n"
                      "def AnswerIntSubclass(): return Count(5)\n"
                      "NotCallable = 3\n"));
    // No argument gives no positional argument, but an empty string gives one, and the argument
    // string is passed whole, never split at spaces. Ints and bools become decimal text: True
    // gives "1", and 2**100 keeps all 31 digits. str, bytes and their subclasses become text,
    // while floats, lists, non-callables and unknown names answer Nothing. The bytes case gives
    // its length, 3, so the NUL byte stays in the expected string.
    const CallCase cases[] = {
        {"ArgCount", std::nullopt, CommandResult::Value("0")},
        {"ArgCount", "", CommandResult::Value("1")},
        {"ArgRepr", "", CommandResult::Value("('',)")},
        {"ArgRepr", "a b=2", CommandResult::Value("('a b=2',)")},
        {"Answer42", std::nullopt, CommandResult::Value("42")},
        {"AnswerNone", std::nullopt, CommandResult::Nothing()},
        {"AnswerText", std::nullopt, CommandResult::Value("some text")},
        {"AnswerEmpty", std::nullopt, CommandResult::Value("")},
        {"AnswerTrue", std::nullopt, CommandResult::Value("1")},
        {"AnswerHuge", std::nullopt, CommandResult::Value("1267650600228229401496703205376")},
        {"AnswerNegative", std::nullopt, CommandResult::Value("-7")},
        {"AnswerFloat", std::nullopt, CommandResult::Nothing()},
        {"AnswerList", std::nullopt, CommandResult::Nothing()},
        {"AnswerBytes", std::nullopt, CommandResult::Value(std::string("\xff\0x", 3))},
        {"AnswerStrSubclass", std::nullopt, CommandResult::Value("loud")},
        {"AnswerIntSubclass", std::nullopt, CommandResult::Value("5")},
        {"NotCallable", std::nullopt, CommandResult::Nothing()},
        {"NoSuchFunction", "x", CommandResult::Nothing()},
        {"answer42", std::nullopt, CommandResult::Nothing()}, // names are case-sensitive
    };
    for (const CallCase& c : cases) {
        // Labels each failure with the function and with whether an argument, even an empty one,
        // was sent.
        SCOPED_TRACE(std::string(c.function) + (c.arguments
                                                    ? " with \"" + std::string(*c.arguments) + "\""
                                                    : " without arguments"));
        EXPECT_EQ(h.Call(c.function, c.arguments), c.expected);
    }
    // None of the calls above, not even those to unknown names or to the non-callable, printed to
    // the console or asked for focus.
    EXPECT_EQ(h.console.Text(), "");
    EXPECT_EQ(h.focusRequests, 0);
}

// The read end is closed, so the write raises BrokenPipeError inside Python. The test expects that
// error in the console, Run to report failure and the test process to keep going.
TEST_F(PythonInterfaceTest, WritingToAPipeWithoutReaderIsAnErrorNotTheEnd) {
    h.Clear();
    EXPECT_FALSE(h.Run("import os\nr, w = os.pipe()\nos.close(r)\nos.write(w, b'x')\n"));
    EXPECT_NE(h.console.Text().find("BrokenPipeError"), std::string::npos) << h.console.Text();
}

TEST_F(PythonInterfaceTest, RaisingFunctionPrintsTracebackAndAnswersNothing) {
    ASSERT_TRUE(h.Run("def Raises(): raise ValueError('boom')\n"
                      "def TakesNothing(): return 1\n"));
    // A raised exception answers Nothing, prints the full traceback to the console and asks for
    // focus once.
    EXPECT_EQ(h.Call("Raises"), CommandResult::Nothing());
    EXPECT_NE(h.console.Text().find("Traceback (most recent call last)"), std::string::npos);
    EXPECT_NE(h.console.Text().find("ValueError: boom"), std::string::npos);
    EXPECT_EQ(h.focusRequests, 1);

    // A function called with an argument it does not take fails the same way.
    h.Clear();
    // An empty string is still one argument, so a function that takes none raises TypeError.
    EXPECT_EQ(h.Call("TakesNothing", ""), CommandResult::Nothing());
    EXPECT_NE(h.console.Text().find("TypeError"), std::string::npos);
    EXPECT_EQ(h.focusRequests, 1);
}

TEST_F(PythonInterfaceTest, ExitFromAScriptIsReportedAndTheEditorGoesOn) {
    // sys.exit raises SystemExit. Both a called function and plain source report it in the console
    // instead of ending the process, and Run returns false.
    ASSERT_TRUE(h.Run("import sys\ndef Quits(): sys.exit(3)\n"));
    EXPECT_EQ(h.Call("Quits"), CommandResult::Nothing());
    EXPECT_NE(h.console.Text().find("SystemExit: 3"), std::string::npos);
    EXPECT_FALSE(h.Run("raise SystemExit(4)"));
    EXPECT_NE(h.console.Text().find("SystemExit: 4"), std::string::npos);
}

TEST_F(PythonInterfaceTest, ScriptCanCallScriptRecursively) {
    ASSERT_TRUE(
        h.Run("def Inner(text): return 'inner ' + text\n"
              "def Outer(): return editor.send_command('Script', 'Inner', 'x') + ' via outer'\n"
              "def Depth(n):\n"
              "    n = int(n)\n"
              "    return 0 if n == 0 else 1 + int(editor.send_command('Script', 'Depth', str(n - "
              "1)))\n"));
    // Outer sends a command to "Script" while itself running as one, so the calls nest and the
    // inner answer comes back as text for Python to concatenate.
    EXPECT_EQ(h.Call("Outer"), CommandResult::Value("inner x via outer"));
    // Depth('20') nests 21 levels below this call. Level 0 answers 0, and each level above turns
    // the inner answer's text into an int and adds 1, giving 20.
    EXPECT_EQ(h.Call("Depth", "20"), CommandResult::Value("20"));
    EXPECT_EQ(h.console.Text(), "");
}

TEST_F(PythonInterfaceTest, EndlessRecursionThroughScriptEndsInAMessage) {
    ASSERT_TRUE(h.Run("def Forever(): return editor.send_command('Script', 'Forever')\n"));
    // Forever never stops by itself, so the nesting limit ends it: the call that would go past 100
    // levels is refused, and the console holds only this line, with no traceback.
    EXPECT_EQ(h.Call("Forever"), CommandResult::Nothing());
    EXPECT_EQ(h.console.Text(),
              "Script commands nested more than 100 deep: 'Forever' was not called\n");
    // The interpreter is usable afterwards.
    ASSERT_TRUE(h.Run("def After(): return 'fine'\n"));
    EXPECT_EQ(h.Call("After"), CommandResult::Value("fine"));
}

TEST_F(PythonInterfaceTest, PrintSendsTextAndNewlineSeparately) {
    ASSERT_TRUE(h.Run("print('hi')"));
    // print writes its text and its line end as two writes, and each write becomes its own
    // InsertLine, so "hi" and "\n" are separate entries.
    EXPECT_EQ(h.console.lines, (std::vector<std::string>{"hi", "\n"}));
    // Python asks the streams to flush; the catcher has nothing to flush.
    h.Clear();
    // flush=True and sys.stderr.flush() must not raise, even though the console keeps nothing to
    // flush.
    ASSERT_TRUE(h.Run("print('now', flush=True)\nimport sys\nsys.stderr.flush()\n"))
        << h.console.Text();
    EXPECT_EQ(h.console.lines, (std::vector<std::string>{"now", "\n"}));
}

TEST_F(PythonInterfaceTest, OutputGoesToStandardErrorWhileThereIsNoConsole) {
    // While the console answers Null, as if no receiver had its name, the interface writes to the
    // process's standard error, so print's newline and the raw write both land there.
    h.console.present = false;
    testing::internal::CaptureStderr();
    const bool ran = h.Run("print('early')\nimport sys\nsys.stderr.write('to stderr')\n");
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ran);
    EXPECT_EQ(stderrText, "early\nto stderr");
}

// One start-up path to run, text the console must contain (empty means nothing at all), whether
// the could-not-open box appears and how many focus requests follow.
struct StartupCase {
    const char* name;
    const char* content; // null: no such file; "/": a folder
    const char* expectedOutput;
    bool expectBox;
    int expectedFocus;
};

TEST_F(PythonInterfaceTest, RunStartupScriptReportsEachFailureAndGoesOn) {
    const TempFolder dirFolder;
    const std::string& dir = dirFolder.Path();
    // folder.py exists as a directory, so opening it as a script fails the way a missing file
    // does.
    mkdir((dir + "/folder.py").c_str(), 0700);
    const StartupCase cases[] = {
        {"missing.py", nullptr, "", true, 0},
        {"folder.py", "/", "", true, 0},
        {"raises.py", "def BeforeError(): return 'kept'\n1/0\n", "ZeroDivisionError", false, 1},
        {"syntax.py", "def broken(:\n", "SyntaxError", false, 1},
        {"good.py", "def FromGood(): return 'good'\n", "", false, 0},
    };
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.name);
        h.Clear();
        const std::string path = dir + "/" + c.name;
        // Only real content is written: the missing case leaves no file, and the folder case keeps
        // its directory.
        if (c.content && std::string(c.content) != "/")
            WriteTestFile(path, c.content);
        // Each run reports its own failure and returns, and the harness answers the box's quit
        // question with No, so the loop goes on to the next script.
        h.python->RunStartupScript(path);
        if (*c.expectedOutput)
            EXPECT_NE(h.console.Text().find(c.expectedOutput), std::string::npos)
                << h.console.Text();
        else
            EXPECT_EQ(h.console.Text(), "");
        // A file that cannot be opened shows a box and prints nothing. A file that opens but fails
        // prints its error to the console and asks for focus once instead.
        if (c.expectBox) {
            EXPECT_EQ(h.boxes, std::vector<std::string>{
                                   "Serious Error: Couldn't open Python startup script '" + path +
                                   "'\nDo you want to quit?"});
        } else {
            EXPECT_TRUE(h.boxes.empty());
        }
        EXPECT_EQ(h.focusRequests, c.expectedFocus);
    }
    // Definitions made before a failing line survive: BeforeError was defined before 1/0 raised.
    // good.py's function is callable as well.
    EXPECT_EQ(h.Call("BeforeError"), CommandResult::Value("kept"));
    EXPECT_EQ(h.Call("FromGood"), CommandResult::Value("good"));
}

} // namespace
