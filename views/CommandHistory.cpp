#include "views/CommandHistory.h"

#include "core/Application.h"
#include "core/PrefsManager.h"
#include "core/RedrawAreas.h"
#include "core/StringHelpers.h"
#include "gui/ClipWithin.h"
#include "gui/Container.h"
#include "gui/GuiManager.h"
#include "gui/GuiServices.h"
#include "gui/StatusBar.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kColumnWidth = 150;
constexpr int kMaxShownChars = 511;

bool IsOwnCommand(std::string_view command) {
    return EqualsNoCase(command, "ToggleMacroRecording") || EqualsNoCase(command, "PlayMacro");
}

double ScrollRate() {
    return g_app.prefsManager ? g_app.prefsManager->GetScrollRate() : 1.0;
}

// Whether the widget is still somewhere below top. Walks down from the top, so a widget that has
// been destroyed is never touched.
bool HoldsWidget(const Widget* top, const Widget* wanted) {
    if (!top)
        return false;
    if (top == wanted)
        return true;
    if (const auto* manager = dynamic_cast<const GuiManager*>(top))
        return HoldsWidget(manager->Root(), wanted);
    if (const auto* container = dynamic_cast<const Container*>(top))
        for (const Widget* child : container->Children())
            if (HoldsWidget(child, wanted))
                return true;
    return false;
}

} // namespace

