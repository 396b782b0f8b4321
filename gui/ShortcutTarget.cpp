/*
 * Supplies the default SendCommand, which passes every argument straight to
 * CommandSender::SendCommand and returns its result.
 */
#include "gui/ShortcutTarget.h"

#include "core/CommandSender.h"

CommandResult ShortcutTarget::SendCommand(std::string_view sender, std::string_view object,
                                          std::string_view command, CommandArgs arguments) {
    return CommandSender::SendCommand(sender, object, command, arguments);
}
