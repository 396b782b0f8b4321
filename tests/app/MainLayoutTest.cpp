/*
 * Tests the widget tree that MainLayout builds on a GuiManager in a 1280 x 800 window, run
 * headless. It checks each named widget's parent, kind, flags and place among its siblings, then
 * focus moves between panes, and hiding and restoring the output window across rebuilds. It also
 * checks that commands are routed through the command history, and writes two rendered pictures as
 * bitmaps. The fixture sets globals before Build and clears them in TearDown: the widget history,
 * the input manager, the resource manager and a clock that reads m_now. Input reaches widgets only
 * after Step advances the input manager and then the GUI.
 */
#include "app/MainLayout.h"
#include "core/Application.h"
#include "core/Clock.h"
#include "core/CommandSender.h"
#include "core/ErrorReport.h"
#include "core/MessageBox.h"
#include "core/WidgetHistory.h"
#include "gui/Container.h"
#include "gui/ContainerTabbed.h"
#include "gui/GuiManager.h"
#include "gui/SplitContainer.h"
#include "gui/StatusBar.h"
#include "platform/BitmapWriter.h"
#include "platform/InputManager.h"
#include "platform/PinnedFonts.h"
#include "platform/ResourceManager.h"
#include "platform/Surface.h"
#include "views/DocView.h"
#include "views/DocViewManager.h"
#include "views/CommandHistory.h"
#include "views/CommandLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The editor's window contents as start-up builds them, in a 1280 x 800 window, driven headless.
class MainLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fonts are pinned before PropFont is checked, and Tahoma is created only when the font is
        // not already valid, so it is made once and kept by later tests.
        PinTestFonts();
        if (!PropFont().IsValid()) {
            ASSERT_TRUE(PropFont().Create("Tahoma", 8, false));
        }
        // The globals are set before Build, which constructs MainLayout, so the layout is built
        // with the widget history, input manager, clock and resources already in place.
        m_history = std::make_unique<WidgetHistory>();
        g_app.widgetHistory = m_history.get();
        m_input = std::make_unique<InputManager>();
        g_inputManager = m_input.get();
        SetTimeCounterForTests([this] { return m_now; });
        // The static ResourceManager is created by the first test and reused by every later one;
        // TearDown clears only the global pointer to it.
        static ResourceManager resources(SCRIVLET_SOURCE_DIR "/data");
        g_resourceManager = &resources;
        CommandSender::ResetForTests();
        Build();
    }
    void TearDown() override {
        // The layout is destroyed before the GuiManager it was built on.
        m_layout.reset();
        m_gui.reset();
        CommandSender::ResetForTests();
        SetTimeCounterForTests({});
        g_inputManager = nullptr;
        g_resourceManager = nullptr;
        g_app.widgetHistory = nullptr;
    }
    void Build() {
        // A rebuild destroys the old layout before it replaces the GuiManager. The new manager is
        // registered as a command receiver so commands sent to "GuiManager" reach it.
        m_layout.reset();
        m_gui = std::make_unique<GuiManager>();
        m_gui->Install();
        CommandSender::RegisterReceiver(m_gui.get());
        m_layout = std::make_unique<MainLayout>(*m_gui);
        m_gui->SetRect(0, 0, 1280, 800);
        GetSurface().Resize(1280, 800);
    }
    Widget& W(const char* name) {
        // The lookup goes through the layout by name, and the failure message names the missing
        // widget.
        Widget* widget = m_layout->Find(name);
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }
    void Step() {
        m_now += 1.0; // clicks a second apart are never double clicks
        // Input is advanced before the GUI, so the GUI's pass in the same step works from the
        // input just fed in.
        m_input->Advance();
        m_gui->Advance();
    }
    // Press and release fall in separate steps, so each one is seen by its own frame; a click
    // moves the clock on by 2 s.
    void Click(int x, int y) {
        m_input->OnMouseMove(x, y);
        m_input->OnButton(MouseButton::Left, true);
        Step();
        m_input->OnButton(MouseButton::Left, false);
        Step();
    }
    std::string Focused() const {
        // Nothing focused reads as "(none)", so the checks can always compare strings.
        return m_gui->FocusedWidget() ? m_gui->FocusedWidget()->Name() : "(none)";
    }

    std::unique_ptr<WidgetHistory> m_history;
    std::unique_ptr<InputManager> m_input;
    std::unique_ptr<GuiManager> m_gui;
    std::unique_ptr<MainLayout> m_layout;
    double m_now = 50.0;
};

// Each row holds one widget's expected parent, given by name, and its expected flags.
struct LayoutRow {
    const char* name;
    const char* parent;
    const char* kind; // "vert", "hori", "tabs", "status" or "pane" (a placeholder)
    bool resizable;
    bool canTakeFocus;
    bool hidden;
};

