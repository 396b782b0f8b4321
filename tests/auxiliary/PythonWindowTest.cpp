/*
 * Tests the Python console: how inserted text splits into lines, scrolling, typed statements run
 * through the interpreter, errors, long output, copying as UTF-8, history, and the focus request
 * after a script error. SharedInterpreter starts the interpreter lazily, keeps it in a
 * function-local static, and uses the same instance for every test of the process. StartPython
 * registers it with the router again and hands it to the fixture's window. Type sends each
 * character as its own insert_text command and then a carriage return as Return. Output joins all
 * console lines with line feeds, so a whole session compares as one string.
 */
#include "auxiliary/PythonWindow.h"

#include "core/Application.h"
#include "core/TextEncoding.h"
#include "scripting/PythonInterface.h"
#include "support/TempFolder.h"
#include "views/CommandTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The interpreter starts once per process: every console test shares it, with the shipped
// start-up script and a home folder of its own. Errors of scripts called through "Script" bring
// the console forward by the function counted here.
struct Interpreter {
    TempFolder home;
    // Counted by the callback given at start-up. The count survives from test to test, so checks
    // compare it with its value before.
    int focusRequests = 0;
    std::unique_ptr<PythonInterface> python;
};

// The interpreter starts only while `python` is null, so a start that returned null is tried again
// on the next call. The callback reaches the counter through this same function and static.
Interpreter& SharedInterpreter() {
    static Interpreter interpreter;
    if (!interpreter.python)
        interpreter.python = StartPythonInterface(
            SCRIVLET_SOURCE_DIR "/data", interpreter.home.Path(),
            [] { ++SharedInterpreter().focusRequests; }, false);
    return interpreter;
}

// A console at (0, 0, 400, 300) in a tree of its own, found by the router by its name.
class PythonWindowTest : public scrivlet_test::CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        if (!MainFont().IsValid()) {
            ASSERT_TRUE(MainFont().Create("Courier", 10, true));
        }
        // The window draws with this font; TearDown clears the pointer after the window is gone.
        g_mainFont = &MainFont();
        m_window = std::make_unique<PythonWindow>(nullptr);
        m_window->SetCellSize(8, 16);
        m_window->SetRect(0, 0, 400, 300);
        // The window is both root and focus, so routed commands and keys reach it.
        m_gui.SetRoot(m_window.get());
        m_gui.SetFocus(m_window.get());
    }
    void TearDown() override {
        // The root is detached before the window is destroyed, so the GUI never points at a freed
        // window.
        m_gui.SetRoot(nullptr);
        m_window.reset();
        g_mainFont = nullptr;
        CommandTest::TearDown();
    }

    void StartPython() {
        Interpreter& interpreter = SharedInterpreter();
        // A fatal assertion here returns only from this helper, as in gtest, so the calling test
        // goes on after a failed start.
        ASSERT_TRUE(interpreter.python && interpreter.python->IsReady());
        // The router was reset for this test: the bridge answers "Script" again.
        CommandSender::RegisterReceiver(interpreter.python.get());
        m_window->SetInterpreter(interpreter.python.get());
    }

    // Types the line into the input box as the keyboard would, then Return.
    // One command a character, in UTF-8, as typed keys arrive.
    void Type(const std::string& line) {
        const int size = static_cast<int>(line.size());
        for (int at = 0; at < size;) {
            // Steps by whole characters, so a multibyte UTF-8 sequence, such as four bytes,
            // arrives as one command, as a typed key would.
            const int next = NextCharacterStart(line, at, TextEncoding::Utf8);
            m_window->ReceiveCommand(
                "test", "insert_text",
                line.substr(static_cast<size_t>(at), static_cast<size_t>(next - at)));
            at = next;
        }
        m_window->ReceiveCommand("test", "insert_text", std::string(1, '\r'));
    }

    std::string Output() const {
        std::string text;
        for (int i = 0; i < m_window->LineCount(); ++i)
            text += (i ? "\n" : "") + m_window->Line(i);
        return text;
    }

    std::unique_ptr<PythonWindow> m_window;
};

