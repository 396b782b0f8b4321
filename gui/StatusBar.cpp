/*
 * Shows one line at the bottom of the window. A posted message or error hides everything else
 * until Advance clears it; otherwise the bar shows a blinking macro-recording flag, the debugger
 * state and document items drawn from the right edge. What to show comes from a StatusBarInfo
 * given by SetInfo, with a shared default so the pointer is never null. Messages arrive through
 * ShowMessage, ShowError or the commands of the same names, and all of these paths go through
 * Post.
 */
#include "gui/StatusBar.h"

#include "core/Application.h"
#include "core/Charset.h"
#include "core/Clock.h"
#include "core/FileSystem.h"
#include "core/RedrawAreas.h"
#include "core/StringHelpers.h"
#include "core/TextEncoding.h"
#include "gui/GuiServices.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/TextDrawing.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr Colour kErrorRed(200, 0, 0, 255);
constexpr Colour kWhite(255, 255, 255, 255);

StatusBarInfo& DefaultInfo() {
    // One default object serves all status bars, used whenever no info is set or null is passed.
    static StatusBarInfo info;
    return info;
}

bool AnyButtonReleased(const InputManager& input) {
    return input.Button(MouseButton::Left).cameUp || input.Button(MouseButton::Middle).cameUp ||
           input.Button(MouseButton::Right).cameUp;
}

// Draws the items of the document line from the right edge leftwards, 40 pixels apart.
class RightToLeft {
public:
    RightToLeft(Font& font, int right, int y) : m_font(font), m_right(right), m_y(y) {}

    void Draw(std::string_view text) {
        const int width = GetTextWidth(m_font, text);
        DrawTextSimple(m_font, static_cast<float>(m_right - width), static_cast<float>(m_y), text);
        // The next item ends 40 pixels left of this one's start: right edge 790 and a 100-wide
        // item put the next right edge at 650.
        m_right -= width + 40;
    }

private:
    Font& m_font;
    int m_right;
    int m_y;
};

} // namespace

StatusBar::StatusBar(Widget* parent, int width)
    : Widget("StatusBar", parent, width), m_info(&DefaultInfo()) {
    SetHeight(kHeight);
    SetResizable(false);
    SetCanTakeFocus(false);
}

void StatusBar::SetInfo(StatusBarInfo* info) {
    m_info = info ? info : &DefaultInfo();
}

void StatusBar::Post(std::string_view text, bool error) {
    m_message = AnyTextToUtf8(text);
    // The text is converted to UTF-8 first; longer results are cut at the position CharacterStart
    // gives for kMaxMessage.
    if (m_message.size() > kMaxMessage)
        m_message.resize(static_cast<size_t>(
            CharacterStart(m_message, static_cast<int>(kMaxMessage), TextEncoding::Utf8)));
    m_error = error;
    // Advance uses this time stamp to expire the message.
    m_messageTime = GetTimeSeconds();
    RequestRedraw();
}

void StatusBar::ShowMessage(std::string_view text) {
    Post(text, false);
}

void StatusBar::ShowError(std::string_view text) {
    Post(text, true);
}

CommandResult StatusBar::ReceiveCommand(std::string_view, std::string_view command,
                                        CommandArgs arguments) {
    const bool message = EqualsNoCase(command, "ShowMessage");
    // Command names match in any case; any other command gets CommandResult::Null().
    if (!message && !EqualsNoCase(command, "ShowError"))
        return CommandResult::Null();
    // Missing arguments post an empty text, which leaves the normal status line showing.
    Post(arguments.value_or(std::string_view()), !message);
    return CommandResult::Nothing();
}

void StatusBar::Advance() {
    if (m_info->IsRecordingMacro()) {
        // floor(2t) changes every half second: 3.4 s gives 6 and 3.6 s gives 7. Only then is the
        // bar's area redrawn, so the flag blinks without a redraw every frame.
        const long long phase = static_cast<long long>(std::floor(2.0 * GetTimeSeconds()));
        if (phase != m_recordingPhase) {
            m_recordingPhase = phase;
            RequestRedrawArea(X(), Y(), Width(), Height());
        }
    }
    if (m_message.empty() || !g_inputManager)
        return;
    const double age = GetTimeSeconds() - m_messageTime;
    const bool released = g_inputManager->ReleasedCount() > 0 || AnyButtonReleased(*g_inputManager);
    // A message lasts at most 10 seconds. After its first second, any release the input manager
    // counts, or any released mouse button, clears it.
    if (age > 10.0 || (age > 1.0 && released)) {
        m_message.clear();
        RequestRedraw();
    }
}

void StatusBar::Render() {
    const GuiServices& gui = Gui();
    if (!m_message.empty()) {
        // A message covers the whole bar, red for errors, and nothing else is drawn.
        FillBox(X(), Y(), Width(), Height(),
                m_error ? kErrorRed : gui.GetColour(GuiColour::FrameShade3));
        if (g_app.propFont) {
            SetTextColour(kWhite);
            DrawUtf8Text(*g_app.propFont, static_cast<float>(X() + 10), static_cast<float>(Y()),
                         m_message);
        }
        return;
    }
    FillBox(X(), Y(), Width(), Height(), gui.GetColour(GuiColour::Frame));
    if (!g_app.propFont)
        return;
    Font& font = *g_app.propFont;
    // The recording indicator blinks: shown during every other half second.
    if (m_info->IsRecordingMacro() &&
        static_cast<long long>(std::floor(2.0 * GetTimeSeconds())) % 2 == 1) {
        SetTextColour(kErrorRed);
        DrawTextSimple(font, static_cast<float>(X() + 10), static_cast<float>(Y()),
                       "RECORDING MACRO");
    }
    SetTextColour(gui.GetColour(GuiColour::TextFrame));
    RenderDocumentStatus();
    // The debugger state is drawn at the bar's left edge, after the document items.
    const DebuggerState debugger = m_info->GetDebuggerState();
    if (debugger != DebuggerState::Inactive) {
        SetTextColour(gui.GetColour(GuiColour::TextFrame));
        DrawTextSimple(font, static_cast<float>(X()), static_cast<float>(Y()),
                       debugger == DebuggerState::Running ? "Status: Running" : "Status: Paused");
    }
}

void StatusBar::RenderDocumentStatus() {
    DocumentStatus status;
    if (!m_info->GetDocumentStatus(status))
        return;
    RightToLeft items(*g_app.propFont, X() + Width() - 10, Y());
    char text[128];
    // Line and column are counted from zero and shown from one.
    std::snprintf(text, sizeof text, "Ln %d, Col %d", status.line + 1, status.column + 1);
    items.Draw(text);
    // A zero modification time skips the age, size and read-only items.
    if (status.modified != 0) {
        items.Draw("Modified: " + FormatFileAge(status.modified));
        items.Draw("Size: " + FormatWithThousands(status.fileSize));
        if (status.readOnly)
            items.Draw("Read Only");
    }
    // No item is drawn when the line ending is unknown; any ending other than Unix shows as DOS.
    if (status.lineEnding)
        items.Draw(*status.lineEnding == LineEnding::Unix ? "Unix" : "DOS");
    if (!status.encoding.empty())
        items.Draw(status.encoding);
    items.Draw("Lines: " + FormatWithThousands(status.lineCount));
    if (status.hasSelection) {
        // The casts make the counts match %lld whatever their type.
        std::snprintf(text, sizeof text, "Selection: Bytes %lld, Lines %lld",
                      static_cast<long long>(status.selectionBytes),
                      static_cast<long long>(status.selectionLines));
        items.Draw(text);
    }
}
