#include "ScriptingHarness.h"

#include "scripting/ScriptInterrupt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <pthread.h>
#include <thread>

namespace {

class ScriptInterruptTest : public testing::Test {
protected:
    void SetUp() override { h.Clear(); }
    ScriptingHarness& h = Harness();
};

void OnInterruptSignal(int) {
    InterruptRunningScript();
}

// Sends the main thread a signal whose handler asks for an interrupt (as the editor's
// termination handler does) until the script has stopped.
class Interrupter {
public:
    Interrupter() : m_mainThread(pthread_self()) {
        struct sigaction action {};
        action.sa_handler = OnInterruptSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR1, &action, &m_previous);
        m_thread = std::thread([this] {
            while (!m_done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                pthread_kill(m_mainThread, SIGUSR1);
            }
        });
    }
    ~Interrupter() {
        m_done = true;
        m_thread.join();
        sigaction(SIGUSR1, &m_previous, nullptr);
    }
    Interrupter(const Interrupter&) = delete;
    Interrupter& operator=(const Interrupter&) = delete;

private:
    pthread_t m_mainThread;
    struct sigaction m_previous {};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

TEST_F(ScriptInterruptTest, AnInterruptStopsARunningScriptWithKeyboardInterrupt) {
    struct Case {
        const char* name;
        const char* script; // never returns by itself
        bool isCommand;     // run as a command to "Script" rather than as source
    };
    const Case cases[] = {
        {"source", "while True:\n    pass\n", false},
        {"command", "def Spin():\n    while True:\n        pass\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.Clear();
        if (c.isCommand) {
            ASSERT_TRUE(h.Run(c.script));
            const Interrupter interrupter;
            EXPECT_EQ(h.Call("Spin"), CommandResult::Nothing());
        } else {
            const Interrupter interrupter;
            EXPECT_FALSE(h.Run(c.script));
        }
        EXPECT_NE(h.console.Text().find("KeyboardInterrupt"), std::string::npos)
            << h.console.Text();
    }
    EXPECT_TRUE(ScriptsAreBeingStopped());
}

TEST_F(ScriptInterruptTest, AnInterruptWhileNoScriptRunsLeavesTheNextOneAlone) {
    InterruptRunningScript();
    EXPECT_TRUE(h.Run("total = sum(range(100000))\n"));
    EXPECT_EQ(h.console.Text(), "");
}

// Another thread holding the interpreter stops the main thread's script at a line boundary: the
// script's counter does not move while the work runs.
TEST_F(ScriptInterruptTest, HoldingTheInterpreterPausesTheRunningScript) {
    ASSERT_TRUE(h.Run("import editor\ncounter = 0\n"
                      "def Count():\n"
                      "    global counter\n"
                      "    while editor.send_command('Probe', 'go') == 'yes':\n"
                      "        counter += 1\n"));
    h.probe.answer = CommandResult::Value("yes");
    std::atomic<bool> held{false};
    std::atomic<bool> steady{false};
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(RunWithScriptsHeld([&] {
            held = true;
            const size_t before = h.probe.calls.size();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            steady = h.probe.calls.size() == before;
            // Lets the script end once the interpreter is given back.
            h.probe.answer = CommandResult::Value("no");
        }));
    });
    h.Call("Count");
    holder.join();
    EXPECT_TRUE(held);
    EXPECT_TRUE(steady);
}

} // namespace
