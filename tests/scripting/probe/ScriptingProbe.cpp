// Starts scripting the way the editor does and sends one command to "Script":
//     scripting_probe <data folder> <home folder> [<command> [<argument>]]
// With SCRIVLET_PROBE_EARLY_START set, the interpreter starts on a worker thread begun first, as
// the editor starts it while it opens its window, and compiles startup.py there.
// Console output and message boxes are written to standard output; the command's answer is
// printed last as "result=<null|nothing|value>:<text>".
#include "core/CommandSender.h"
#include "core/MessageBox.h"
#include "scripting/InterpreterStart.h"
#include "scripting/PythonInterface.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class ConsoleToStdout : public CommandReceiver {
public:
    ConsoleToStdout() : CommandReceiver("PythonOutput") {}
    CommandResult ReceiveCommand(std::string_view, std::string_view command,
                                 CommandArgs arguments) override {
        if (command != "InsertLine" || !arguments)
            return CommandResult::Null();
        std::fwrite(arguments->data(), 1, arguments->size(), stdout);
        return CommandResult::Nothing();
    }
};

const char* KindName(const CommandResult& result) {
    if (result.IsNull())
        return "null";
    return result.IsNothing() ? "nothing" : "value";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <data folder> <home folder> [command [argument]]\n",
                     argv[0]);
        return 2;
    }
    ConsoleToStdout console;
    CommandSender::RegisterReceiver(&console);
    SetMessageBoxFunction([](std::string_view title, std::string_view text, MessageBoxKind) {
        std::printf("[box %.*s] %.*s\n", static_cast<int>(title.size()), title.data(),
                    static_cast<int>(text.size()), text.data());
        return MessageBoxAnswer::No;
    });
    if (std::getenv("SCRIVLET_PROBE_EARLY_START"))
        BeginInterpreterStart(ShippedStartupScriptPath(argv[1]));
    // The process's locale changed while the worker starts the interpreter, and restored when it
    // has, as opening the window's input method changes it.
    if (const char* meanwhile = std::getenv("SCRIVLET_PROBE_LOCALE_MEANWHILE")) {
        const std::string before = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, meanwhile);
        FinishInterpreterStart();
        std::setlocale(LC_ALL, before.c_str());
    }
    // startup.py rewritten once the interpreter is up: the code compiled ahead is what runs.
    if (const char* rewritten = std::getenv("SCRIVLET_PROBE_REWRITE_STARTUP")) {
        FinishInterpreterStart();
        if (std::FILE* file = std::fopen(ShippedStartupScriptPath(argv[1]).c_str(), "wb")) {
            std::fputs(rewritten, file);
            std::fclose(file);
        }
    }
    const auto python = StartPythonInterface(argv[1], argv[2]);
    if (argc > 3) {
        CommandArgs arguments;
        if (argc > 4)
            arguments = argv[4];
        const CommandResult result =
            CommandSender::SendCommand("Probe", "Script", argv[3], arguments);
        std::printf("result=%s:%s\n", KindName(result), result.Text().c_str());
    }
    return 0;
}