// The first cast that matches wins. Any widget that is none of the three classes counts as "pane",
// so this tells containers apart from leaves but not one leaf class from another.
const char* KindOf(Widget& widget) {
    if (dynamic_cast<StatusBar*>(&widget))
        return "status";
    if (auto* split = dynamic_cast<SplitContainer*>(&widget))
        return split->GetAxis() == Axis::Vertical ? "vert" : "hori";
    if (dynamic_cast<ContainerTabbed*>(&widget))
        return "tabs";
    return "pane";
}

TEST_F(MainLayoutTest, TheTreeHasTheNamesClassesOrderAndFlagsOfTheLayout) {
    const std::vector<LayoutRow> rows = {
        {"MainContainer", "GuiManager", "vert", true, false, false},
        {"MenuBar", "MainContainer", "pane", false, false, false},
        {"DocContainerOuter", "MainContainer", "hori", true, false, false},
        {"DocViewManager", "DocContainerOuter", "pane", true, true, false},
        {"DocAndCommandContainer", "DocContainerOuter", "vert", true, false, false},
        {"DocContainerInner", "DocAndCommandContainer", "vert", true, false, false},
        {"FindBar", "DocContainerInner", "pane", false, true, true},
        {"CommandLine", "DocAndCommandContainer", "pane", false, true, true},
        {"OutputWindow", "MainContainer", "tabs", true, false, false},
        {"SearchResultsView", "OutputWindow", "pane", true, true, false},
        {"PythonOutput", "OutputWindow", "pane", true, true, false},
        {"SettingsView", "OutputWindow", "pane", true, true, false},
        {"CommandHistory", "OutputWindow", "pane", true, true, false},
        {"StatusBar", "MainContainer", "status", false, false, false},
    };
    std::vector<std::string> order;
    // The order list records "Parent[index]=name" only where the parent is a Container. The
    // expected list has no entry for MainContainer, so its parent GuiManager is expected not to be
    // one.
    for (const LayoutRow& row : rows) {
        Widget& widget = W(row.name);
        ASSERT_NE(widget.Parent(), nullptr) << row.name;
        EXPECT_EQ(widget.Parent()->Name(), row.parent) << row.name;
        EXPECT_STREQ(KindOf(widget), row.kind) << row.name;
        EXPECT_EQ(widget.IsResizable(), row.resizable) << row.name;
        EXPECT_EQ(widget.CanTakeFocus(), row.canTakeFocus) << row.name;
        EXPECT_EQ(widget.IsHidden(), row.hidden) << row.name;
        if (auto* container = dynamic_cast<Container*>(widget.Parent())) {
            const int index = container->IndexOf(&widget);
            order.push_back(container->Name() + "[" + std::to_string(index) + "]=" + row.name);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{
                         "MainContainer[0]=MenuBar", "MainContainer[1]=DocContainerOuter",
                         "DocContainerOuter[0]=DocViewManager",
                         "DocContainerOuter[1]=DocAndCommandContainer",
                         "DocAndCommandContainer[0]=DocContainerInner",
                         "DocContainerInner[0]=FindBar", "DocAndCommandContainer[1]=CommandLine",
                         "MainContainer[2]=OutputWindow", "OutputWindow[0]=SearchResultsView",
                         "OutputWindow[1]=PythonOutput", "OutputWindow[2]=SettingsView",
                         "OutputWindow[3]=CommandHistory", "MainContainer[3]=StatusBar"}));
    auto& tabs = static_cast<ContainerTabbed&>(W("OutputWindow"));
    std::vector<std::string> labels;
    for (const auto& tab : tabs.Tabs())
        labels.push_back(tab.label);
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Search results", "Python", "Settings", "Commands"}));
    // Start-up leaves the focus on the document manager.
    EXPECT_EQ(Focused(), "DocViewManager");
    // The document container shows the current document's view below the find bar.
    DocViewManager& manager = m_layout->DocManager();
    EXPECT_EQ(&W("DocViewManager"), &manager);
    // A new document's view goes into DocContainerInner at index 1, after the FindBar at index 0,
    // and is also found under the name "CurrentDoc".
    manager.NewDocument();
    auto& inner = static_cast<Container&>(W("DocContainerInner"));
    EXPECT_EQ(inner.IndexOf(manager.CurrentView()), 1);
    EXPECT_EQ(m_gui->GetWidgetByName("CurrentDoc"), manager.CurrentView());
    EXPECT_EQ(W("StatusBar").Height(), 13);
    EXPECT_EQ(W("MenuBar").Height(), PropFont().Height() + 1);
    // A 4 pixel margin on each side: x = 4 and width = 1280 - 2 * 4 = 1272.
    EXPECT_EQ(W("MainContainer").X(), 4);
    EXPECT_EQ(W("MainContainer").Width(), 1272);
}

