#include "app/MainLayout.h"

#include "app/DocViewContextMenu.h"

#include "auxiliary/ConfigView.h"
#include "auxiliary/ProfileWindow.h"
#include "auxiliary/PythonWindow.h"
#include "core/Application.h"
#include "core/CommandSender.h"
#include "core/StringHelpers.h"
#include "gui/BlankWidget.h"
#include "gui/ContainerHori.h"
#include "gui/ContainerTabbed.h"
#include "gui/ContainerVert.h"
#include "gui/GuiManager.h"
#include "gui/MenuBar.h"
#include "gui/MenuOverlay.h"
#include "gui/StatusBar.h"
#include "platform/Font.h"
#include "platform/MainWindow.h"
#include "search/FilesSearchEngine.h"
#include "search/FindBar.h"
#include "search/ResultsView.h"
#include "views/CommandHistory.h"
#include "views/CommandLine.h"
#include "views/DocView.h"
#include "views/DocViewManager.h"

namespace {

// A pane that holds the place of a view of a later step: its size and its flags are the view's.
struct PlaceholderSpec {
    const char* name;
    int size; // along the parent's axis
    bool resizable;
    bool canTakeFocus;
};

void ApplySpec(Widget& widget, const PlaceholderSpec& spec) {
    widget.SetWidth(spec.size);
    widget.SetHeight(spec.size);
    widget.SetResizable(spec.resizable);
    widget.SetCanTakeFocus(spec.canTakeFocus);
}

} // namespace

template <typename T, typename... Args> T& MainLayout::Make(Args&&... args) {
    auto widget = std::make_unique<T>(std::forward<Args>(args)...);
    T& made = *widget;
    m_widgets.push_back(std::move(widget));
    return made;
}

MainLayout::MainLayout(GuiManager& gui) {
    auto& root = Make<ContainerVert>("MainContainer", &gui, 0);
    m_root = &root;
    gui.SetRoot(&root);

    auto placeholder = [this](const PlaceholderSpec& spec, Widget* parent) -> BlankWidget& {
        auto& widget = Make<BlankWidget>(spec.name, parent, spec.size);
        ApplySpec(widget, spec);
        return widget;
    };

    // The menu bar takes the focus itself while a menu is in use, never by a click.
    // Its menus are read by start-up once the layout stands.
    auto& menuBar = Make<MenuBar>(&root);
    root.AddChild(&menuBar);

    auto& docOuter = Make<ContainerHori>("DocContainerOuter", &root, 0);
    docOuter.SetHeight(600);
    root.AddChild(&docOuter);
    auto& docAndCommand = Make<ContainerVert>("DocAndCommandContainer", &docOuter, 600);
    auto& docInner = Make<ContainerVert>("DocContainerInner", &docAndCommand, 600);
    docInner.SetHeight(600);
    // The document manager puts the current document's view (or its blank pane) below the find
    // bar of the document container.
    auto& docManager = Make<DocViewManager>(&docOuter, &docInner);
    m_docViewManager = &docManager;
    docOuter.AddChild(&docManager);
    docOuter.AddChild(&docAndCommand);
    docAndCommand.AddChild(&docInner);
    // The find bar (mode 0) and the command line start hidden whatever the history says.
    auto& findBar = Make<FindBar>(&docInner);
    m_findBar = &findBar;
    docInner.AddChild(&findBar);
    auto& commandLine = Make<CommandLine>(&docAndCommand);
    docAndCommand.AddChild(&commandLine);

    auto& output = Make<ContainerTabbed>("OutputWindow", &root, 0);
    output.SetHeight(200);
    root.AddChild(&output);
    auto& results = Make<ResultsView>(&output);
    ApplySpec(results, {"SearchResultsView", 200, true, true});
    output.AddTab(&results, "Search results");
    m_filesSearch = std::make_unique<FilesSearchEngine>(&results, &docManager);
    findBar.SetFilesSearch(m_filesSearch.get());
    auto& console = Make<PythonWindow>(&output);
    ApplySpec(console, {"PythonOutput", 200, true, true});
    output.AddTab(&console, "Python");
    // The settings view lists the store's settings; without a store a blank pane stands in.
    if (g_app.prefsManager)
        output.AddTab(&Make<ConfigView>(&output, *g_app.prefsManager, g_app.languageRegistry),
                      "Settings");
    else
        output.AddTab(&placeholder({"SettingsView", 200, true, true}, &output), "Settings");
    output.AddTab(&Make<CommandHistory>(&output), "Commands");

    auto& statusBar = Make<StatusBar>(&root, 0);
    m_statusBar = &statusBar;
    root.AddChild(&statusBar);

    auto& profileWindow = Make<ProfileWindow>();
    profileWindow.SetParent(&gui);
    gui.SetOverlay(&profileWindow);

    gui.SetMenuBar(&menuBar, &menuBar);
    gui.SetFallbackFocus(&docManager);
    gui.SetCurrentDocViewSource([&docManager]() -> Widget* { return docManager.CurrentView(); });
    gui.SetQuitHook([&docManager] { docManager.SaveOpenedFiles(); });
    docManager.SetMenuCloser([&gui] {
        if (MenuOverlay* menus = gui.Menus())
            menus->CloseMenus();
    });
    if (const MainWindow* window = g_app.mainWindow)
        gui.SetRect(window->Left(), window->Top(), window->ClientWidth(), window->ClientHeight());
    m_docViewMenu = std::make_unique<DocViewContextMenu>();
    SetContextMenuHook(m_docViewMenu.get());
    gui.SetFocus(&docManager);
}

// Widgets go in the reverse order of their making: the document manager closes the menus as it
// lets its views go, so the menu bar, made first, must outlive it.
MainLayout::~MainLayout() {
    m_filesSearch.reset();
    SetContextMenuHook(nullptr);
    m_docViewMenu.reset();
    while (!m_widgets.empty())
        m_widgets.pop_back();
}

Widget* MainLayout::Find(std::string_view name) const {
    for (const auto& widget : m_widgets)
        if (EqualsNoCase(widget->Name(), name))
            return widget.get();
    return nullptr;
}
