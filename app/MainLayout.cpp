#include "app/MainLayout.h"

#include "core/Application.h"
#include "core/CommandSender.h"
#include "core/StringHelpers.h"
#include "gui/BlankWidget.h"
#include "gui/ContainerHori.h"
#include "gui/ContainerTabbed.h"
#include "gui/ContainerVert.h"
#include "gui/GuiManager.h"
#include "gui/MenuOverlay.h"
#include "platform/Font.h"
#include "platform/MainWindow.h"
#include "views/DocView.h"
#include "views/DocViewManager.h"

namespace {

// One interface text line; the bars are sized from it.
int InterfaceLineHeight() {
    return g_app.propFont ? g_app.propFont->Height() : 13;
}

// A pane that holds the place of a view of a later step: its size and its flags are the view's.
struct PlaceholderSpec {
    const char* name;
    int size; // along the parent's axis
    bool resizable;
    bool canTakeFocus;
};

// The command history's pane until the view exists: the router finds a history to record in (a
// tree without one is a serious error on every command) and nothing is kept.
class PendingCommandHistory : public BlankWidget, public CommandRecorder {
public:
    PendingCommandHistory(std::string_view name, Widget* parent, int width)
        : BlankWidget(name, parent, width) {}
    void Record(std::string_view, std::string_view, std::string_view, CommandArgs) override {}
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
    auto& menuBar = placeholder({"MenuBar", InterfaceLineHeight() + 1, false, false}, &root);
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
    auto& findBar = placeholder({"FindBar", 48, false, true}, &docInner);
    findBar.SetHiddenState(HiddenState::Hidden);
    docInner.AddChild(&findBar);
    auto& commandLine =
        placeholder({"CommandLine", InterfaceLineHeight() + 7, false, true}, &docAndCommand);
    commandLine.SetHiddenState(HiddenState::Hidden);
    docAndCommand.AddChild(&commandLine);

    auto& output = Make<ContainerTabbed>("OutputWindow", &root, 0);
    output.SetHeight(200);
    root.AddChild(&output);
    const PlaceholderSpec tabs[] = {{"SearchResultsView", 200, true, true},
                                    {"PythonOutput", 200, true, true},
                                    {"SettingsView", 200, true, true},
                                    {"CommandHistory", 200, true, true}};
    const char* labels[] = {"Search results", "Python", "Settings", "Commands"};
    for (size_t i = 0; i < std::size(tabs); ++i) {
        if (std::string_view(tabs[i].name) == "CommandHistory") {
            auto& history = Make<PendingCommandHistory>(tabs[i].name, &output, tabs[i].size);
            ApplySpec(history, tabs[i]);
            output.AddTab(&history, labels[i]);
            continue;
        }
        output.AddTab(&placeholder(tabs[i], &output), labels[i]);
    }

    auto& statusBar = placeholder({"StatusBar", 13, false, false}, &root);
    root.AddChild(&statusBar);

    gui.SetMenuBar(&menuBar, nullptr);
    gui.SetFallbackFocus(&docManager);
    gui.SetCurrentDocViewSource([&docManager]() -> Widget* { return docManager.CurrentView(); });
    gui.SetQuitHook([&docManager] { docManager.SaveOpenedFiles(); });
    docManager.SetMenuCloser([&gui] {
        if (MenuOverlay* menus = gui.Menus())
            menus->CloseMenus();
    });
    if (const MainWindow* window = g_app.mainWindow)
        gui.SetRect(window->Left(), window->Top(), window->ClientWidth(), window->ClientHeight());
    gui.SetFocus(&docManager);
}

MainLayout::~MainLayout() = default;

Widget* MainLayout::Find(std::string_view name) const {
    for (const auto& widget : m_widgets)
        if (EqualsNoCase(widget->Name(), name))
            return widget.get();
    return nullptr;
}
