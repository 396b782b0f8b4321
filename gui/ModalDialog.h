#pragma once

#include "gui/Widget.h"

#include <string>
#include <string_view>
#include <vector>

// A centred box of text lines with a progress bar, shown while a long operation runs (opening a
// large file). While it is the GUI's modal dialog only it is advanced and it has the focus; its
// owner sets the percentage and runs frames itself while it works.
class ModalDialog : public Widget {
public:
    static constexpr size_t kMaxLine = 511;

    explicit ModalDialog(Widget* parent);

    // The text is shown as it is (cut to 511 characters).
    void AddLine(std::string_view text);
    const std::vector<std::string>& Lines() const { return m_lines; }
    // Kept within 0..100.
    void SetProgress(int percent);
    int Progress() const { return m_percent; }

    // Sizes the box to its lines (at least 100 wide, at most the client width less 50) and
    // centres it in the client area.
    void Advance() override;
    void Render() override;

private:
    std::vector<std::string> m_lines;
    int m_percent = 0;
};
