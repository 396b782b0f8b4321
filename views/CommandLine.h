#pragma once

#include "gui/Icon.h"
#include "gui/Widget.h"
#include "views/EditBox.h"

#include <string>
#include <string_view>

// The prompt bar under the documents through which the editor and scripts ask the user for a short
// text. A requester gives a prompt, an initial text and where the answer goes (an object and a
// command word); the bar shows with the focus in its edit box, and Enter sends the typed text as
// that command's arguments to that object, after which the bar hides and the focus goes back to
// the current document. It holds one request at a time: a non-empty prompt means "waiting".
//
// Named "CommandLine"; its edit box is found by the name "EditBox" while the bar holds the focus.
class CommandLine : public Widget {
public:
    explicit CommandLine(Widget* parent);

    // Shows the bar with the prompt and the initial text (selected) and focuses it. False, with an
    // error in the status bar, for an empty prompt or while another request is waiting.
    bool TakeInput(std::string_view prompt, std::string_view initialText,
                   std::string_view replyObject, std::string_view replyCommand);
    // Forgets the request, hides the bar and focuses the current document.
    void Close();

    bool IsWaiting() const { return !m_prompt.empty(); }
    const std::string& Prompt() const { return m_prompt; }
    const std::string& ReplyObject() const { return m_replyObject; }
    const std::string& ReplyCommand() const { return m_replyCommand; }
    EditBox& Box() { return m_editBox; }
    Icon& CloseGadget() { return m_closeGadget; }

    // "EditBoxReturn" (sends the answer), "TakeInput" (prompt='...' initialText='...'; the answer
    // comes back to the sender as "TakeInputResponse"), "Close"; anything else goes to the box.
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;

    void SetRect(int x, int y, int width, int height) override;
    Widget* GetWidgetByName(std::string_view name) override;
    void Advance() override;
    void Render() override;

    // The value written after key in a "TakeInput" argument string: the key counts only at the
    // start or after white space; then an '=', blanks and one opening quote are skipped, and the
    // value runs to the next quote of either kind. Empty when the key does not occur.
    static std::string QuotedValue(std::string_view arguments, std::string_view key);
    // Whether the key occurs as QuotedValue looks for it.
    static bool HasKey(std::string_view arguments, std::string_view key);

private:
    bool IsFocused() const;
    void LayOutBox();

    EditBox m_editBox;
    Icon m_closeGadget;
    std::string m_prompt;
    std::string m_replyObject;
    std::string m_replyCommand;
};

// Asks through the widget named "CommandLine" (see CommandLine::TakeInput). False when there is
// none or it refused.
bool AskOnCommandLine(std::string_view prompt, std::string_view initialText,
                      std::string_view replyObject, std::string_view replyCommand);
