/*
 * Checks the editor module that scripts use as editor: send_command hands a command to a
 * registered receiver under the sender "Script" and turns its answer back into Python, system runs
 * a shell line and gives its exit status, and rename moves a file. The shared harness runs Python
 * source, and its probe receiver records every call and answers what a test sets. Each test clears
 * the harness, defines Describe and reads results as repr text, so a str, None and a number can be
 * told apart. Text crossing between Python and a receiver is converted by the encoding the lookup
 * reports for the receiver's name; tests that set the lookup reset it to nullptr at their end.
 */
#include "scripting/EditorModule.h"
#include "DebuggerTestSupport.h"
#include "ScriptingHarness.h"
#include "core/CommandSender.h"
#include "core/StringHelpers.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

bool Exists(const std::string& path) {
    struct stat status {};
    // Anything at the path counts, decided by stat succeeding.
    return stat(path.c_str(), &status) == 0;
}

// Python source for a str literal holding the bytes as the editor's characters.
std::string PyBytesLiteral(const std::string& bytes) {
    // Every byte becomes a \xNN escape inside b'...', so quotes, backslashes and bytes that are no
    // UTF-8 reach Python unchanged; the result is a bytes literal, which callers decode with
    // latin-1 when they need a str.
    std::string literal = "b'";
    for (const unsigned char c : bytes) {
        // Room for the four characters of an escape and the terminating null.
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
        // Describe lets the C++ side read any value as the text of its repr.
        ASSERT_TRUE(h.Run("def Describe(): return repr(result)\n"));
    }
    // Runs the statement "result = <expression>" and gives repr(result).
    std::string Evaluate(const std::string& expression) {
        // EXPECT rather than ASSERT: a failed statement is reported, and Describe still gives
        // whatever result holds.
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
    // Receiver names match in any case ('probe' reaches Probe); bytes arguments arrive unchanged,
    // embedded null included, and str ones as UTF-8; a missing third argument means no arguments,
    // while '' is an empty one.
    const SendCase cases[] = {
        {"editor.send_command('Probe', 'Plain')", "Plain", std::nullopt},
        {"editor.send_command('Probe', 'Empty', '')", "Empty", ""},
        {"editor.send_command('probe', 'Named', 'x=1 select=true')", "Named", "x=1 select=true"},
        {"editor.send_command(b'Probe', b'Raw', b'\\x80\\x00z')", "Raw", std::string("\x80\0z", 3)},
        {"editor.send_command('Probe', 'Euro', '\\u20ac\\u4e2d')", "Euro",
         "\xE2\x82\xAC\xE4\xB8\xAD"},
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
    // None of the calls printed an error.
    EXPECT_EQ(h.console.Text(), "");
}

// What a script sends to an object and reads from its answers: a UTF-8 document's text is the str
// Python would read from the file (bytes that are no UTF-8 as lone surrogates both ways), an 8-bit
// document's goes through the table, and any other object's is a command's text: UTF-8 when it is
// valid UTF-8, else the table, with str sent as UTF-8.
TEST_F(EditorModuleTest, EachObjectsTextIsReadInItsEncoding) {
    using Lookup = std::optional<TextEncoding>;
    const struct {
        const char* name;
        Lookup encoding;
        const char* argument; // Python source
        std::string sent;
        std::string answer;
        const char* read; // Python source of the str the answer reads as
    } cases[] = {
        {"UTF-8 document", TextEncoding::Utf8, "'\\u20ac\\u4e2d'", "\xE2\x82\xAC\xE4\xB8\xAD",
         "caf\xC3\xA9 \xE4\xB8\xAD\xFF", "'caf\\xe9 \\u4e2d\\udcff'"},
        {"UTF-8 document, escaped byte", TextEncoding::Utf8, "'a\\udcff'", "a\xFF", "\xE9",
         "'\\udce9'"},
        {"UTF-8 document, bytes", TextEncoding::Utf8, "b'\\xe9'", "\xE9", "", "''"},
        {"8-bit document", TextEncoding::EightBit, "'\\u20ac\\u4e2d\\xe9'", "\x80?\xE9",
         "caf\xC3\xA9", "'caf\\xc3\\xa9'"},
        {"8-bit document, bytes", TextEncoding::EightBit, "b'\\xc3\\xa9'", "\xC3\xA9", "\x80",
         "'\\u20ac'"},
        {"other object, UTF-8", std::nullopt, "'\\xe9\\u0436\\u4e2d\\U0001f600'",
         "\xC3\xA9\xD0\xB6\xE4\xB8\xAD\xF0\x9F\x98\x80",
         "\xC3\xA9\xD0\xB6\xE4\xB8\xAD\xF0\x9F\x98\x80", "'\\xe9\\u0436\\u4e2d\\U0001f600'"},
        {"other object, 8-bit answer", std::nullopt, "'\\u20ac'", "\xE2\x82\xAC", "caf\xE9 \x80",
         "'caf\\xe9 \\u20ac'"},
        {"other object, bytes", std::nullopt, "b'\\xe9'", "\xE9", "", "''"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Lookup encoding = c.encoding;
        // The lookup gives the row's encoding only for Probe, in any case; in the last rows
        // std::nullopt makes Probe the other object.
        SetTextEncodingLookup([encoding](std::string_view object) {
            return EqualsNoCase(object, "Probe") ? encoding : Lookup();
        });
        h.probe.calls.clear();
        // Sent first: the row's argument must reach the probe as the row's sent bytes; in the
        // 8-bit str row the character the table lacks goes as '?', the second character of the
        // sent text.
        Evaluate(std::string("editor.send_command('Probe', 'Put', ") + c.argument + ")");
        ASSERT_EQ(h.probe.calls.size(), 1u);
        EXPECT_EQ(h.probe.calls[0].arguments, c.sent);
        h.probe.answer = CommandResult::Value(c.answer);
        // Then read: the probe's answer, converted back, must compare equal in Python to the row's
        // read str, which makes Describe give True.
        EXPECT_EQ(Evaluate(std::string("editor.send_command('Probe', 'Get') == ") + c.read),
                  "True");
    }
    // The lookup is global, so it is cleared before the next test.
    SetTextEncodingLookup(nullptr);
    EXPECT_EQ(h.console.Text(), "");
}

// Hands commands to a stage's view under a name of its own ("CurrentDoc" is the harness's).
// Registered receivers stay for the whole run, so there is one, pointed at each test's stage.
class ForwardToView : public CommandReceiver {
public:
    // Registered under TypedDoc, so scripts reach the test's view by that name.
    ForwardToView() : CommandReceiver("TypedDoc") {}
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override {
        // With no stage, the command goes nowhere and answers Null.
        if (stage == nullptr)
            return CommandResult::Null();
        return stage->View().ReceiveCommand(sender, command, arguments);
    }

    scriptingtest::OneViewStage* stage = nullptr;
};

ForwardToView& Forwarder() {
    // Registered once for the whole run and never removed; each test that uses it sets stage and
    // must set it back to nullptr before its stage is destroyed.
    static ForwardToView forwarder;
    static const bool registered = [] {
        CommandSender::RegisterReceiver(&forwarder);
        return true;
    }();
    (void)registered;
    return forwarder;
}

// A script typing a character into a document: the same character whatever the document's
// encoding, stored in that encoding; one the 8-bit table lacks is refused there.
TEST_F(EditorModuleTest, AScriptTypesTheSameCharacterIntoEitherKindOfDocument) {
    const TempFolder folder;
    scriptingtest::OneViewStage stage;
    Forwarder().stage = &stage;
    // The lookup reports the encoding the loaded document really has, so conversion follows what
    // Load detected.
    SetTextEncodingLookup([&stage](std::string_view object) {
        return EqualsNoCase(object, "TypedDoc") ? std::optional(stage.Doc().GetEncoding())
                                                : std::nullopt;
    });
    const struct {
        const char* name;
        std::string file;
        TextEncoding encoding;
        const char* typed; // Python source
        std::string line;  // the first line afterwards
    } cases[] = {
        {"UTF-8, e acute", "\xD0\xB6\n", TextEncoding::Utf8, "'\\xe9'", "\xC3\xA9\xD0\xB6"},
        {"UTF-8, emoji", "\xD0\xB6\n", TextEncoding::Utf8, "'\\U0001f600'",
         "\xF0\x9F\x98\x80\xD0\xB6"},
        {"8-bit, e acute", "\xE9\n", TextEncoding::EightBit, "'\\xe9'", "\xE9\xE9"},
        {"8-bit, euro sign", "\xE9\n", TextEncoding::EightBit, "'\\u20ac'", "\x80\xE9"},
        {"8-bit, an old macro's byte", "\xE9\n", TextEncoding::EightBit, "b'\\xe9'", "\xE9\xE9"},
        {"8-bit, a letter the table lacks", "\xE9\n", TextEncoding::EightBit, "'\\u0436'", "\xE9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path() + "/typed.txt";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // Open reads it; every case reuses the same path.
        std::ofstream(path, std::ios::binary) << c.file;
        ASSERT_TRUE(stage.Open(path));
        // Confirms the file's bytes loaded as the encoding the case is about before anything is
        // typed.
        ASSERT_EQ(stage.Doc().GetEncoding(), c.encoding);
        stage.PutCaret(0);
        ASSERT_TRUE(
            h.Run(std::string("editor.send_command('TypedDoc', 'insert_text', ") + c.typed + ")\n"))
            << h.console.Text();
        // In the last row the character is refused, so the line keeps only the file's own
        // character.
        EXPECT_EQ(stage.Doc().GetLine(0), c.line);
        stage.Close();
    }
    // The registered forwarder must not keep pointing at this stage once the stage is gone.
    Forwarder().stage = nullptr;
    SetTextEncodingLookup(nullptr);
}

TEST_F(EditorModuleTest, SendCommandReturnsTheAnswerOrNone) {
    h.probe.answer = CommandResult::Value("an answer");
    EXPECT_EQ(Evaluate("editor.send_command('Probe', 'Get')"), "'an answer'");
    // An empty answer is still a value, ''; Nothing, Null and an unknown receiver all read as
    // None.
    h.probe.answer = CommandResult::Value("");
    EXPECT_EQ(Evaluate("editor.send_command('Probe', 'Get')"), "''");
    h.probe.answer = CommandResult::Nothing();
    EXPECT_EQ(Evaluate("editor.send_command('Probe', 'Get')"), "None");
    h.probe.answer = CommandResult::Null();
    EXPECT_EQ(Evaluate("editor.send_command('Probe', 'Get')"), "None");
    EXPECT_EQ(Evaluate("editor.send_command('NoSuchObject', 'Get')"), "None");
}

TEST_F(EditorModuleTest, SendCommandWithBadArgumentsPrintsTheErrorAndGoesOn) {
    // Too few arguments, a command that isn't text, None for the arguments, and one argument too
    // many.
    const char* calls[] = {
        "editor.send_command('Probe')",
        "editor.send_command('Probe', 5)",
        "editor.send_command('Probe', 'X', None)",
        "editor.send_command('Probe', 'X', 'y', 'z')",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        h.Clear();
        // h.Run still succeeds and the next statement runs: send_command prints the TypeError to
        // the console and returns None rather than raising.
        EXPECT_TRUE(h.Run(std::string("result = ") + call + "\nafter = 'went on'\n"));
        EXPECT_NE(h.console.Text().find("TypeError"), std::string::npos) << h.console.Text();
        EXPECT_EQ(h.Call("Describe"), CommandResult::Value("None"));
        // No bad call reached the probe.
        EXPECT_TRUE(h.probe.calls.empty());
    }
}

TEST_F(EditorModuleTest, SendCommandRefusesOtherThreads) {
    // The worker thread catches the RuntimeError and stores its message in result.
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
    // The repr of the message uses double quotes because the text holds an apostrophe.
    EXPECT_EQ(h.Call("Describe").Text(),
              "\"editor.send_command can only be called from the editor's main thread\"");
    EXPECT_TRUE(h.probe.calls.empty());
}

TEST_F(EditorModuleTest, ModuleFunctionsCarryTheirDocumentation) {
    EXPECT_EQ(
        Evaluate("[f.__doc__ for f in (editor.send_command, editor.system, editor.rename)]"),
        "['Send a command to the editor.', 'Execute a system command line.', 'Rename a file.']");
    // The module itself has no docstring.
    EXPECT_EQ(Evaluate("editor.__doc__"), "None");
}

TEST_F(EditorModuleTest, SystemRunsTheLineAndGivesItsExitStatus) {
    const TempFolder dirFolder;
    const std::string& dir = dirFolder.Path();
    // A bytes line runs too, and a shell killing itself with signal 9 reads as 137, that is 128
    // plus the signal. In the Python source \' is a quote inside the str, so the shell gets
    // '$HOME' single-quoted and leaves it unexpanded.
    const struct {
        std::string call;
        const char* expected;
    } cases[] = {
        {"editor.system('true')", "0"},
        {"editor.system('exit 3')", "3"},
        {"editor.system(b'exit 4')", "4"},
        {"editor.system('kill -9 $$')", "137"},
        {"editor.system('printf \"%s|\" \"a  b\" \\'$HOME\\' > " + dir + "/out')", "0"},
        {"editor.system('touch " + dir + "/caf\\xe9\\u4e2d')", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Evaluate(c.call), c.expected);
    }
    // The line reaches the shell exactly as written: quoting is the shell's.
    EXPECT_EQ(ReadTestFile(dir + "/out"), "a  b|$HOME|");
    // A str goes to the system as Python's own os functions send it: UTF-8.
    EXPECT_TRUE(Exists(dir + "/caf\xC3\xA9\xE4\xB8\xAD"));
}

TEST_F(EditorModuleTest, SystemAndRenameRaiseOnArgumentsTheyCannotPassOn) {
    const TempFolder dirFolder;
    const std::string& dir = dirFolder.Path();
    // An embedded null in a command line or a path is refused with ValueError before anything
    // runs.
    const struct {
        std::string statement;
        const char* error;
    } cases[] = {
        {"editor.system()", "TypeError"},
        {"editor.system(5)", "TypeError"},
        {"editor.system('touch " + dir + "/a\\0touch " + dir + "/b')", "ValueError: embedded null"},
        {"editor.rename('only one')", "TypeError"},
        {"editor.rename('" + dir + "/x\\0y', '" + dir + "/z')", "ValueError: embedded null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        h.Clear();
        // Unlike send_command's bad arguments, these raise, so the statement fails and the error
        // text is on the console.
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
    // Paths go in as bytes decoded with latin-1, a str with one code point per byte; rename sends
    // a str as UTF-8, so the byte 0xE9 of caf\xe9 becomes code point U+00E9 and the file made ends
    // in C3 A9.
    auto rename = [&](const std::string& from, const std::string& to) {
        return Evaluate("editor.rename(" + PyBytesLiteral(dir + "/" + from) +
                        ".decode('latin-1'), " + PyBytesLiteral(dir + "/" + to) +
                        ".decode('latin-1'))");
    };
    write("a", "first");
    // rename answers 1 when the move succeeded and 0 when it failed.
    EXPECT_EQ(rename("a", "b"), "1");
    EXPECT_FALSE(Exists(dir + "/a"));
    EXPECT_EQ(ReadTestFile(dir + "/b"), "first");

    write("c", "second");
    EXPECT_EQ(rename("c", "b"), "1"); // an existing target is replaced
    EXPECT_EQ(ReadTestFile(dir + "/b"), "second");

    EXPECT_EQ(rename("missing", "b"), "0"); // a failed move leaves the target alone
    EXPECT_EQ(ReadTestFile(dir + "/b"), "second");
    // A target in a folder that doesn't exist fails the same way and leaves b in place.
    EXPECT_EQ(rename("b", "no-folder/b"), "0");
    EXPECT_EQ(ReadTestFile(dir + "/b"), "second");

    // A str path names its UTF-8 bytes, as Python's os.rename would.
    EXPECT_EQ(rename("b", "caf\xe9"), "1");
    EXPECT_EQ(ReadTestFile(dir + "/caf\xC3\xA9"), "second");
    // Bytes name the bytes.
    EXPECT_EQ(Evaluate("editor.rename(" + PyBytesLiteral(dir + "/caf\xC3\xA9") + ", " +
                       PyBytesLiteral(dir + "/\x80") + ")"),
              "1");
    EXPECT_EQ(ReadTestFile(dir + "/\x80"), "second");
}

} // namespace