TEST_F(PythonWindowTest, InsertSplitsAtLineFeedsAndCarriageReturnsEmptyTheLine) {
    struct Case {
        std::vector<std::string> pieces;
        std::vector<std::string> lines; // after the first prompt's line
    };
    // A carriage return followed by a line feed, even across two pieces, ends the line. A lone
    // carriage return empties the line, prompt included, so "abc\rxy" leaves "xy".
    const Case cases[] = {
        {{"abc\r\n"}, {">>> abc", ""}},
        {{"abc\r", "\n"}, {">>> abc", ""}},
        {{"abc\rxy"}, {"xy"}},
        {{"abc\r", "de"}, {"de"}},
        {{"a\r\r\nb"}, {"", "b"}},
        {{"one\ntwo\n\nthree"}, {">>> one", "two", "", "three"}},
        {{"tab\there"}, {">>> tab\there"}},
        {{std::string("nul\0inside\n", 11)}, {std::string(">>> nul\0inside", 14), ""}},
        // UTF-8 is kept; a piece of other bytes (an 8-bit macro's) is read through the 8-bit set.
        {{"\xff\x80 bytes"}, {">>> \xC3\xBF\xE2\x82\xAC bytes"}},
        {{"caf\xC3\xA9 \xE2\x82\xAC \xD0\xB6 \xE4\xB8\xAD\xF0\x9F\x98\x80"},
         {">>> caf\xC3\xA9 \xE2\x82\xAC \xD0\xB6 \xE4\xB8\xAD\xF0\x9F\x98\x80"}},
        {{"\xE4\xB8\xAD\r\n", "\xF0\x9F\x98\x80"}, {">>> \xE4\xB8\xAD", "\xF0\x9F\x98\x80"}},
    };
    for (const Case& c : cases) {
        // A new window for each case starts from the first prompt with no earlier lines. No
        // interpreter is needed, since Insert only shows text.
        m_window = std::make_unique<PythonWindow>(nullptr);
        m_gui.SetRoot(m_window.get());
        for (const std::string& piece : c.pieces)
            m_window->Insert(piece);
        std::vector<std::string> lines;
        for (int i = 0; i < m_window->LineCount(); ++i)
            lines.push_back(m_window->Line(i));
        EXPECT_EQ(lines, c.lines) << c.pieces[0];
    }
}

TEST_F(PythonWindowTest, TheNewestLineIsScrolledAboveTheInputLine) {
    for (int i = 0; i < 100; ++i)
        m_window->Insert("line\n");
    // 100 lines plus the prompt line make 101 lines of 16 pixels. The target scrolls 1616 - (300 -
    // kInputReserve), so the newest line sits just above the input area.
    EXPECT_EQ(m_window->VerticalTarget(), 101.0 * 16 - (300 - PythonWindow::kInputReserve));
}

TEST_F(PythonWindowTest, StatementsRunThroughTheInterpreter) {
    StartPython();
    struct Case {
        const char* name;
        std::vector<std::string> typed;
        std::string expected;
    };
    // Continued lines get "... " prompts, and a finished statement's output is followed by an
    // empty line and a fresh ">>> ". An empty line or a lone comment leaves only ">>> " and an
    // empty line.
    const Case cases[] = {
        {"one line", {"1+1"}, ">>> 1+1\n2\n\n>>> "},
        {"for loop",
         {"for i in range(3):", "    print(i * 10)", ""},
         ">>> for i in range(3):\n...     print(i * 10)\n... \n0\n10\n20\n\n>>> "},
        {"incomplete string",
         {"s = '''ab", "cd'''", "s"},
         ">>> s = '''ab\n... cd'''\n\n>>> s\n'ab\\ncd'\n\n>>> "},
        {"open bracket", {"[1,", "2]"}, ">>> [1,\n... 2]\n[1, 2]\n\n>>> "},
        {"empty line inside a string",
         {"t = '''a", "", "b'''", "t"},
         ">>> t = '''a\n... \n... b'''\n\n>>> t\n'a\\n\\nb'\n\n>>> "},
        {"empty line", {""}, ">>> \n"},
        {"comment", {"# nothing"}, ">>> # nothing\n"},
        {"send_command",
         {"editor.send_command('PythonOutput', 'InsertLine', 'sent\\r\\n')"},
         ">>> editor.send_command('PythonOutput', 'InsertLine', 'sent\\r\\n')\nsent\n\n>>> "},
        {"typed and printed characters beyond ASCII",
         {"print('caf\xC3\xA9', len('\xD0\xB6\xF0\x9F\x98\x80'))"},
         ">>> print('caf\xC3\xA9', len('\xD0\xB6\xF0\x9F\x98\x80'))\ncaf\xC3\xA9 2\n\n>>> "},
        {"printed characters of any script",
         {"print('\\u4e2d\\U0001F600', chr(0x436), '\\xff\\x80')"},
         ">>> print('\\u4e2d\\U0001F600', chr(0x436), '\\xff\\x80')\n"
         "\xE4\xB8\xAD\xF0\x9F\x98\x80 \xD0\xB6 \xC3\xBF\xC2\x80\n\n>>> "},
        {"carriage return before line feed",
         {"print('abc\\r')"},
         ">>> print('abc\\r')\nabc\n\n>>> "},
    };
    for (const Case& c : cases) {
        // Each case gets a new window but the shared interpreter, so names such as s and t stay
        // defined for later cases.
        m_window = std::make_unique<PythonWindow>(nullptr, SharedInterpreter().python.get());
        m_gui.SetRoot(m_window.get());
        m_gui.SetFocus(m_window.get());
        for (const std::string& line : c.typed)
            Type(line);
        EXPECT_EQ(Output(), c.expected) << c.name;
        // Return always empties the input box.
        EXPECT_EQ(m_window->InputBox().Text(), "") << c.name;
    }
}

