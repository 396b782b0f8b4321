#pragma once

#include "core/CommandReceiver.h"

#include <string>
#include <string_view>

// Records every routed command before it runs; the command history widget fills this in.
class CommandRecorder {
public:
    virtual ~CommandRecorder() = default;
    virtual void Record(std::string_view sender, std::string_view object, std::string_view command,
                        CommandArgs arguments) = 0;
};

// What the router needs of the widget tree. The GUI manager installs itself here when it exists;
// until then commands reach registered receivers only and nothing is recorded.
class WidgetDirectory {
public:
    virtual ~WidgetDirectory() = default;
    // The widget of that name anywhere in the tree (case-blind, special names resolved), or null.
    virtual CommandReceiver* GetWidgetByName(std::string_view name) = 0;
    // The command history widget, or null when the tree has none.
    virtual CommandRecorder* GetCommandHistory() = 0;
};

// The one entry point through which keys, menus, buttons, the command line, macros, the
// debugger and scripts reach any named object.
namespace CommandSender {

// Appends a receiver that the widget tree cannot find. Never removed; the caller keeps ownership.
void RegisterReceiver(CommandReceiver* receiver);

// Installs (or, with null, removes) the widget tree consulted before the registry.
void SetWidgetDirectory(WidgetDirectory* directory);

// Finds the object (widget tree first, then the registry), records the command, and returns
// what the receiver answers. An unknown object gives Null and is not recorded. Re-entrant.
CommandResult SendCommand(std::string_view sender, std::string_view object,
                          std::string_view command, CommandArgs arguments = std::nullopt);

// How many SendCommand calls are running: 1 while the outermost one records and runs its command,
// 2 for a command that command sends in turn, and so on; 0 outside any. The macro recorder keeps
// only depth-one commands, the ones the user caused directly.
int Depth();

// How many outermost commands (depth one) have been routed since the process started. A frame
// drawn only where its keys changed the picture needs to know that nothing else was told anything.
long long RoutedCount();
// The receiver of the outermost command running, or null outside any; a receiver that is called
// directly by another one's command is not it.
const CommandReceiver* OutermostReceiver();

// For callers that do not want the result: the result's text is released with it.
void SendCommandAndFree(std::string_view sender, std::string_view object, std::string_view command,
                        CommandArgs arguments = std::nullopt);

// Callable from any thread: queues a command for the object "DocViewManager", sent by
// "DocViewManager", to run on the main thread at the next ProcessQueuedCommands.
void QueueCommand(std::string_view command, CommandArgs arguments = std::nullopt);

// Runs every queued command in the order queued. Called once per frame by the frame loop.
void ProcessQueuedCommands();

// Forgets every registered receiver, the widget directory and the queue (tests and exit).
void ResetForTests();

} // namespace CommandSender

// Named arguments are written name=value. A flag is true only when name=true ends the argument
// string (callers put flags last); only the first occurrence of the name is looked at.
bool GetArgFlag(CommandArgs arguments, std::string_view name);
int GetArgInt(CommandArgs arguments, std::string_view name, int defaultValue);
std::string IntToString(long long value);
