/*
 * Asks the user for one line of text on behalf of a requester and sends the typed text back to it
 * as a command. TakeInput stores the prompt and the reply object and command, shows and focuses
 * the bar and fills the edit box. "EditBoxReturn" closes the bar, then sends the text to the
 * stored object. Close clears the stored request and returns focus to the current document view.
 * The layout of the edit box depends on whether a request is waiting, so LayOutBox runs after each
 * new request and each resize.
 */
#include "views/CommandLine.h"

#include "core/Application.h"
#include "core/Charset.h"
#include "core/CommandSender.h"
#include "core/StringHelpers.h"
#include "gui/GuiServices.h"
#include "gui/StatusBar.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/TextDrawing.h"

#include <optional>

namespace {

int InterfaceLineHeight() {
    return g_app.propFont ? g_app.propFont->Height() : 13;
}

void ShowError(std::string_view text) {
    if (g_app.statusBar)
        g_app.statusBar->ShowError(text);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsQuote(char c) {
    return c == '\'' || c == '"';
}

// Where the value of key starts: after "key", blanks, "=", blanks and one opening quote. The key
// counts only at the start of the arguments or after white space, and never inside a quoted
// value, so "prompt=" inside an initial text is not taken for the prompt.
std::optional<size_t> ValueStart(std::string_view arguments, std::string_view key) {
    // Holds the quote character of the value being skipped, or '\0' outside quotes; a quote of the
    // other kind inside it does not end it.
    char openQuote = '\0';
    for (size_t at = 0; at < arguments.size(); ++at) {
        const char c = arguments[at];
        if (openQuote) {
            if (c == openQuote)
                openQuote = '\0';
            continue;
        }
        if (IsQuote(c)) {
            openQuote = c;
            continue;
        }
        // The key must start the arguments or follow white space, so "noprompt=" is not read as
        // "prompt=".
        if ((at > 0 && !IsWhiteSpace(arguments[at - 1])) || arguments.substr(at, key.size()) != key)
            continue;
        size_t next = at + key.size();
        while (next < arguments.size() && IsBlank(arguments[next]))
            ++next;
        if (next >= arguments.size() || arguments[next] != '=')
            continue;
        ++next;
        while (next < arguments.size() && IsBlank(arguments[next]))
            ++next;
        // Only one opening quote is skipped; an unquoted value starts at its first non-blank byte.
        if (next < arguments.size() && IsQuote(arguments[next]))
            ++next;
        return next;
    }
    return std::nullopt;
}

} // namespace

CommandLine::CommandLine(Widget* parent)
    : Widget("CommandLine", parent, 200), m_editBox("EditBox", this),
      m_closeGadget("CommandLineCloseButton", "close_16x16.bmp", this) {
    // A request never survives a restart, so the bar starts hidden whatever the history says.
    SetHiddenState(HiddenState::Hidden);
    SetResizable(false);
    SetHeight(InterfaceLineHeight() + 7);
}

bool CommandLine::HasKey(std::string_view arguments, std::string_view key) {
    return ValueStart(arguments, key).has_value();
}

std::string CommandLine::QuotedValue(std::string_view arguments, std::string_view key) {
    const std::optional<size_t> start = ValueStart(arguments, key);
    if (!start)
        return {};
    // The value ends at the next quote of either kind or at the end. For `prompt=Name
    // initialText=x` that end is the end of the text, so the value is "Name initialText=x".
    size_t end = *start;
    while (end < arguments.size() && !IsQuote(arguments[end]))
        ++end;
    return std::string(arguments.substr(*start, end - *start));
}

bool CommandLine::TakeInput(std::string_view prompt, std::string_view initialText,
                            std::string_view replyObject, std::string_view replyCommand) {
    if (prompt.empty()) {
        ShowError("TakeInput needs a prompt");
        return false;
    }
    GuiServices& gui = Gui();
    // Focus moves to the bar before the busy check, so a refused second request still takes the
    // focus.
    gui.SetFocus(this);
    if (IsWaiting()) {
        ShowError("Already waiting for input");
        return false;
    }
    gui.Show(Name());
    m_prompt = AnyTextToUtf8(prompt);
    m_replyObject = replyObject;
    m_replyCommand = replyCommand;
    m_editBox.SetText(initialText);
    // Re-lays the box now that a request is waiting, so it starts after the prompt.
    LayOutBox();
    RequestRedraw();
    return true;
}

void CommandLine::Close() {
    m_prompt.clear();
    m_replyObject.clear();
    m_replyCommand.clear();
    if (!IsHidden())
        Hide();
    Gui().SetFocus(Gui().CurrentDocView());
    RequestRedraw();
}

CommandResult CommandLine::ReceiveCommand(std::string_view sender, std::string_view command,
                                          CommandArgs arguments) {
    if (EqualsNoCase(command, "EditBoxReturn")) {
        // Without a waiting request a Return is answered with Null and nothing is sent.
        if (!IsWaiting())
            return CommandResult::Null();
        m_editBox.AddToHistory();
        // The request is over before the answer goes out, so a requester may ask again from
        // its reply.
        const std::string object = m_replyObject;
        const std::string reply = m_replyCommand;
        const std::string text = m_editBox.Text();
        Close();
        CommandSender::SendCommandAndFree("CommandLine", object, reply, std::string_view(text));
        return CommandResult::Nothing();
    }
    if (EqualsNoCase(command, "TakeInput")) {
        if (IsWaiting()) {
            ShowError("Already busy taking input");
            return CommandResult::Nothing();
        }
        const std::string_view text = arguments.value_or(std::string_view());
        // Without a "prompt" key the whole argument text is the prompt: "Name?" gives the prompt
        // "Name?" and an empty initial text. The reply always goes to the sender as
        // "TakeInputResponse".
        const std::string prompt =
            HasKey(text, "prompt") ? QuotedValue(text, "prompt") : std::string(text);
        // A script's or an older macro's initial text may be 8-bit; the box holds UTF-8.
        TakeInput(prompt, AnyTextToUtf8(QuotedValue(text, "initialText")), sender,
                  "TakeInputResponse");
        return CommandResult::Nothing();
    }
    if (EqualsNoCase(command, "Close")) {
        Close();
        return CommandResult::Null();
    }
    return m_editBox.ReceiveCommand(sender, command, arguments);
}

void CommandLine::LayOutBox() {
    const int x = X();
    const int y = Y();
    const int w = Width();
    const int h = Height();
    if (IsWaiting() && g_app.propFont) {
        const int promptWidth = GetUtf8TextWidth(*g_app.propFont, m_prompt);
        // The box starts 10 pixels past the prompt's width. The width loses the prompt, that gap
        // and 24 more pixels, which leaves room for the 16-pixel close gadget placed 20 pixels
        // from the right edge.
        m_editBox.SetRect(x + promptWidth + 10, y + 2, w - promptWidth - 34, h - 4);
    } else {
        // With no request waiting the box spans the bar, less a 2-pixel margin on the left and the
        // same room for the close gadget on the right.
        m_editBox.SetRect(x + 2, y + 2, w - 26, h - 4);
    }
    m_closeGadget.SetRect(x + w - 20, y + 2, 16, 16);
}

void CommandLine::SetRect(int x, int y, int width, int height) {
    Widget::SetRect(x, y, width, height);
    LayOutBox();
}

Widget* CommandLine::GetWidgetByName(std::string_view name) {
    // The edit box is matched by name, without regard to case, before the base lookup.
    if (EqualsNoCase(name, m_editBox.Name()))
        return &m_editBox;
    return Widget::GetWidgetByName(name);
}

bool CommandLine::IsFocused() const {
    const Widget* focused = Gui().FocusedWidget();
    // Focus on the inner edit box counts as focus on the bar, so the background stays drawn as
    // focused while the user types.
    return focused == this || focused == &m_editBox;
}

void CommandLine::Advance() {
    m_editBox.AdvanceBox();
    // A click on the close gadget drops the request the same way "Close" does, and no reply is
    // sent.
    if (m_closeGadget.WasClicked())
        Close();
}

void CommandLine::Render() {
    const GuiServices& gui = Gui();
    const bool focused = IsFocused();
    gui.FillBackground(X(), Y(), Width(), Height(), focused);
    if (IsWaiting() && g_app.propFont) {
        SetTextColour(gui.GetColour(GuiColour::TextNormal));
        DrawUtf8Text(*g_app.propFont, static_cast<float>(X() + 4), static_cast<float>(Y() + 4),
                     m_prompt);
    }
    m_editBox.RenderBox(focused);
    m_closeGadget.Render();
}

bool AskOnCommandLine(std::string_view prompt, std::string_view initialText,
                      std::string_view replyObject, std::string_view replyCommand) {
    // Gives false when no widget named "CommandLine" is a CommandLine, or when TakeInput refuses
    // the request.
    auto* commandLine = dynamic_cast<CommandLine*>(Gui().FindWidget("CommandLine"));
    return commandLine && commandLine->TakeInput(prompt, initialText, replyObject, replyCommand);
}
