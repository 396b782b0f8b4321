#pragma once

#include "gui/Widget.h"

#include <string>
#include <vector>

class ProfileElement;

// The profiler's overlay: the last one-second period as an indented tree of sections with their
// calls, the average milliseconds per call and the milliseconds in all, then "|Other" for the
// part of the parent's time no listed section covered. Clicking a row expands or collapses it;
// a section's children are timed only while it is expanded. Starts hidden; the key map's
// "toggleHide" (F6) shows and hides it. The GUI manager holds it as its overlay, over the tree.
class ProfileWindow : public Widget {
public:
    // One line of the tree. element is null for an "|Other" line.
    struct Row {
        ProfileElement* element;
        int depth;
        int y;
        std::string text;
        std::string otherValue;
    };

    ProfileWindow();
    ~ProfileWindow() override;

    // The rows of the last closed period, laid out from the widget's top; also sets the height.
    std::vector<Row> LayOutRows();

    // Hides or shows the window itself (it is no part of the tree, so nothing is asked of the
    // containers), and sets the profiler's flush flag while it is shown.
    void ToggleHidden() override;
    // A left press on a row toggles that element's expanded flag.
    void Advance() override;
    void Render() override;

private:
    void AddRows(ProfileElement& element, double parentMilliseconds, int depth, int& rowY,
                 std::vector<Row>& rows);
};
