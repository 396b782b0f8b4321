/*
 * Tests how CommandSender routes named commands to receivers, against a FakeTree that serves as
 * both widget directory and command history. A command goes by object name either to a widget the
 * directory finds or to a registered receiver. It is recorded in the history together with the
 * nesting depth at the time of recording, and it can also be queued from another thread for later
 * delivery. Because CommandSender keeps its directory and receivers in static state, the fixture
 * resets it before and after each test. The last test covers the argument readers GetArgFlag and
 * GetArgInt.
 */
#include "core/CommandSender.h"
#include "core/ErrorReport.h"
#include "core/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <string>
#include <thread>
#include <vector>

namespace {

// Answers every command with "<name>:<command>" and remembers what it got.
class EchoReceiver : public CommandReceiver {
public:
    using CommandReceiver::CommandReceiver;
    // Logs each command with its arguments in brackets, so the tests can check both the order and
    // the arguments of deliveries. "Unknown" answers Null, as an unhandled command would.
    CommandResult ReceiveCommand(std::string_view, std::string_view command,
                                 CommandArgs arguments) override {
        received.push_back(std::string(command) +
                           (arguments ? "(" + std::string(*arguments) + ")" : ""));
        if (command == "Unknown")
            return CommandResult::Null();
        return CommandResult::Value(Name() + ":" + std::string(command));
    }
    std::vector<std::string> received;
};

class FakeTree : public WidgetDirectory, public CommandRecorder {
public:
    // Matches names of equal length letter by letter through tolower, so widget lookups ignore
    // case, just as registered names do.
    CommandReceiver* GetWidgetByName(std::string_view name) override {
        for (auto* widget : widgets) {
            if (widget->Name().size() == name.size() &&
                std::equal(name.begin(), name.end(), widget->Name().begin(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                return widget;
        }
        return nullptr;
    }
    // The fake is its own history, so every recorded command lands in recorded and depths.
    CommandRecorder* GetCommandHistory() override { return this; }
    void Record(std::string_view, std::string_view object, std::string_view command,
                CommandArgs) override {
        recorded.push_back(std::string(object) + "." + std::string(command));
        // Stores CommandSender::Depth() at the moment of recording, which the depth test then
        // compares.
        depths.push_back(CommandSender::Depth());
    }
    std::vector<CommandReceiver*> widgets;
    std::vector<std::string> recorded;
    std::vector<int> depths;
};

class CommandSenderTest : public ::testing::Test {
protected:
    // Installs this test's tree after the reset, so both widget lookup and recording go to it.
    void SetUp() override {
        CommandSender::ResetForTests();
        CommandSender::SetWidgetDirectory(&tree);
    }
    void TearDown() override { CommandSender::ResetForTests(); }
    FakeTree tree;
};

TEST_F(CommandSenderTest, ObjectNamesMatchWithoutRegardToCase) {
    EchoReceiver settings("LocalSettings");
    CommandSender::RegisterReceiver(&settings);
    EXPECT_EQ(CommandSender::SendCommand("test", "localsettings", "Get").Text(),
              "LocalSettings:Get");
}

// A widget found by the directory wins over a registered receiver of the same name, and only the
// widget gets the command.
TEST_F(CommandSenderTest, WidgetShadowsRegisteredReceiverOfTheSameName) {
    EchoReceiver registered("StatusBar");
    EchoReceiver widget("StatusBar");
    CommandSender::RegisterReceiver(&registered);
    tree.widgets.push_back(&widget);
    CommandSender::SendCommand("test", "StatusBar", "Show");
    EXPECT_TRUE(registered.received.empty());
    EXPECT_EQ(widget.received.size(), 1u);
}

// A command to an unknown object returns Null and is not recorded. A known object that answers
// Null is still recorded.
TEST_F(CommandSenderTest, UnknownObjectIsNotRecordedButUnknownCommandIs) {
    EchoReceiver receiver("Script");
    CommandSender::RegisterReceiver(&receiver);
    EXPECT_TRUE(CommandSender::SendCommand("test", "NoSuchObject", "Run").IsNull());
    EXPECT_TRUE(tree.recorded.empty());
    EXPECT_TRUE(CommandSender::SendCommand("test", "Script", "Unknown").IsNull());
    EXPECT_EQ(tree.recorded, std::vector<std::string>{"Script.Unknown"});
}

// Commands queued on another thread are held until ProcessQueuedCommands runs on this one. They
// then reach the registered DocViewManager receiver in queue order, arguments included.
TEST_F(CommandSenderTest, QueuedCommandsRunInOrderWithinOneBatch) {
    EchoReceiver manager("DocViewManager");
    CommandSender::RegisterReceiver(&manager);
    std::thread producer([] {
        CommandSender::QueueCommand("SaveAs", std::string_view("/tmp/a"));
        CommandSender::QueueCommand("SaveACopy");
    });
    producer.join();
    CommandSender::ProcessQueuedCommands();
    EXPECT_EQ(manager.received, (std::vector<std::string>{"SaveAs(/tmp/a)", "SaveACopy"}));
}

// Sends a further command while it handles one, as macro replay and scripts do.
class ForwardingReceiver : public CommandReceiver {
public:
    using CommandReceiver::CommandReceiver;
    // Handles only "Forward": it sends "Inner" with the same arguments to the object named Target
    // and wraps that result, which nests one routed command inside another.
    CommandResult ReceiveCommand(std::string_view, std::string_view command,
                                 CommandArgs arguments) override {
        if (command != "Forward")
            return CommandResult::Null();
        CommandResult inner = CommandSender::SendCommand(Name(), "Target", "Inner", arguments);
        return CommandResult::Value("outer(" + inner.Text() + ")");
    }
};

// SendCommandAndFree delivers and records every command, whether it answers Nothing, a value or
// Null.
TEST_F(CommandSenderTest, SendCommandAndFreeDeliversAndRecordsWhateverTheResultKind) {
    class Kinds : public CommandReceiver {
    public:
        using CommandReceiver::CommandReceiver;
        CommandResult ReceiveCommand(std::string_view, std::string_view command,
                                     CommandArgs) override {
            received.emplace_back(command);
            if (command == "Nothing")
                return CommandResult::Nothing();
            if (command == "Value")
                return CommandResult::Value("text");
            return CommandResult::Null();
        }
        std::vector<std::string> received;
    } receiver("Kinds");
    CommandSender::RegisterReceiver(&receiver);
    for (const char* command : {"Nothing", "Value", "Unknown", "Nothing"})
        CommandSender::SendCommandAndFree("MenuItem", "kinds", command);
    EXPECT_EQ(receiver.received,
              (std::vector<std::string>{"Nothing", "Value", "Unknown", "Nothing"}));
    EXPECT_EQ(tree.recorded.size(), 4u);
    // A result of the shared kind stays usable after being dropped by SendCommandAndFree.
    EXPECT_EQ(CommandSender::SendCommand("test", "Kinds", "Nothing").Text(), "nothing");
}

// The outer command is recorded before its nested one even though the nested one finishes first,
// so the history follows the order in which commands were sent.
TEST_F(CommandSenderTest, NestedCommandsAreRoutedAndRecordedWhenSent) {
    ForwardingReceiver forwarder("Forwarder");
    EchoReceiver target("Target");
    CommandSender::RegisterReceiver(&forwarder);
    tree.widgets.push_back(&target);
    const CommandResult result =
        CommandSender::SendCommand("Script", "Forwarder", "Forward", std::string_view("x=1"));
    EXPECT_EQ(result.Text(), "outer(Target:Inner)");
    EXPECT_EQ(target.received, std::vector<std::string>{"Inner(x=1)"});
    EXPECT_EQ(tree.recorded, (std::vector<std::string>{"Forwarder.Forward", "Target.Inner"}));
}

// Forward records at depth 1, its nested Inner at 2 and the separate Direct at 1 again. The send
// to Nobody is not recorded, so only three depths appear, and Depth is back to 0 once every send
// has returned.
TEST_F(CommandSenderTest, DepthCountsTheRoutedCommandsRunningAndFallsBackAfterwards) {
    ForwardingReceiver forwarder("Forwarder");
    EchoReceiver target("Target");
    CommandSender::RegisterReceiver(&forwarder);
    tree.widgets.push_back(&target);
    EXPECT_EQ(CommandSender::Depth(), 0);
    CommandSender::SendCommand("Script", "Forwarder", "Forward", std::string_view("x=1"));
    CommandSender::SendCommand("Script", "Target", "Direct");
    CommandSender::SendCommand("Script", "Nobody", "Lost");
    EXPECT_EQ(tree.depths, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(CommandSender::Depth(), 0);
}

// With no history the sender raises a serious error through the message box. Answering No still
// lets the command run and return its result.
TEST_F(CommandSenderTest, MissingHistoryIsASeriousErrorAndTheCommandStillRuns) {
    class NoHistory : public FakeTree {
    public:
        CommandRecorder* GetCommandHistory() override { return nullptr; }
    } noHistory;
    CommandSender::SetWidgetDirectory(&noHistory);
    EchoReceiver receiver("Debugger");
    CommandSender::RegisterReceiver(&receiver);
    std::vector<std::string> boxes;
    // The flag is cleared before the send so the error is not ignored. It is cleared again
    // afterwards, along with restoring the previous message box function, so nothing this test
    // sets outlasts it.
    g_ignoreSeriousErrors = false;
    const MessageBoxFunction previous =
        SetMessageBoxFunction([&](std::string_view title, std::string_view text, MessageBoxKind) {
            boxes.push_back(std::string(title) + "|" + std::string(text));
            return MessageBoxAnswer::No;
        });
    EXPECT_EQ(CommandSender::SendCommand("test", "Debugger", "Step").Text(), "Debugger:Step");
    SetMessageBoxFunction(previous);
    g_ignoreSeriousErrors = false;
    EXPECT_EQ(boxes, std::vector<std::string>{"Serious Error|CommandSender::SendCommand: command "
                                              "view window not found\nDo you want to quit?"});
}

struct ArgCase {
    const char* arguments;
    const char* name;
    int defaultValue;
    bool flag;
    int integer;
};

// A flag reads true only when its value is "true" in any case, and a value followed by more
// arguments, as in "select=true x=1", reads false. An integer needs "name=": without it the
// default comes back, "x=abc" gives 0, and " -12z" gives -12 after the space and up to the first
// non-digit. With no arguments, flags read false and integers give the default.
TEST(CommandArgumentsTest, FlagsAndIntegersReadAsTheRouterDefinesThem) {
    const ArgCase cases[] = {
        {"x=1 select=true", "select", 0, true, 0},
        {"select=TRUE", "select", 0, true, 0},
        {"select=true x=1", "select", 0, false, 0},
        {"x=12 y=40", "y", 0, false, 40},
        {"y 40", "y", 7, false, 7},
        {"x=abc", "x", 7, false, 0},
        {"x= -12z", "x", 7, false, -12},
        {"", "x", 7, false, 7},
    };
    for (const ArgCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(GetArgFlag(std::string_view(c.arguments), c.name), c.flag);
        EXPECT_EQ(GetArgInt(std::string_view(c.arguments), c.name, c.defaultValue), c.integer);
    }
    EXPECT_FALSE(GetArgFlag(std::nullopt, "select"));
    EXPECT_EQ(GetArgInt(std::nullopt, "x", 5), 5);
}

} // namespace
