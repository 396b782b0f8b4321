// Measures one start of scripting, as the editor's start-up does it last:
//     bench_scripting_startup <data folder> <home folder>
// prints "interpreter_ms=<t> total_ms=<t>": the bridge with its interpreter, then the whole
// start including startup.py and user_startup.py.
#include "bench/BenchSupport.h"
#include "core/CommandSender.h"
#include "scripting/PythonInterface.h"

#include <cstdio>
#include <string>

namespace {

// The console window of the editor, reduced to taking the output.
class QuietConsole : public CommandReceiver {
public:
    QuietConsole() : CommandReceiver("PythonOutput") {}
    CommandResult ReceiveCommand(std::string_view, std::string_view, CommandArgs) override {
        ++m_lines;
        return CommandResult::Nothing();
    }
    int Lines() const { return m_lines; }

private:
    int m_lines = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <data folder> <home folder>\n", argv[0]);
        return 2;
    }
    QuietConsole console;
    CommandSender::RegisterReceiver(&console);
    const BenchClock::time_point start = BenchClock::now();
    PythonInterface python(std::string(argv[2]) + "/user_startup.py");
    const double interpreter = MillisecondsSince(start);
    python.RunStartupScript(std::string(argv[1]) + "/startup.py");
    python.RunOrCreateUserStartupScript();
    const double total = MillisecondsSince(start);
    std::printf("interpreter_ms=%.2f total_ms=%.2f\n", interpreter, total);
    // Output from the scripts means one of them failed: the figure would not be a clean start.
    return console.Lines() == 0 && python.IsReady() ? 0 : 1;
}