TEST_F(MainLayoutTest, MoveFocusLeftFromThePythonTabGoesToSearchResultsAndBringsItForward) {
    auto& tabs = static_cast<ContainerTabbed&>(W("OutputWindow"));
    // The focus is put on the Python tab, index 1, which is brought to the front so the geometric
    // move starts from a shown pane.
    m_gui->SetFocus(&W("PythonOutput"));
    tabs.SetForeground(1);
    CommandSender::SendCommand("test", "GuiManager", "MoveFocusLeft");
    EXPECT_EQ(Focused(), "SearchResultsView");
    EXPECT_EQ(tabs.ForegroundIndex(), 0);
    // From the first tab the move leaves the output window, and nothing lies 10 pixels left of
    // the window's edge.
    CommandSender::SendCommand("test", "GuiManager", "MoveFocusLeft");
    EXPECT_EQ(Focused(), "SearchResultsView");
    // Down from the document list is the output window's front tab, up again the document.
    m_layout->DocManager().NewDocument();
    // The new document's view must be laid out before geometric moves can reach it.
    Step();
    m_gui->SetFocus(&W("DocViewManager"));
    CommandSender::SendCommand("test", "GuiManager", "MoveFocusDown");
    // Search results is the front tab here because the first move in this test brought it forward.
    EXPECT_EQ(Focused(), "SearchResultsView");
    CommandSender::SendCommand("test", "GuiManager", "MoveFocusUp");
    EXPECT_EQ(Focused(), "DocView");
    CommandSender::SendCommand("test", "GuiManager", "MoveFocusLeft");
    EXPECT_EQ(Focused(), "DocViewManager");
}

TEST_F(MainLayoutTest, ClickingTheStatusBarFocusesTheOutputWindowsFrontTab) {
    auto& tabs = static_cast<ContainerTabbed&>(W("OutputWindow"));
    // Tab 2 is the Settings tab; the click lands 100 pixels into the status bar, at half its
    // height.
    tabs.SetForeground(2);
    Step(); // lays the tree out
    Widget& status = W("StatusBar");
    Click(status.X() + 100, status.Y() + status.Height() / 2);
    EXPECT_EQ(Focused(), "SettingsView");
}

// With no document open, hiding the output window that holds the focus must leave the focus on
// a widget that is shown: the document manager.
TEST_F(MainLayoutTest, HidingTheOutputWindowWithoutADocumentFocusesTheDocumentManager) {
    m_gui->SetFocus(&W("PythonOutput"));
    // toggleHide answers Nothing. The focus is moved off the hidden window only on the next Step,
    // which is why Focused is checked after it.
    EXPECT_EQ(CommandSender::SendCommand("test", "OutputWindow", "toggleHide"),
              CommandResult::Nothing());
    EXPECT_TRUE(W("OutputWindow").IsHidden());
    Step();
    EXPECT_EQ(Focused(), "DocViewManager");
    // The hidden state is stored in the widget history as 1 under "OutputWindowHidden".
    EXPECT_EQ(m_history->GetInt("OutputWindowHidden", 0), 1);
}

