#include "scripting/EditorModule.h"
#include "ScriptingHarness.h"
#include "core/StringHelpers.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

bool Exists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// Python source for a str literal holding the bytes as the editor's characters.
std::string PyBytesLiteral(const std::string& bytes) {
    std::string literal = "b'";
    for (const unsigned char c : bytes) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        literal += escaped;
    }
    return literal + "'";
}

class EditorModuleTest : public testing::Test {
protected:
    void SetUp() override {
        h.Clear();
        ASSERT_TRUE(h.Run("def Describe(): return repr(result)\n"));
    }
    // Runs the statement "result = <expression>" and gives repr(result).
    std::string Evaluate(const std::string& expression) {
        EXPECT_TRUE(h.Run("result = " + expression)) << h.console.Text();
        return h.Call("Describe").Text();
    }
    ScriptingHarness& h = Harness();
};

struct SendCase {
    const char* call;
    const char* command;
    std::optional<std::string> arguments;
};

TEST_F(EditorModuleTest, SendCommandReachesTheReceiverAsScript) {
    const SendCase cases[] = {
        {"editor.send_command('Probe', 'Plain')", "Plain", std::nullopt},
        {"editor.send_command('Probe', 'Empty', '')", "Empty", ""},
        {"editor.send_command('probe', 'Named', 'x=1 select=true')", "Named", "x=1 select=true"},
        {"editor.send_command(b'Probe', b'Raw', b'\\x80\\x00z')", "Raw", std::string("\x80\0z", 3)},
        {"editor.send_command('Probe', 'Euro', '\\u20ac\\u4e2d')", "Euro", "\x80?"},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.call);
        h.probe.calls.clear();
        Evaluate(c.call);
        ASSERT_EQ(h.probe.calls.size(), 1u);
        EXPECT_EQ(h.probe.calls[0].sender, "Script");
        EXPECT_EQ(h.probe.calls[0].command, c.command);
        EXPECT_EQ(h.probe.calls[0].arguments, c.arguments);
    }
    EXPECT_EQ(h.console.Text(), "");
}

// An object holding a UTF-8 document gets and gives UTF-8: the str Python would read from the
// file, with bytes that are no UTF-8 as lone surrogates both ways.
TEST_F(EditorModuleTest, AUTF8DocumentsTextIsTheStrPythonReadsFromItsFile) {
    SetTextEncodingLookup([](std::string_view object) {
        return EqualsNoCase(object, "Probe") ? TextEncoding::Utf8 : TextEncoding::EightBit;
    });
    const SendCase cases[] = {
        {"editor.send_command('Probe', 'Euro', '\\u20ac\\u4e2d')", "Euro",
         "\xE2\x82\xAC\xE4\xB8\xAD"},
        {"editor.send_command('Probe', 'Escaped', 'a\\udcff')", "Escaped", "a\xFF"},
        {"editor.send_command('Probe', 'Raw', b'\\xe9')", "Raw", "\xE9"},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.call);
        h.probe.calls.clear();
        Evaluate(c.call);
        ASSERT_EQ(h.probe.calls.size(), 1u);
        EXPECT_EQ(h.probe.calls[0].arguments, c.arguments);
    }
    h.probe.answer = CommandResult::Value("caf\xC3\xA9 \xE4\xB8\xAD\xFF");
    EXPECT_EQ(Evaluate("editor.send_command('Probe', 'Get') == 'caf\\xe9 \\u4e2d\\udcff'"), "True");
    // Without the lookup the probe is no UTF-8 document: its bytes go through the 8-bit table.
    h.probe.answer = CommandResult::Value("\xE9");
    SetTextEncodingLookup(nullptr);
    EXPECT_EQ(Evaluate("editor.send_command('Probe', 'Get') == '\\xe9'"), "True");
    EXPECT_EQ(h.console.Text(), "");
}

TEST_F(EditorModuleTest, SendCommandReturnsTheAnswerOrNone) {
    h.probe.answer = CommandResult::Value("an answer");
    EXPECT_EQ(Evaluate("editor.send_command('Probe', 'Get')"), "'an answer'");
    h.probe.answer = CommandResult::Value("");
    EXPECT_EQ(Evaluate("editor.send_command('Probe', 'Get')"), "''");
    h.probe.answer = CommandResult::Nothing();
    EXPECT_EQ(Evaluate("editor.send_command('Probe', 'Get')"), "None");
    h.probe.answer = CommandResult::Null();
    EXPECT_EQ(Evaluate("editor.send_command('Probe', 'Get')"), "None");
    EXPECT_EQ(Evaluate("editor.send_command('NoSuchObject', 'Get')"), "None");
}

TEST_F(EditorModuleTest, SendCommandWithBadArgumentsPrintsTheErrorAndGoesOn) {
    const char* calls[] = {
        "editor.send_command('Probe')",
        "editor.send_command('Probe', 5)",
        "editor.send_command('Probe', 'X', None)",
        "editor.send_command('Probe', 'X', 'y', 'z')",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        h.Clear();
        EXPECT_TRUE(h.Run(std::string("result = ") + call + "\nafter = 'went on'\n"));
        EXPECT_NE(h.console.Text().find("TypeError"), std::string::npos) << h.console.Text();
        EXPECT_EQ(h.Call("Describe"), CommandResult::Value("None"));
        EXPECT_TRUE(h.probe.calls.empty());
    }
}

