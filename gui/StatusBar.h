#pragma once

#include "gui/StatusBarInfo.h"
#include "gui/Widget.h"

#include <string>
#include <string_view>

// The line at the bottom of the window. It shows a transient message (an error in red) or, without
// one, the state of the current document: line and column, file time, size, read-only, line
// endings, line count and selection, with the macro-recording and debugger indicators. A message
// goes on the first key or button release once it is a second old, and after ten seconds in any
// case. 13 high, fixed, never focused; also a named receiver ("ShowMessage", "ShowError"). A
// message is kept as UTF-8 (an 8-bit one is read through the character set), at most kMaxMessage
// bytes, never cutting a character.
class StatusBar : public Widget {
public:
    static constexpr size_t kMaxMessage = 255;
    static constexpr int kHeight = 13;

    StatusBar(Widget* parent, int width);

    // The text is shown as it is (cut to 255 characters); it is never read as a format.
    void ShowMessage(std::string_view text);
    void ShowError(std::string_view text);
    void ClearMessage() { m_message.clear(); }
    const std::string& Message() const { return m_message; }
    bool IsError() const { return m_error; }

    // The source of the document line; not owned. Null restores the default (nothing to show).
    void SetInfo(StatusBarInfo* info);

    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;
    void Advance() override;
    void Render() override;

private:
    void Post(std::string_view text, bool error);
    void RenderDocumentStatus();

    std::string m_message;
    bool m_error = false;
    double m_messageTime = 0.0;
    // The half second of the recording indicator's blink last asked to be drawn.
    long long m_recordingPhase = -1;
    StatusBarInfo* m_info;
};