size_t CommandHistory::NameTable::NoCaseHash::operator()(std::string_view text) const {
    // FNV-1a over the lower-case bytes.
    size_t hash = 1469598103934665603ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(ToLowerAscii(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool CommandHistory::NameTable::NoCaseEqual::operator()(std::string_view a,
                                                        std::string_view b) const {
    return EqualsNoCase(a, b);
}

uint32_t CommandHistory::NameTable::Intern(std::string_view name) {
    const auto found = m_index.find(name);
    if (found != m_index.end())
        return found->second;
    const auto index = static_cast<uint32_t>(m_names.size());
    m_names.emplace_back(name);
    m_index.emplace(std::string(name), index);
    return index;
}

CommandHistory::CommandHistory(Widget* parent)
    : Widget("CommandHistory", parent, 200), m_ring(kRingSize), m_scrollBar(this) {
    m_scrollBar.SetStep(30 * RowHeight());
}

int CommandHistory::RowHeight() const {
    return g_app.propFont ? g_app.propFont->Height() : 13;
}

void CommandHistory::Record(std::string_view sender, std::string_view object,
                            std::string_view command, CommandArgs arguments) {
    m_count = std::min(m_count + 1, kRingSize);
    const int slot = m_writePosition;
    m_writePosition = slot + 1 == kRingSize ? 0 : slot + 1;

    Entry& entry = m_ring[static_cast<size_t>(slot)];
    entry.sender = m_names.Intern(sender);
    entry.object = m_names.Intern(object);
    entry.command = m_commands.Intern(command);
    if (arguments)
        entry.arguments.emplace(*arguments);
    else
        entry.arguments.reset();

    // Follow the newest row while the view shows the row being written.
    const int rowHeight = RowHeight();
    if (slot == static_cast<int>((static_cast<float>(Height()) + m_target) / rowHeight))
        m_target += static_cast<float>(rowHeight);

    // Only what the user did directly: a command sent by a recorded command (a script's insert,
    // the reply of the command line) is replayed by replaying its cause.
    if (m_recording && CommandSender::Depth() == 1 && !IsOwnCommand(command))
        m_macro.push_back(entry);
}

CommandHistory::Row CommandHistory::RowOf(const Entry& entry) const {
    Row row{m_names.At(entry.sender), m_names.At(entry.object), m_commands.At(entry.command),
            std::nullopt};
    if (entry.arguments)
        row.arguments = std::string_view(*entry.arguments);
    return row;
}

CommandHistory::Row CommandHistory::RowAt(int slot) const {
    return RowOf(m_ring[static_cast<size_t>(slot)]);
}

CommandHistory::Row CommandHistory::MacroAt(size_t index) const {
    return RowOf(m_macro[index]);
}

void CommandHistory::ToggleRecording() {
    if (m_recording) {
        m_recording = false;
    } else {
        m_macro.clear();
        m_recording = true;
    }
    RequestRedraw();
}

void CommandHistory::PlayMacro() {
    if (m_playing) {
        // A macro that plays a macro (a recorded script that sends "PlayMacro") would never end.
        if (g_app.statusBar)
            g_app.statusBar->ShowError("PlayMacro: a macro cannot play a macro");
        return;
    }
    if (m_recording || m_macro.empty())
        return;
    m_playing = true;
    Widget* document = Gui().CurrentDocView();
    CommandSender::SendCommandAndFree("CommandHistory", "CurrentDoc", "StartUndoGroup");
    // The replay may start a new recording, which empties the macro: play a copy.
    const std::vector<Entry> macro = m_macro;
    for (const Entry& entry : macro) {
        const Row row = RowOf(entry);
        CommandSender::SendCommandAndFree(row.sender, row.object, row.command, row.arguments);
    }
    // The group is closed on the document it was opened on, even when the macro switched to
    // another one, as long as that document is still open.
    if (document) {
        if (Gui().CurrentDocView() == document) {
            CommandSender::SendCommandAndFree("CommandHistory", "CurrentDoc", "EndUndoGroup");
        } else {
            const Widget* top = this;
            while (top->Parent())
                top = top->Parent();
            if (HoldsWidget(top, document))
                document->ReceiveCommand("CommandHistory", "EndUndoGroup", std::nullopt);
        }
    }
    m_playing = false;
}

CommandResult CommandHistory::ReceiveCommand(std::string_view, std::string_view command,
                                             CommandArgs arguments) {
    if (StartsWithNoCase(command, "Cursor"))
        return CommandResult::Nothing();
    if (EqualsNoCase(command, "VScroll")) {
        // The scroll bar sends the signed number of pixels alone.
        const std::string delta(arguments.value_or(std::string_view()));
        m_target += static_cast<float>(std::strtol(delta.c_str(), nullptr, 10));
        RequestRedraw();
    } else if (EqualsNoCase(command, "ToggleMacroRecording")) {
        ToggleRecording();
    } else if (EqualsNoCase(command, "PlayMacro")) {
        PlayMacro();
    }
    return CommandResult::Nothing();
}

void CommandHistory::SetRect(int x, int y, int width, int height) {
    Widget::SetRect(x, y, width, height);
    const int barWidth = m_scrollBar.Width();
    m_scrollBar.SetRect(x + width - barWidth, y, barWidth, height - barWidth);
}

void CommandHistory::Advance() {
    if (IsHidden())
        return;
    // Rows recorded since the previous frame are drawn even in a frame that nothing else asked
    // to draw whole (a key's frame is drawn only where the keys changed the document view).
    if (m_writePosition != m_shownWritePosition || m_count != m_shownCount) {
        m_shownWritePosition = m_writePosition;
        m_shownCount = m_count;
        RequestRedrawArea(X(), Y(), Width(), Height());
    }
    const float rowHeight = static_cast<float>(RowHeight());
    const float content = static_cast<float>(m_count) * rowHeight;
    if (m_target + 100.0f > content)
        m_target = content - 100.0f;
    m_target = std::max(m_target, 0.0f);

    const double rate = 3.0 * ScrollRate();
    for (int step = 0; step < 6; ++step) {
        if (std::fabs(m_target - m_offset) < 1.0f || rate < 0.1) {
            m_offset = m_target;
            break;
        }
        m_offset += static_cast<float>(rate * (m_target - m_offset) * std::min(g_frameTime, 0.2));
        RequestRedraw();
    }
    m_offset = std::max(m_offset, 0.0f);

    m_scrollBar.SetTotal(m_count * RowHeight() + Height());
    m_scrollBar.SetVisible(Height());
    m_scrollBar.SetPosition(static_cast<int>(m_target));
    m_scrollBar.Advance();
}

void CommandHistory::Render() {
    const GuiServices& gui = Gui();
    const bool focused = gui.FocusedWidget() == this;
    const int barWidth = m_scrollBar.Width();
    gui.FillBackground(X(), Y(), Width() - barWidth + 1, Height(), focused);

    if (g_app.propFont) {
        const ClipWithin clip(X(), Y(), Width() - barWidth, Height());
        Font& font = *g_app.propFont;
        const int rowHeight = RowHeight();
        const int first = std::max(0, static_cast<int>(m_offset / static_cast<float>(rowHeight)));
        SetTextColour(gui.GetColour(GuiColour::TextNormal));
        float rowY = static_cast<float>(rowHeight * first + Y()) - m_offset;
        const float bottom = static_cast<float>(Y() + Height());
        for (int slot = first; slot < m_count && rowY < bottom; ++slot, rowY += rowHeight) {
            // Drawn as the bytes stand: a "%" in a recorded argument is shown as a "%".
            const Row row = RowAt(slot);
            // A name wider than its column is cut off before the next column.
            const std::string_view cells[] = {row.sender, row.object, row.command};
            for (int column = 0; column < 3; ++column) {
                const int cellX = X() + column * kColumnWidth;
                const ClipWithin cell(cellX, static_cast<int>(rowY), kColumnWidth - 4, rowHeight);
                DrawTextSimple(font, static_cast<float>(cellX), rowY, cells[column],
                               kMaxShownChars);
            }
            if (row.arguments)
                DrawTextSimple(font, static_cast<float>(X() + 3 * kColumnWidth), rowY,
                               *row.arguments, kMaxShownChars);
        }
    }

    m_scrollBar.Render();
    FillBox(X() + Width() - barWidth, Y() + Height() - barWidth, barWidth, barWidth - 1,
            gui.GetColour(focused ? GuiColour::AlternateBackground : GuiColour::WindowBackground));
}

bool IsMacroRecording() {
    const auto* history = dynamic_cast<const CommandHistory*>(Gui().FindWidget("CommandHistory"));
    return history && history->IsRecording();
}
