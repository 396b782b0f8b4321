#pragma once

#include "gui/Container.h"
#include "gui/Icon.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The output window: several children sharing one rectangle, one of them in front, with a strip
// of tabs along the bottom 18 rows and a hide button in the top right corner. Whatever name its
// creator passes it is called "OutputWindow"; the front tab is kept in the widget history under
// "OutputWindowForegroundWidgetIndex". Leftward and rightward focus moves step through the tabs
// before they leave the container.
class ContainerTabbed : public Container {
public:
    static constexpr int kStripHeight = 18;

    struct Tab {
        std::string label;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    ContainerTabbed(std::string_view name, Widget* parent, int width);

    // Appends a tab (labelled with the child's name when no label is given). The first tab added
    // comes to the front unless the history named one.
    void AddTab(Widget* child, std::optional<std::string_view> label = std::nullopt);
    // Brings a tab to the front and stores its index at once; an index without a tab is ignored.
    void SetForeground(int index);
    // The tab in front: the stored index when it names a tab, else the first tab; -1 without tabs.
    int ForegroundIndex() const;
    Widget* ForegroundChild() const { return Child(ForegroundIndex()); }

    const std::vector<Tab>& Tabs() const { return m_tabs; }
    Icon& HideIcon() { return m_hideIcon; }

    // Every child gets the rectangle above the tab strip.
    void SetRect(int x, int y, int width, int height) override;
    // The front child only; the strip and everything below it answers with the front child.
    Widget* GetWidgetAt(int x, int y) override;
    // The tab before or after the child (brought to the front), else the parent's answer.
    Widget* GetWidgetBefore(Widget* child) override;
    Widget* GetWidgetAfter(Widget* child) override;
    // The front child, then the tabs (a click brings a tab forward and focuses it) and the icon.
    void Advance() override;
    void Render() override;
    // Hiding the container takes the focus off its front tab, to the current document.
    void ToggleHidden() override;
    // Shows the container, and brings forward the tab holding the name.
    void Show(std::string_view name) override;

private:
    void PlaceTabs();
    bool HoldsFocus(const Widget* child) const;

    std::vector<Tab> m_tabs;
    int m_foreground = -1;
    Icon m_hideIcon;
    bool m_reportedTooShort = false;
};
