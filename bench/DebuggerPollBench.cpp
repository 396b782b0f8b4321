// What the debugger costs a frame while the debugged program runs and prints: the frame loop's
// poll (the back end's "IsRunning" and "GetPc", and the program's output taken into the
// console), for a Python program and for a C program under gdb.
//     bench_debugger_poll <data folder> <home folder> <work folder>
// prints one line per back end: "<name> polls=<n> median_ms=<t> worst_ms=<t> console_writes=<n>
// running=<0/1>" (the program must still be running at the end for the figures to count).
#include "bench/BenchSupport.h"
#include "core/CommandSender.h"
#include "document/Document.h"
#include "scripting/Debugger.h"
#include "scripting/DebuggerDocuments.h"
#include "scripting/PythonInterface.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The console, reduced to counting what it is given.
class CountingConsole : public CommandReceiver {
public:
    CountingConsole() : CommandReceiver("PythonOutput") {}
    CommandResult ReceiveCommand(std::string_view, std::string_view, CommandArgs) override {
        ++lines;
        return CommandResult::Nothing();
    }
    long lines = 0;
};

// The current document as the back end asks for it: its file and language.
class ProgramDocument : public CommandReceiver, public DebuggerDocuments {
public:
    ProgramDocument() : CommandReceiver("CurrentDoc") {}
    CommandResult ReceiveCommand(std::string_view, std::string_view command, CommandArgs) override {
        if (command == "GetFilename")
            return CommandResult::Value(path);
        if (command == "GetHighlighter")
            return CommandResult::Value(language);
        return CommandResult::Nothing();
    }
    Document* CurrentDocument() override { return &document; }
    Document* ShowDocument(const std::string&) override { return &document; }

    std::string path;
    std::string language;
    Document document;
};

// Runs the program and polls it every 16 ms for a while, timing each poll.
void Measure(const char* name, ProgramDocument& program, CountingConsole& console) {
    double now = 0.0;
    Debugger debugger(program, {}, [&now] { return now; });
    debugger.Run();
    std::vector<double> polls;
    const long linesBefore = console.lines;
    for (int i = 0; i < 150; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        now += Debugger::kPollSeconds;
        const BenchClock::time_point start = BenchClock::now();
        debugger.Poll();
        polls.push_back(MillisecondsSince(start));
    }
    const bool running = debugger.IsRunning();
    debugger.EndSession();
    double worst = 0.0;
    for (const double poll : polls)
        worst = std::max(worst, poll);
    std::printf("%s polls=%zu median_ms=%.3f worst_ms=%.3f console_writes=%ld running=%d\n", name,
                polls.size(), Median(polls), worst, console.lines - linesBefore, running ? 1 : 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <data folder> <home folder> <work folder>\n", argv[0]);
        return 2;
    }
    const std::string work = argv[3];
    CountingConsole console;
    ProgramDocument program;
    CommandSender::RegisterReceiver(&console);
    CommandSender::RegisterReceiver(&program);
    PythonInterface python(std::string(argv[2]) + "/user_startup.py");
    python.RunStartupScript(std::string(argv[1]) + "/startup.py");

    program.path = work + "/busy.py";
    program.language = "Python";
    std::ofstream(program.path) << "import time\n"
                                   "for i in range(10**9):\n"
                                   "    print('line', i)\n"
                                   "    time.sleep(0.0005)\n";
    Measure("python", program, console);

    program.path = work + "/busy.c";
    program.language = "C";
    std::ofstream(program.path) << "#include <stdio.h>\n"
                                   "#include <unistd.h>\n"
                                   "int main(void) {\n"
                                   "    for (long i = 0;; ++i) {\n"
                                   "        printf(\"line %ld\\n\", i);\n"
                                   "        usleep(500);\n"
                                   "    }\n"
                                   "}\n";
    const std::string build = "gcc -g -O0 -o " + work + "/busy " + program.path;
    if (std::system(build.c_str()) != 0)
        return 1;
    Measure("gdb", program, console);
    return 0;
}
