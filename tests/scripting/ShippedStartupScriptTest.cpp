/*
 * Exercises the functions the shipped start-up script defines: each is called through "Script",
 * and the test checks what it sends to the probes standing in for the document, the command line
 * and the status bar. Select makes the document probe answer GetSelectionBlock with the given
 * text. Other answers, such as GetFilename and GetEncoding, are set per test, and the recorded
 * Replace, Insert, ShowMessage and ShowError arguments are the results. The debugger tests drive
 * the back-end through Attach, SetBreakpoint, Run, Step, Go, Pause and Detach, polling IsRunning
 * until a paused or ended state shows.
 */
#include "ScriptingHarness.h"
#include "core/StringHelpers.h"
#include "core/TextEncoding.h"
#include "scripting/EditorModule.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace {

using Arguments = std::vector<std::optional<std::string>>;

class ShippedStartupScriptTest : public testing::Test {
protected:
    void SetUp() override {
        h.Clear();
        // The system interpreter starts faster than a version manager's wrapper on PATH.
        ASSERT_TRUE(h.Run(
            "import os\n"
            "if os.access('/usr/bin/python3', os.X_OK): DEBUG_PYTHON = '/usr/bin/python3'\n"));
    }
    // Only the document's selection answer changes; the next h.Clear() removes it.
    void Select(const std::string& text) {
        h.document.answers["GetSelectionBlock"] = CommandResult::Value(text);
    }
    ScriptingHarness& h = Harness();
};

// One editing function, its optional argument, the selection the document reports and the Replace
// argument expected.
struct EditCase {
    const char* function;
    CommandArgs arguments;
    const char* selection;
    std::optional<std::string> replacement; // none: the document is left alone
};

TEST_F(ShippedStartupScriptTest, TextCommandsReplaceTheSelection) {
    // An empty selection and a filter that exits non-zero send no Replace; every other case
    // replaces the selection with transformed text. The case functions also change bytes above
    // 0x7F, and their answers stay single bytes. SortLines keeps whether the last line ends in a
    // newline, and tr leaves the bytes 0x80, 0x81 and 0xFF as they were.
    const EditCase cases[] = {
        {"UpperCase", std::nullopt, "abc \xe9\x9a", "ABC \xc9\x8a"},
        {"LowerCase", std::nullopt, "ABC \xc9", "abc \xe9"},
        {"UpperCase", std::nullopt, "", std::nullopt},
        {"SortLines", std::nullopt, "b\nc\na\n", "a\nb\nc\n"},
        {"SortLines", std::nullopt, "b\na", "a\nb"},
        {"FilterSelection", "sort", "b\na\n", "a\nb\n"},
        {"FilterSelection", "tr x X", "x\x80\x81\xffx", "X\x80\x81\xffX"},
        {"FilterSelection", "exit 1", "kept", std::nullopt},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " on \"" + c.selection + "\"");
        h.Clear();
        Select(c.selection);
        h.Call(c.function, c.arguments);
        // When no replacement is expected, ArgumentsOf must be empty, not a list that holds
        // nullopt.
        const Arguments expected = c.replacement ? Arguments{c.replacement} : Arguments{};
        EXPECT_EQ(h.document.ArgumentsOf("Replace"), expected);
        // A Python error would have asked for focus, so 0 means each function ran without raising.
        EXPECT_EQ(h.focusRequests, 0) << h.console.Text();
    }
    // h.Clear() runs at the start of each case, so only the last case's messages remain, and that
    // case is exit 1.
    EXPECT_EQ(h.statusBar.ArgumentsOf("ShowError"),
              Arguments{"'exit 1' ended with status 1; the text is unchanged"});
}

TEST_F(ShippedStartupScriptTest, InsertDateAndCountSelection) {
    h.Call("InsertDate");
    const Arguments inserted = h.document.ArgumentsOf("Insert");
    ASSERT_EQ(inserted.size(), 1u);
    // The date is matched only by its shape, four digits, two and two, so the test does not depend
    // on the day it runs.
    EXPECT_TRUE(std::regex_match(inserted[0].value_or(""), std::regex("\\d{4}-\\d{2}-\\d{2}")));

    Select("one two\nthree\n");
    h.Call("CountSelection");
    // The selection has 2 newline-ended lines and 3 words. Its characters are 8 in "one two\n"
    // plus 6 in "three\n", which makes 14.
    EXPECT_EQ(h.statusBar.ArgumentsOf("ShowMessage"), Arguments{"2 lines, 3 words, 14 characters"});
}