// Every routed command is recorded by the command history; the layout must have one, or each
// command would raise a serious error.
TEST_F(MainLayoutTest, CommandsToWidgetsFindTheCommandHistory) {
    std::vector<std::string> boxes;
    // The message box hook records every text and answers No; the test then expects no box at all,
    // that is, no serious error from routing.
    const MessageBoxFunction previous =
        SetMessageBoxFunction([&boxes](std::string_view, std::string_view text, MessageBoxKind) {
            boxes.emplace_back(text);
            return MessageBoxAnswer::No;
        });
    EXPECT_NE(m_gui->GetCommandHistory(), nullptr);
    // Two different messages give equal results, so routing each one through the history behaves
    // the same way.
    EXPECT_EQ(CommandSender::SendCommand("test", "StatusBar", "ShowMessage", "hello"),
              CommandSender::SendCommand("test", "StatusBar", "ShowMessage", "again"));
    SetMessageBoxFunction(previous);
    // The global flag is reset so it does not carry over into other tests.
    g_ignoreSeriousErrors = false;
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

TEST_F(MainLayoutTest, HiddenWidgetsStayHiddenWhenTheLayoutIsBuiltAgain) {
    CommandSender::SendCommand("test", "OutputWindow", "toggleHide");
    // m_history survives Build, so the rebuilt layout finds the hidden state stored by the toggle;
    // a second toggle and rebuild show the window again.
    Build();
    EXPECT_TRUE(W("OutputWindow").IsHidden());
    CommandSender::SendCommand("test", "OutputWindow", "toggleHide");
    Build();
    EXPECT_FALSE(W("OutputWindow").IsHidden());
}

// The picture of the layout for people to look at (build/gui-main-layout.bmp).
TEST_F(MainLayoutTest, PictureOfTheMainLayout) {
    // Step lays the tree out before it is drawn onto a surface cleared to 0.
    Step();
    GetSurface().Fill(0);
    m_gui->Render();
    std::string error;
    ASSERT_TRUE(WriteSurfaceBitmap(GetSurface(), SCRIVLET_BINARY_DIR "/gui-main-layout.bmp", error))
        << error;
    // Frames lie between the panes; the panes are window background.
    const uint32_t background = ToPixel(m_gui->GetColour(GuiColour::WindowBackground));
    const uint32_t frame = ToPixel(m_gui->GetColour(GuiColour::Frame));
    Widget& docs = W("DocViewManager");
    Widget& output = W("OutputWindow");
    EXPECT_EQ(GetSurface().GetPixel(docs.X() + 20, docs.Y() + 20), background);
    // At x = 640, the middle of the window, 2 pixels above the output window is frame colour,
    // while 20 pixels inside it is background.
    EXPECT_EQ(GetSurface().GetPixel(640, output.Y() - 2), frame);
    EXPECT_EQ(GetSurface().GetPixel(640, output.Y() + 20), background);
}

TEST_F(MainLayoutTest, TheCommandLineAndTheCommandsTabAreTheRealWidgetsAndRecordEveryCommand) {
    auto* commandLine = dynamic_cast<CommandLine*>(&W("CommandLine"));
    auto* history = dynamic_cast<CommandHistory*>(&W("CommandHistory"));
    ASSERT_NE(commandLine, nullptr);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(m_gui->GetCommandHistory(), history);
    const int before = history->Count();
    // Toggling macro recording adds exactly one row to the history and turns recording on.
    CommandSender::SendCommand("test", "CommandHistory", "ToggleMacroRecording");
    EXPECT_EQ(history->Count(), before + 1);
    EXPECT_TRUE(IsMacroRecording());
    // The edit box is found by name while the command line holds the focus.
    ASSERT_TRUE(AskOnCommandLine("Name:", "", "GuiManager", "Nothing"));
    EXPECT_EQ(Focused(), "CommandLine");
    EXPECT_EQ(m_gui->GetWidgetByName("EditBox"), &commandLine->Box());
}

// The picture of the command line asking for a line and the Commands tab with its rows, for people
// to look at (build/command-line.bmp).
TEST_F(MainLayoutTest, PictureOfTheCommandLineAndTheCommandsTab) {
    CommandSender::SendCommand("test", "OutputWindow", "toggleHide");
    // Whatever state the first toggle left, the output window ends up shown.
    if (W("OutputWindow").IsHidden())
        CommandSender::SendCommand("test", "OutputWindow", "toggleHide");
    m_gui->Show("CommandHistory");
    // The commands come from different sender names, giving the Commands tab varied rows to draw.
    CommandSender::SendCommand("Keyboard shortcut", "CommandHistory", "ToggleMacroRecording");
    CommandSender::SendCommand("Script", "StatusBar", "ShowMessage", std::string_view("100% done"));
    CommandSender::SendCommand("MenuItem", "GuiManager", "MoveFocusDown");
    ASSERT_TRUE(AskOnCommandLine("Goto line:", "", "CurrentDoc", "GotoLine"));
    // "1234" is typed one character at a time, as separate insert_text commands.
    for (char c : std::string("1234"))
        CommandSender::SendCommand("KeyboardShortcutManager", "CommandLine", "insert_text",
                                   std::string_view(&c, 1));
    // Ten frames, each followed by SetRect, let the layout settle before the picture is taken.
    for (int i = 0; i < 10; ++i) {
        Step();
        m_gui->SetRect(0, 0, 1280, 800); // the window's layout of each frame
    }
    GetSurface().Fill(0);
    m_gui->Render();
    std::string error;
    ASSERT_TRUE(WriteSurfaceBitmap(GetSurface(), SCRIVLET_BINARY_DIR "/command-line.bmp", error))
        << error;
    Widget& commandLine = W("CommandLine");
    EXPECT_FALSE(commandLine.IsHidden());
    EXPECT_GT(commandLine.Width(), 100);
    EXPECT_GT(commandLine.Y(), W("DocContainerInner").Y());
    Widget& history = W("CommandHistory");
    EXPECT_FALSE(history.IsHidden());
    // Text was drawn on the first row of the Commands tab.
    const uint32_t text = ToPixel(m_gui->GetColour(GuiColour::TextNormal));
    int textPixels = 0;
    // The top 14 x 300 pixel strip of the Commands tab must hold more than 20 pixels in the normal
    // text colour.
    for (int y = history.Y(); y < history.Y() + 14; ++y)
        for (int x = history.X(); x < history.X() + 300; ++x)
            textPixels += GetSurface().GetPixel(x, y) == text;
    EXPECT_GT(textPixels, 20);
}

} // namespace