TEST_F(PythonWindowTest, ErrorsArePrintedAndTheConsoleGoesOn) {
    StartPython();
    struct Case {
        std::vector<std::string> typed;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {{"1 +* 2"}, {"SyntaxError"}},
        {{"1/0"}, {"Traceback (most recent call last):", "ZeroDivisionError: division by zero"}},
        // A block ended by an empty line before its body.
        {{"def f():", ""}, {"IndentationError"}},
        {{"import sys; sys.exit(3)"}, {"SystemExit: 3"}},
        {{"raise SystemExit"}, {"SystemExit"}},
    };
    for (const Case& c : cases) {
        m_window = std::make_unique<PythonWindow>(nullptr, SharedInterpreter().python.get());
        m_gui.SetRoot(m_window.get());
        for (const std::string& line : c.typed)
            Type(line);
        const std::string output = Output();
        for (const std::string& text : c.shown)
            EXPECT_NE(output.find(text), std::string::npos) << c.typed[0] << "\n" << output;
        // An error drops any half-entered statement, so the next line starts a new one.
        EXPECT_TRUE(m_window->PendingInput().empty()) << c.typed[0];
        // The console still runs statements.
        Type("6*7");
        // The line feed before 42 shows that the result is printed as the output of a new
        // statement.
        EXPECT_NE(Output().find("\n42\n\n>>> "), std::string::npos) << c.typed[0] << "\n"
                                                                    << Output();
    }
}

TEST_F(PythonWindowTest, OutputOfAnyLengthAndAnyBytesIsKept) {
    StartPython();
    Type("import sys; sys.stdout.write('a\\0b' + 'x' * 100000 + '\\xff\\n')");
    ASSERT_GE(m_window->LineCount(), 2);
    EXPECT_EQ(m_window->Line(1), std::string("a\0b", 3) + std::string(100000, 'x') + "\xC3\xBF");
}

// What Python prints beyond ASCII is copied from the console as the same UTF-8.
TEST_F(PythonWindowTest, PrintedCharactersAreCopiedAsUtf8) {
    StartPython();
    Type("print('\xE4\xB8\xAD\xF0\x9F\x98\x80')");
    int row = -1;
    for (int i = 0; i < m_window->LineCount(); ++i)
        if (m_window->Line(i) == "\xE4\xB8\xAD\xF0\x9F\x98\x80")
            row = i;
    ASSERT_GE(row, 0) << Output();
    // Selects the whole printed line from column 0 to its end. The clipboard is cleared first, so
    // "(nothing)" shows when no copy happened.
    m_window->SetCursor(0, row, false);
    m_window->ReceiveCommand("test", "CursorEnd", "select=true");
    services.clipboard.reset();
    m_window->ReceiveCommand("test", "Copy", std::nullopt);
    EXPECT_EQ(services.clipboard.value_or("(nothing)"), "\xE4\xB8\xAD\xF0\x9F\x98\x80");
    // The caret ends after the emoji's four bytes; Left steps back over the whole emoji.
    EXPECT_EQ(m_window->CursorColumn(), 7);
    m_window->ReceiveCommand("test", "CursorLeft", std::nullopt);
    EXPECT_EQ(m_window->CursorColumn(), 3);
}

TEST_F(PythonWindowTest, EnteredStatementsAreRecalledByHistoryCommandsThatAnswerNull) {
    StartPython();
    Type("a = 1");
    Type("b = 2");
    EXPECT_TRUE(m_window->ReceiveCommand("test", "HistoryPrev", std::nullopt).IsNull());
    EXPECT_EQ(m_window->InputBox().Text(), "b = 2");
    // The command name is also accepted in lower case.
    EXPECT_TRUE(m_window->ReceiveCommand("test", "historyprev", std::nullopt).IsNull());
    EXPECT_EQ(m_window->InputBox().Text(), "a = 1");
    // The box is found by its name in the console, so its keys reach it.
    EXPECT_EQ(m_window->GetWidgetByName("EditBox"), &m_window->InputBox());
}

TEST_F(PythonWindowTest, AScriptErrorBringsTheConsoleForward) {
    StartPython();
    const int before = SharedInterpreter().focusRequests;
    Type("def fails(): raise ValueError('no')");
    // The empty line ends the def block, so fails exists before Script calls it.
    Type("");
    // Reaches the interpreter registered in StartPython. The error is printed in the console, and
    // the focus callback runs once.
    CommandSender::SendCommand("test", "Script", "fails");
    EXPECT_EQ(SharedInterpreter().focusRequests, before + 1);
    EXPECT_NE(Output().find("ValueError: no"), std::string::npos) << Output();
}

} // namespace
