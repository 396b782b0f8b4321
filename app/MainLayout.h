#pragma once

#include <memory>
#include <string_view>
#include <vector>

class DocViewContextMenu;
class DocViewManager;
class FilesSearch;
class FindBar;
class GuiManager;
class StatusBar;
class Widget;

// The editor's window contents, from the menu bar at the top to the status bar at the bottom:
//
//   MainContainer (stacked)
//     MenuBar
//     DocContainerOuter (side by side)
//       DocViewManager                the list of open documents
//       DocAndCommandContainer (stacked)
//         DocContainerInner (stacked)  the find bar and the current document's view
//           FindBar                    find and replace (hidden until used)
//           (the current view, or the document manager's blank pane)
//         CommandLine
//     OutputWindow (tabs)             Search results, Python, Settings, Commands
//     StatusBar
//
// Containers do not own their children, so the layout keeps every widget it made. Views that do
// not exist yet stand as blank panes of their name, size and flags.
class MainLayout {
public:
    // Builds the tree under the manager, which gets the root, the menu bar, the document
    // manager as the focus's fallback, and the window's rectangle; the document manager is then
    // focused.
    explicit MainLayout(GuiManager& gui);
    ~MainLayout();
    MainLayout(const MainLayout&) = delete;
    MainLayout& operator=(const MainLayout&) = delete;

    Widget& Root() const { return *m_root; }
    StatusBar& GetStatusBar() const { return *m_statusBar; }
    DocViewManager& DocManager() const { return *m_docViewManager; }
    FindBar& GetFindBar() const { return *m_findBar; }
    // A widget the layout made, by name (case-blind); null when there is none.
    Widget* Find(std::string_view name) const;

private:
    template <typename T, typename... Args> T& Make(Args&&... args);

    std::vector<std::unique_ptr<Widget>> m_widgets;
    Widget* m_root = nullptr;
    std::unique_ptr<DocViewContextMenu> m_docViewMenu;
    StatusBar* m_statusBar = nullptr;
    DocViewManager* m_docViewManager = nullptr;
    FindBar* m_findBar = nullptr;
    // Find and replace in files, writing into the results view; it goes before the widgets (its
    // workers are joined then).
    std::unique_ptr<FilesSearch> m_filesSearch;
};
