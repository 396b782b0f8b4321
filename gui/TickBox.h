#pragma once

#include "gui/Widget.h"

#include <string>
#include <string_view>

// A check box with a label to its right. Its state is kept in the widget history under its own
// name, however it changes (a click, the Alt hot key, or the "Toggle", "Select" and "Clear"
// commands), so option boxes come back as they were left.
class TickBox : public Widget {
public:
    TickBox(std::string_view name, Widget* parent);

    void SetLabel(std::string_view label);
    // Underlines the letter at that index and registers Alt + that letter (upper-cased) to send
    // "Toggle" to this tick box while it has the focus.
    void SetHotkey(int index);
    const std::string& Label() const { return m_label; }
    bool IsTicked() const { return m_ticked; }
    void SetTicked(bool ticked);

    // (x, y) is the top-left corner of the box; the widget's rectangle becomes the clickable area
    // of box and label, (x - 1, y - 1, label width + 14, 12), whatever size is given.
    void SetRect(int x, int y, int width, int height) override;

    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override;
    // A left release over the box or its label toggles it.
    void Advance() override;
    void Render() override;

private:
    std::string m_label;
    int m_labelWidth = 0;
    int m_hotKeyOffset = -1; // pixels of label before the hot-key letter
    bool m_ticked;
    int m_boxX = 0;
    int m_boxY = 0;
};
