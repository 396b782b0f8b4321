#include "core/CommandSender.h"

#include "core/ErrorReport.h"
#include "core/FrameWake.h"
#include "core/StringHelpers.h"

#include <charconv>
#include <climits>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace {

struct QueuedCommand {
    std::string command;
    std::optional<std::string> arguments;
};

// Receivers are appended at start-up and live until exit; lookup takes the first match.
std::vector<CommandReceiver*>& Registry() {
    static std::vector<CommandReceiver*> registry;
    return registry;
}

WidgetDirectory* g_widgetDirectory = nullptr;

// Commands run on the main thread only, so a plain counter is enough.
int g_depth = 0;
// Outermost commands routed since the process started, and the receiver of the one running.
long long g_routed = 0;
const CommandReceiver* g_outermostReceiver = nullptr;

// Counts one routed command for as long as it is recorded and runs, on every path out.
class DepthScope {
public:
    DepthScope() { ++g_depth; }
    ~DepthScope() { --g_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

// Re-entrant: the queued commands run while the lock is held, and one of them may queue more.
std::recursive_mutex g_queueLock;
std::deque<QueuedCommand> g_queue;

CommandReceiver* FindRegistered(std::string_view object) {
    for (CommandReceiver* receiver : Registry()) {
        if (EqualsNoCase(receiver->Name(), object))
            return receiver;
    }
    return nullptr;
}

} // namespace

namespace CommandSender {

void RegisterReceiver(CommandReceiver* receiver) {
    Registry().push_back(receiver);
}

void SetWidgetDirectory(WidgetDirectory* directory) {
    g_widgetDirectory = directory;
}

CommandResult SendCommand(std::string_view sender, std::string_view object,
                          std::string_view command, CommandArgs arguments) {
    CommandReceiver* receiver =
        g_widgetDirectory ? g_widgetDirectory->GetWidgetByName(object) : nullptr;
    if (!receiver)
        receiver = FindRegistered(object);
    if (!receiver)
        return CommandResult::Null();

    const DepthScope depth;
    if (g_depth == 1) {
        ++g_routed;
        g_outermostReceiver = receiver;
    }
    // Every routed command is recorded before it runs, understood or not. Without a history
    // widget the command still runs, unrecorded.
    if (g_widgetDirectory) {
        CommandRecorder* history = g_widgetDirectory->GetCommandHistory();
        SeriousErrorCheck(history != nullptr,
                          "CommandSender::SendCommand: command view window not found");
        if (history)
            history->Record(sender, object, command, arguments);
    }
    return receiver->ReceiveCommand(sender, command, arguments);
}

int Depth() {
    return g_depth;
}

long long RoutedCount() {
    return g_routed;
}

const CommandReceiver* OutermostReceiver() {
    return g_depth > 0 ? g_outermostReceiver : nullptr;
}

void SendCommandAndFree(std::string_view sender, std::string_view object, std::string_view command,
                        CommandArgs arguments) {
    SendCommand(sender, object, command, arguments);
}

void QueueCommand(std::string_view command, CommandArgs arguments) {
    QueuedCommand queued{std::string(command), std::nullopt};
    if (arguments)
        queued.arguments = std::string(*arguments);
    {
        std::lock_guard lock(g_queueLock);
        g_queue.push_back(std::move(queued));
    }
    WakeFrameLoop();
}

void ProcessQueuedCommands() {
    // The lock is held while the batch runs, so a producer queuing meanwhile waits for the batch.
    std::lock_guard lock(g_queueLock);
    while (!g_queue.empty()) {
        QueuedCommand queued = std::move(g_queue.front());
        g_queue.pop_front();
        CommandArgs arguments;
        if (queued.arguments)
            arguments = *queued.arguments;
        SendCommandAndFree("DocViewManager", "DocViewManager", queued.command, arguments);
    }
}

void ResetForTests() {
    Registry().clear();
    g_widgetDirectory = nullptr;
    std::lock_guard lock(g_queueLock);
    g_queue.clear();
}

} // namespace CommandSender

namespace {

// The text after "name=" at the first occurrence of the name, or nothing.
std::optional<std::string_view> ArgValue(CommandArgs arguments, std::string_view name) {
    if (!arguments)
        return std::nullopt;
    const size_t at = arguments->find(name);
    if (at == std::string_view::npos)
        return std::nullopt;
    const size_t equals = at + name.size();
    if (equals >= arguments->size() || (*arguments)[equals] != '=')
        return std::nullopt;
    return arguments->substr(equals + 1);
}

} // namespace

bool GetArgFlag(CommandArgs arguments, std::string_view name) {
    const auto value = ArgValue(arguments, name);
    return value && EqualsNoCase(*value, "true");
}

int GetArgInt(CommandArgs arguments, std::string_view name, int defaultValue) {
    const auto value = ArgValue(arguments, name);
    if (!value)
        return defaultValue;
    // As atoi reads: leading white space, an optional sign, digits up to the first non-digit.
    std::string_view text = *value;
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        number = number * 10 + (c - '0');
        if (number > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -number : number);
}

std::string IntToString(long long value) {
    return std::to_string(value);
}