TEST_F(ShippedStartupScriptTest, ShellCommandAsksOnTheCommandLineAndPrintsTheOutput) {
    h.Call("RunShellCommand");
    // Without an argument the function asks for the command instead of running anything.
    ASSERT_EQ(h.commandLine.calls.size(), 1u);
    EXPECT_EQ(h.commandLine.calls[0].sender, "Script");
    EXPECT_EQ(h.commandLine.calls[0].command, "TakeInput");
    EXPECT_EQ(h.commandLine.calls[0].arguments, "prompt='Shell command:' initialText=''");

    // The command line answers the one who asked.
    h.Call("TakeInputResponse", "printf 'out\\n'; echo err >&2; exit 2");
    // Standard output and standard error both reach the console, out before err, and the non-zero
    // status goes to the status bar.
    EXPECT_EQ(h.console.Text(), "out\nerr\n");
    EXPECT_EQ(h.statusBar.ArgumentsOf("ShowError"),
              Arguments{"'printf 'out\\n'; echo err >&2; exit 2' ended with status 2"});

    // An answer nobody waits for does nothing.
    h.Clear();
    h.Call("TakeInputResponse", "echo again");
    EXPECT_EQ(h.console.Text(), "");
}

// The answer typed on the command line is UTF-8: the shell gets it as typed, and what the command
// prints reaches the console as the same characters.
TEST_F(ShippedStartupScriptTest, ShellCommandsTakeAndPrintCharactersOfAnyScript) {
    const TempFolder folder;
    const struct {
        const char* name;
        std::string word;
    } cases[] = {
        {"e acute", "caf\xC3\xA9"},
        {"Cyrillic", "\xD0\xB6"},
        {"ideograph", "\xE4\xB8\xAD"},
        {"emoji", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.Clear();
        h.Call("RunShellCommand");
        // printf echoes the word and touch creates a file named with it, so the bytes are checked
        // both as the shell prints them and as the file system stores them.
        h.Call("TakeInputResponse",
               "printf '%s|' '" + c.word + "'; touch '" + folder.Path() + "/" + c.word + "'");
        EXPECT_EQ(h.console.Text(), c.word + "|");
        EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/" + c.word));
        EXPECT_EQ(h.focusRequests, 0) << h.console.Text();
    }
    // A program's output that is no UTF-8 is read through the 8-bit table.
    h.Clear();
    // With an argument the command runs at once without asking. printf's \351 is octal for the
    // single byte 0xE9, which is not valid UTF-8.
    h.Call("RunShellCommand", std::string_view("printf 'caf\\351'"));
    EXPECT_EQ(h.console.Text(), "caf\xC3\xA9");
}

// The text given to a filter is the document's own bytes, whichever its encoding.
TEST_F(ShippedStartupScriptTest, FilterSelectionGivesTheDocumentsBytes) {
    const struct {
        const char* name;
        const char* encoding;
        std::string selection;
    } cases[] = {
        {"8-bit", "8-bit", "caf\xE9 \x80\n"},
        {"UTF-8", "UTF-8", "caf\xC3\xA9 \xD0\xB6 \xF0\x9F\x98\x80\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.Clear();
        const std::optional<TextEncoding> encoding =
            std::string_view(c.encoding) == "UTF-8" ? TextEncoding::Utf8 : TextEncoding::EightBit;
        SetTextEncodingLookup([encoding](std::string_view object) {
            return EqualsNoCase(object, "CurrentDoc") ? encoding : std::nullopt;
        });
        h.document.answers["GetEncoding"] = CommandResult::Value(c.encoding);
        Select(c.selection);
        // od prints each byte the filter receives as two hex digits and tr strips the spaces and
        // newlines, so the Replace text is the selection written in hex.
        h.Call("FilterSelection", std::string_view("od -An -tx1 | tr -d ' \\n'"));
        // Removed before the next case and before later tests.
        SetTextEncodingLookup(nullptr);
        std::string hex;
        // The expected hex is built byte by byte from the selection, so equality means the filter
        // received it unchanged.
        for (const unsigned char byte : c.selection) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", byte);
            hex += two;
        }
        EXPECT_EQ(h.document.ArgumentsOf("Replace"), Arguments{hex}) << h.console.Text();
    }
}

TEST_F(ShippedStartupScriptTest, EvaluateSelectionRunsItInTheScriptNamespace) {
    Select("from_selection = 6 * 7\n");
    h.Call("EvaluateSelection");
    // A function defined afterwards by Run reads the variable, so the selection ran in the same
    // __main__ namespace.
    ASSERT_TRUE(h.Run("def ReadFromSelection(): return from_selection\n"));
    EXPECT_EQ(h.Call("ReadFromSelection"), CommandResult::Value("42"));
}

// Polls like the debugger front-end until IsRunning gives the answer ("0": paused, "-1": the
// program has ended) or the time is up.
bool WaitUntilPaused(ScriptingHarness& h, const char* answer = "0") {
    // Waits at most ten seconds, polling every 20 ms. IsRunning's text is compared, so any other
    // answer keeps the loop waiting.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (h.Call("IsRunning").Text() == answer)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST_F(ShippedStartupScriptTest, DebuggerBackEndPausesStepsAndRunsAPythonProgram) {
    const TempFolder folder;
    const std::string program = folder / "program.py";
    std::ofstream(program) << "a = 1\n"
                              "b = 2\n"
                              "print('middle')\n"
                              "c = a + b\n"
                              "print('sum', c)\n";
    // The debugger takes its program from the current document's file name.
    h.document.answers["GetFilename"] = CommandResult::Value(program);

    // As the front-end's Run does when not attached.
    h.Call("Attach");
    EXPECT_EQ(h.Call("IsRunning"), CommandResult::Value("0"));
    // Right after Attach the program has not started, and the pc reads 0.
    EXPECT_EQ(h.Call("GetPc"), CommandResult::Value(program + "@0"));
    h.Call("SetBreakpoint", program + ":3");
    h.Call("Run");
    ASSERT_TRUE(WaitUntilPaused(h)) << h.console.Text();
    // "middle" is already printed when the pc reads 3, which fits lines counted from 0, where 3 is
    // c = a + b.
    EXPECT_EQ(h.Call("GetPc"), CommandResult::Value(program + "@3"));
    EXPECT_EQ(h.console.Text(), "middle\n");

    h.Call("Step");
    EXPECT_EQ(h.Call("GetPc"), CommandResult::Value(program + "@4"));

    h.Call("Go");
    // No breakpoint lies ahead, so Go runs to the end, which IsRunning reports as "-1".
    ASSERT_TRUE(WaitUntilPaused(h, "-1"));
    EXPECT_EQ(h.Call("GetPc"), CommandResult::Nothing());
    // The back-end adds the exit-status line after the program's own output.
    EXPECT_EQ(h.console.Text(), "middle\nsum 3\n[the program ended with status 0]\n");
    h.Call("Detach");
    // Detach leaves no running state behind.
    EXPECT_EQ(h.Call("IsRunning"), CommandResult::Value("0"));
}

// A file name reaches a script as the str of its UTF-8 (a byte that is not UTF-8 as a surrogate
// escape, as Python's file functions read it) whatever the document's encoding, so the name, the
// debugger's breakpoints and its program's frames line up: a program in a folder of CJK and an
// emoji pauses at its breakpoint.
TEST_F(ShippedStartupScriptTest, FileNamesReachScriptsAsUtf8InEitherKindOfDocument) {
    const TempFolder folder;
    // The folder name mixes a two-byte, a three-byte and a four-byte UTF-8 character.
    const std::string wide = folder / "pr\xC3\xB6g \xE4\xB8\xAD\xF0\x9F\x98\x80";
    std::filesystem::create_directories(wide);
    const std::string program = wide + "/program.py";
    std::ofstream(program) << "a = 1\nb = 2\nc = 3\nprint('done')\n";
    const struct {
        const char* name;
        TextEncoding encoding;
        std::string path;
        bool runs;
    } cases[] = {
        {"a UTF-8 name in an 8-bit document", TextEncoding::EightBit, program, true},
        {"a UTF-8 name in a UTF-8 document", TextEncoding::Utf8, program, true},
        {"an 8-bit name in an 8-bit document", TextEncoding::EightBit, folder / "caf\xE9.py",
         false},
        {"an 8-bit name in a UTF-8 document", TextEncoding::Utf8, folder / "caf\xE9.py", false},
    };
    // The caf\xE9.py files are never created, so those cases check only how the name reaches
    // Python.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextEncoding encoding = c.encoding;
        SetTextEncodingLookup([encoding](std::string_view object) {
            return EqualsNoCase(object, "CurrentDoc") ? std::optional(encoding) : std::nullopt;
        });
        h.document.answers["GetEncoding"] =
            CommandResult::Value(std::string(EncodingName(c.encoding)));
        h.document.answers["GetFilename"] = CommandResult::Value(c.path);
        // Spells every byte of the path as a \xHH escape, so Python builds the expected name from
        // the exact bytes and not from its own reading of this source.
        std::string literal;
        for (const unsigned char byte : c.path)
            literal += "\\x" + std::string(1, "0123456789abcdef"[byte >> 4]) +
                       std::string(1, "0123456789abcdef"[byte & 15]);
        // The name must equal the path's bytes decoded as UTF-8 with surrogateescape, and
        // system_bytes must turn it back into the same bytes.
        EXPECT_TRUE(h.Run("name = doc('GetFilename')\n"
                          "assert name == b'" +
                          literal +
                          "'.decode('utf-8', 'surrogateescape'), ascii(name)\n"
                          "assert system_bytes(name) == b'" +
                          literal + "'\n"))
            << h.console.Text();
        if (c.runs) {
            h.Call("Attach");
            h.Call("SetBreakpoint", program + ":2");
            h.Call("Run");
            EXPECT_TRUE(WaitUntilPaused(h)) << h.console.Text();
            EXPECT_EQ(h.Call("GetPc"), CommandResult::Value(program + "@2"));
            h.Call("Detach");
        }
        // Reset inside the loop, so each case installs its own lookup and none outlives the test.
        SetTextEncodingLookup(nullptr);
    }
}

