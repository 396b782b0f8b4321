/*
 * Shows the profiler's tree as a clickable table. LayOutRows walks the tree from the root and sets
 * the window's height. Each timed section gets a row of calls, average and total milliseconds for
 * the last period. Each level ends with an "Other" row for time its children leave unaccounted. A
 * click toggles a section's expansion. Showing the window turns profiler flushing on, and
 * destroying it turns flushing off.
 */
#include "auxiliary/ProfileWindow.h"

#include "core/Application.h"
#include "core/Colour.h"
#include "core/ErrorReport.h"
#include "core/Profiler.h"
#include "platform/Drawing.h"
#include "platform/Font.h"
#include "platform/InputManager.h"
#include "platform/TextDrawing.h"

#include <algorithm>
#include <cstdio>

namespace {

// Vertical step between rows, and also the height of a row's click target.
constexpr int kRowPitch = 12;
constexpr int kLeft = 300;
constexpr int kTop = 100;
constexpr int kWidth = 330;

} // namespace

ProfileWindow::ProfileWindow() : Widget("ProfileWindow", nullptr, kWidth) {
    // The window always starts hidden, whatever the widget history says.
    SetHiddenState(HiddenState::Hidden);
    SetCanTakeFocus(false);
    Widget::SetRect(kLeft, kTop, kWidth, 40);
}

ProfileWindow::~ProfileWindow() {
    SetProfilerFlush(false);
}

void ProfileWindow::ToggleHidden() {
    SetHiddenState(IsHidden() ? HiddenState::Visible : HiddenState::Hidden);
    SetProfilerFlush(!IsHidden());
    RequestRedraw();
}

std::vector<ProfileWindow::Row> ProfileWindow::LayOutRows() {
    std::vector<Row> rows;
    // rowY advances by reference through the recursion, so after AddRows it stands at the last
    // row.
    int rowY = Y() + 10;
    AddRows(ProfilerRoot(), LastProfilePeriodLength() * 1000.0, 0, rowY, rows);
    SetHeight(rowY - Y() + 15);
    return rows;
}

void ProfileWindow::AddRows(ProfileElement& element, double parentMilliseconds, int depth,
                            int& rowY, std::vector<Row>& rows) {
    if (!element.HasChildren())
        return;
    double sum = 0.0;
    element.ForEachChild([&](ProfileElement& child) {
        // A section never timed has nothing to show.
        if (child.totalCalls <= 0 || child.totalTime * 1000.0 / child.totalCalls <= 0.0)
            return;
        const double ms = child.lastPeriodTime * 1000.0;
        sum += ms;
        const char* marker = !child.HasChildren() ? "|" : (child.IsExpanded() ? "-" : "+");
        const double average = child.lastPeriodCalls > 0 ? ms / child.lastPeriodCalls : 0.0;
        char text[160];
        // The marker is right-aligned in depth+1 columns and the name padded to 24-depth, which
        // totals 25 at every depth. Depth 0 gives widths 1 and 24, and depth 2 gives 3 and 22, so
        // deeper rows indent while the numbers stay aligned.
        std::snprintf(text, sizeof text, "%*s%-*s%5d x%5.2f = %4.0f", depth + 1, marker,
                      std::max(24 - depth, 0), child.Name().c_str(), child.lastPeriodCalls, average,
                      ms);
        rowY += kRowPitch;
        rows.push_back({&child, depth, rowY, text, {}});
        if (child.IsExpanded() && child.HasChildren()) {
            // Six extra pixels above and below an expanded section's children.
            rowY += 6;
            AddRows(child, ms, depth + 2, rowY, rows);
            rowY += 6;
        }
    });
    rowY += kRowPitch;
    char value[32];
    // The parent's period time minus its shown children, floored at zero; for example, a parent of
    // 50 ms with children of 30 and 12 gives 8.
    std::snprintf(value, sizeof value, "%4.0f", std::max(parentMilliseconds - sum, 0.0));
    rows.push_back({nullptr, depth, rowY, "|Other", value});
}

void ProfileWindow::Advance() {
    if (IsHidden() || !g_inputManager || !g_inputManager->Button(MouseButton::Left).wentDown)
        return;
    const int mx = g_inputManager->MouseX(), my = g_inputManager->MouseY();
    // Clicks on or beyond the side edges are ignored; a row matches only when the mouse is
    // strictly between its y and y plus kRowPitch.
    if (mx <= X() || mx >= X() + Width())
        return;
    for (const Row& row : LayOutRows()) {
        if (!row.element || my <= row.y || my >= row.y + kRowPitch)
            continue;
        ProfileElement& element = *row.element;
        if (&element == &ProfilerRoot()) {
            SeriousErrorCheck(false, "ProfileWindow::RenderElementProfile child==root");
            return;
        }
        element.SetExpanded(!element.IsExpanded());
        // The press is consumed so nothing else acts on the same click.
        g_inputManager->ConsumeLeftPress();
        RequestRedraw();
        return;
    }
}

void ProfileWindow::Render() {
    ProfileScope section("Profiler");
    const std::vector<Row> rows = LayOutRows();
    FillBox(X(), Y(), Width(), Height(), Colour{255, 255, 255, 255});
    Font* font = g_mainFont;
    if (!font)
        return;
    SetTextColour(Colour{0, 0, 0, 255});
    const float left = static_cast<float>(X() + 10);
    DrawTextSimple(*font, static_cast<float>(X() + 3), static_cast<float>(Y() + 2),
                   IsProfilerFlushing() ? "Flush: Yes" : "Flush: No");
    const std::string_view header = "calls x avrg = total";
    DrawTextSimple(*font, static_cast<float>(X() + 325 - GetTextWidth(*font, header)),
                   static_cast<float>(Y() + 10), header);
    const int space = GetTextWidth(*font, " ");
    for (const Row& row : rows) {
        if (row.element) {
            DrawTextSimple(*font, left, static_cast<float>(row.y), row.text);
        } else {
            // Other rows carry no padding of their own, so they are indented by depth spaces, with
            // their value drawn in a fixed column.
            DrawTextSimple(*font, left + static_cast<float>(row.depth * space),
                           static_cast<float>(row.y), row.text);
            DrawTextSimple(*font, static_cast<float>(X() + 290), static_cast<float>(row.y),
                           row.otherValue);
        }
    }
}