TEST_F(EditorModuleTest, SendCommandRefusesOtherThreads) {
    ASSERT_TRUE(h.Run("import threading\n"
                      "def FromThread():\n"
                      "    global result\n"
                      "    try:\n"
                      "        editor.send_command('Probe', 'FromThread')\n"
                      "        result = 'sent'\n"
                      "    except RuntimeError as error:\n"
                      "        result = str(error)\n"
                      "worker = threading.Thread(target=FromThread)\n"
                      "worker.start()\n"
                      "worker.join()\n"));
    EXPECT_EQ(h.Call("Describe").Text(),
              "\"editor.send_command can only be called from the editor's main thread\"");
    EXPECT_TRUE(h.probe.calls.empty());
}

TEST_F(EditorModuleTest, ModuleFunctionsCarryTheirDocumentation) {
    EXPECT_EQ(
        Evaluate("[f.__doc__ for f in (editor.send_command, editor.system, editor.rename)]"),
        "['Send a command to the editor.', 'Execute a system command line.', 'Rename a file.']");
    EXPECT_EQ(Evaluate("editor.__doc__"), "None");
}

TEST_F(EditorModuleTest, SystemRunsTheLineAndGivesItsExitStatus) {
    const TempFolder dirFolder;
    const std::string& dir = dirFolder.Path();
    const struct {
        std::string call;
        const char* expected;
    } cases[] = {
        {"editor.system('true')", "0"},
        {"editor.system('exit 3')", "3"},
        {"editor.system(b'exit 4')", "4"},
        {"editor.system('kill -9 $$')", "137"},
        {"editor.system('printf \"%s|\" \"a  b\" \\'$HOME\\' > " + dir + "/out')", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Evaluate(c.call), c.expected);
    }
    // The line reaches the shell exactly as written: quoting is the shell's.
    EXPECT_EQ(ReadTestFile(dir + "/out"), "a  b|$HOME|");
}

TEST_F(EditorModuleTest, SystemAndRenameRaiseOnArgumentsTheyCannotPassOn) {
    const TempFolder dirFolder;
    const std::string& dir = dirFolder.Path();
    const struct {
        std::string statement;
        const char* error;
    } cases[] = {
        {"editor.system()", "TypeError"},
        {"editor.system(5)", "TypeError"},
        {"editor.system('touch " + dir + "/a\\0touch " + dir + "/b')", "ValueError: embedded null"},
        {"editor.system('touch " + dir + "/\\u4e2d')", "ValueError: character U+4E2D"},
        {"editor.rename('only one')", "TypeError"},
        {"editor.rename('" + dir + "/x\\0y', '" + dir + "/z')", "ValueError: embedded null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        h.Clear();
        EXPECT_FALSE(h.Run(c.statement));
        EXPECT_NE(h.console.Text().find(c.error), std::string::npos) << h.console.Text();
    }
    // Nothing of the refused command lines ran.
    EXPECT_FALSE(Exists(dir + "/a"));
    EXPECT_FALSE(Exists(dir + "/b"));
}

TEST_F(EditorModuleTest, RenameMovesReplacesAndNeverLosesTheTarget) {
    const TempFolder dirFolder;
    const std::string& dir = dirFolder.Path();
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    };
    auto rename = [&](const std::string& from, const std::string& to) {
        return Evaluate("editor.rename(" + PyBytesLiteral(dir + "/" + from) +
                        ".decode('latin-1'), " + PyBytesLiteral(dir + "/" + to) +
                        ".decode('latin-1'))");
    };
    write("a", "first");
    EXPECT_EQ(rename("a", "b"), "1");
    EXPECT_FALSE(Exists(dir + "/a"));
    EXPECT_EQ(ReadTestFile(dir + "/b"), "first");

    write("c", "second");
    EXPECT_EQ(rename("c", "b"), "1"); // an existing target is replaced
    EXPECT_EQ(ReadTestFile(dir + "/b"), "second");

    EXPECT_EQ(rename("missing", "b"), "0"); // a failed move leaves the target alone
    EXPECT_EQ(ReadTestFile(dir + "/b"), "second");
    EXPECT_EQ(rename("b", "no-folder/b"), "0");
    EXPECT_EQ(ReadTestFile(dir + "/b"), "second");

    // A str path names the bytes of the editor's character set (0xE9 here), not UTF-8.
    EXPECT_EQ(rename("b", "caf\xe9"), "1");
    EXPECT_EQ(ReadTestFile(dir + "/caf\xe9"), "second");
    // Bytes name the bytes.
    EXPECT_EQ(Evaluate("editor.rename(" + PyBytesLiteral(dir + "/caf\xe9") + ", " +
                       PyBytesLiteral(dir + "/\x80") + ")"),
              "1");
    EXPECT_EQ(ReadTestFile(dir + "/\x80"), "second");
}

} // namespace
