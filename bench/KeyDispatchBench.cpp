// The per-frame cost of the shortcut dispatch with the shipped key map: a frame without a key
// press, and frames with one press (a document key, a typed letter, a global key, a key bound
// several times). Usage: bench_key_dispatch <config_keys.txt>
#include "bench/BenchSupport.h"
#include "core/MessageBox.h"
#include "core/StringHelpers.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/ShortcutTarget.h"
#include "platform/InputManager.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 200000;
constexpr double kIdleLimitMicroseconds = 5.0;
constexpr double kPressLimitMicroseconds = 20.0;

// A focus in a small tree, looked up by name as the GUI manager does; commands are counted.
class BenchTarget : public ShortcutTarget {
public:
    explicit BenchTarget(std::string focused, std::vector<std::string> inside)
        : m_focused(std::move(focused)), m_inside(std::move(inside)) {}

    std::optional<std::string> FocusedWidgetName() override { return m_focused; }
    bool FocusIsOrContains(std::string_view name) override {
        const std::string_view wanted = EqualsNoCase(name, "CurrentDoc") ? "DocView1" : name;
        if (EqualsNoCase(m_focused, wanted))
            return true;
        for (const std::string& widget : m_inside) {
            if (EqualsNoCase(widget, wanted))
                return true;
        }
        return false;
    }
    CommandResult SendCommand(std::string_view, std::string_view, std::string_view,
                              CommandArgs) override {
        ++sent;
        return CommandResult::Nothing();
    }
    long sent = 0;

private:
    std::string m_focused;
    std::vector<std::string> m_inside;
};

struct PressFrame {
    const char* name;
    std::vector<int> held;
    int key;
    char typed; // 0: none
    const char* focused;
};

// Microseconds per frame of Press + Advance (+ Dispatch when dispatching).
double TimeFrames(KeyboardShortcutManager& keys, const PressFrame& frame, bool dispatching,
                  long& sent) {
    InputManager input;
    for (const int key : frame.held)
        input.OnKeyDown(key, key == kKeyAlt);
    input.Advance();
    BenchTarget target(frame.focused, {"EditBox", "FindEditBox"});
    const auto start = BenchClock::now();
    for (int i = 0; i < kFrames; ++i) {
        if (frame.key) {
            input.OnKeyDown(frame.key, false);
            if (frame.typed)
                input.OnCharacter(frame.typed);
        }
        input.Advance();
        if (dispatching)
            keys.Dispatch(input, target);
    }
    sent = target.sent;
    return MillisecondsSince(start) * 1000.0 / kFrames;
}

double DispatchCost(KeyboardShortcutManager& keys, const PressFrame& frame, long& sent) {
    // The input's own frame is timed alone and taken off, best of three runs each.
    double with = 1e9;
    double without = 1e9;
    for (int run = 0; run < 3; ++run) {
        long ignored = 0;
        with = std::min(with, TimeFrames(keys, frame, true, sent));
        without = std::min(without, TimeFrames(keys, frame, false, ignored));
    }
    return std::max(0.0, with - without);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <config_keys.txt>\n", argv[0]);
        return 2;
    }
    SetMessageBoxFunction([](std::string_view title, std::string_view text, MessageBoxKind kind) {
        return ShowMessageBoxOnStandardError(title, text, kind);
    });
    KeyboardShortcutManager keys;
    if (!keys.LoadFile(argv[1]))
        return 1;
    std::printf("%zu shortcuts from %s\n", keys.Shortcuts().size(), argv[1]);

    const PressFrame frames[] = {
        {"no key pressed", {}, 0, 0, "DocView1"},
        {"Down in a document", {}, 40, 0, "DocView1"},
        {"a letter typed", {}, 'K', 'k', "DocView1"},
        {"Ctrl+S (global)", {kKeyCtrl}, 'S', 0, "DocView1"},
        {"Ctrl+Backspace (two commands)", {kKeyCtrl}, kKeyBackspace, 0, "DocView1"},
        {"Escape in the results (two globals)", {}, kKeyEscape, 0, "SearchResultsView"},
        {"Left in the find bar (late in the list)", {}, 37, 0, "FindBar"},
    };
    bool within = true;
    std::printf("%-42s %12s %10s %8s\n", "frame", "us/frame", "limit", "commands");
    for (const PressFrame& frame : frames) {
        long sent = 0;
        const double cost = DispatchCost(keys, frame, sent);
        const double limit = frame.key ? kPressLimitMicroseconds : kIdleLimitMicroseconds;
        within = within && cost <= limit;
        std::printf("%-42s %12.3f %10.1f %8.2f\n", frame.name, cost, limit,
                    static_cast<double>(sent) / kFrames);
    }
    std::printf(within ? "within the limits\n" : "OVER A LIMIT\n");
    return within ? 0 : 1;
}