TEST_F(ShippedStartupScriptTest, DebuggerBackEndPausesARunningProgram) {
    const TempFolder folder;
    const std::string program = folder / "loop.py";
    // The loop never ends by itself, so only Pause can stop it.
    std::ofstream(program) << "import time\n"
                              "while True:\n"
                              "    time.sleep(0.01)\n";
    h.document.answers["GetFilename"] = CommandResult::Value(program);
    h.Call("Attach");
    h.Call("Go");
    EXPECT_EQ(h.Call("IsRunning"), CommandResult::Value("1"));
    h.Call("Pause");
    ASSERT_TRUE(WaitUntilPaused(h));
    const std::string pc = h.Call("GetPc").Text();
    // The program stops wherever it is in the loop, so either of the loop's two lines can be the
    // pc.
    EXPECT_TRUE(pc == program + "@1" || pc == program + "@2") << pc;
    h.Call("Detach");
    EXPECT_EQ(h.Call("IsRunning"), CommandResult::Value("0"));
    // After Detach there is no program, so there is no pc.
    EXPECT_EQ(h.Call("GetPc"), CommandResult::Nothing());
}

TEST_F(ShippedStartupScriptTest, DebuggerWithoutAFileNameSaysSo) {
    h.document.answers["GetFilename"] = CommandResult::Value("");
    h.Call("Attach");
    // An empty file name stops Attach with this status-bar error and leaves nothing running.
    EXPECT_EQ(h.statusBar.ArgumentsOf("ShowError"),
              Arguments{"Debugger: the current document has no file name"});
    EXPECT_EQ(h.Call("IsRunning"), CommandResult::Value("0"));
}

} // namespace
