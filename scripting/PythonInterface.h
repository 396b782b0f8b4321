#pragma once

#include "core/CommandReceiver.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The bridge between the command system and the embedded Python interpreter, registered as the
// receiver "Script": a command sent to "Script" calls the function of that name in the
// interpreter's __main__ namespace. Scripts call back through the module `editor`. Everything
// runs on the main thread; a script may send a command to "Script" again, which re-enters the
// interpreter on the same thread.
class PythonInterface : public CommandReceiver {
public:
    // Called after a script error has been printed, to bring the console forward.
    using FocusOutputFunction = std::function<void()>;
    static constexpr int kMaxDepth = 100;

    // Registers "Script" and starts the interpreter (once per process: a later bridge reuses the
    // running one) with the module `editor` and standard output and error sent to the console.
    explicit PythonInterface(std::string userStartupPath, FocusOutputFunction focusOutput = {});

    // Calls __main__.<command>(): no argument without an argument string, else the string (even an
    // empty one). A str, bytes or int result becomes the answer; anything else, a missing
    // function, or a raised error (printed, console brought forward) answers "nothing". Scripts
    // calling "Script" again may nest kMaxDepth deep; a deeper call is refused with a message.
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;

    // Runs one start-up file in __main__. A file that cannot be opened is a serious error; an
    // error inside it is printed and the console brought forward.
    void RunStartupScript(const std::string& path);

    // Runs the user's start-up file, or creates it with an explanatory header when it is missing
    // (it is then not run: it holds nothing yet).
    void RunOrCreateUserStartupScript();

    // Runs source text in __main__ as a script; errors are printed. False when it raised.
    bool RunSource(std::string_view source);

    // What became of a statement typed into the console.
    enum class ConsoleOutcome {
        Ran,        // compiled and run (an error it raised has been printed)
        Incomplete, // the statement goes on: wait for more lines
        Refused,    // it does not compile; the syntax error has been printed
    };
    // Compiles the typed text as one interactive statement (an expression's value is printed)
    // and runs it in __main__. Text that could still become a statement with more lines (an
    // open block, bracket or string) is not run. An empty last line ends a block as in the
    // interactive interpreter: a block still without its body is then an error, while an open
    // bracket or string goes on. The text is UTF-8, as the console's input box holds it.
    ConsoleOutcome RunConsoleInput(std::string_view source, bool emptyLastLine = false);

    // False when the interpreter could not be started; every command then answers "nothing".
    bool IsReady() const { return m_ready; }
    const std::string& UserStartupPath() const { return m_userStartupPath; }
    // Seconds on the editor clock when the bridge was created.
    double StartTime() const { return m_startTime; }

private:
    void ReportError();
    CommandResult CallFunction(std::string_view command, CommandArgs arguments);

    std::string m_userStartupPath;
    FocusOutputFunction m_focusOutput;
    double m_startTime = 0.0;
    bool m_ready = false;
    int m_depth = 0; // "Script" commands running, counting those sent from inside scripts
};

// The shipped start-up script of the data folder, "startup.py"; the app has the interpreter's
// start compile it ahead (BeginInterpreterStart).
std::string ShippedStartupScriptPath(std::string_view dataDir);

// Start-up of scripting, the last step of the editor's start-up: creates the bridge, registers
// it, runs <dataDir>/startup.py and (unless runUserStartup is false) <homeDir>/user_startup.py,
// and reports the time it took.
std::unique_ptr<PythonInterface>
StartPythonInterface(std::string_view dataDir, std::string_view homeDir,
                     PythonInterface::FocusOutputFunction focusOutput = {},
                     bool runUserStartup = true);
