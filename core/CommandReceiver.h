#pragma once

#include "core/CommandResult.h"

#include <string>
#include <string_view>

// Base of every object that can be addressed by name with a command: widgets and the
// registered receivers (settings, widget history, debugger, the script bridge ...).
// Names compare without regard to case everywhere.
class CommandReceiver {
public:
    explicit CommandReceiver(std::string_view name) : m_name(name) {}
    virtual ~CommandReceiver() = default;

    CommandReceiver(const CommandReceiver&) = delete;
    CommandReceiver& operator=(const CommandReceiver&) = delete;

    const std::string& Name() const { return m_name; }

    virtual bool HasFocus() const { return false; }
    virtual CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                         CommandArgs arguments) = 0;

protected:
    void SetName(std::string_view name) { m_name = name; }

private:
    std::string m_name;
};
