#include "gui/GuiManager.h"
#include "core/MessageBox.h"
#include "core/PrefsManager.h"
#include "gui/BlankWidget.h"
#include "gui/GuiTestSupport.h"
#include "gui/MenuOverlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Children in a row or column at fixed places, found children first; enough of a container for
// the manager's lookups, focus moves and advancing.
class Board : public Widget {
public:
    explicit Board(std::string_view name) : Widget(name, nullptr, 0) { SetCanTakeFocus(false); }

    Widget& Add(std::unique_ptr<Widget> child, int x, int y, int width, int height) {
        child->SetParent(this);
        child->SetRect(x, y, width, height);
        m_children.push_back(std::move(child));
        return *m_children.back();
    }
    void SetRect(int x, int y, int width, int height) override {
        Widget::SetRect(x, y, width, height);
        ++laidOut;
    }
    Widget* GetWidgetAt(int x, int y) override {
        for (auto& child : m_children)
            if (Widget* found = child->GetWidgetAt(x, y))
                return found;
        return Widget::GetWidgetAt(x, y);
    }
    Widget* GetWidgetByName(std::string_view name) override {
        for (auto& child : m_children)
            if (Widget* found = child->GetWidgetByName(name))
                return found;
        return Widget::GetWidgetByName(name);
    }
    void Advance() override {
        ++advanced;
        for (auto& child : m_children)
            child->Advance();
    }
    void Render() override {
        for (auto& child : m_children)
            child->Render();
    }

    int advanced = 0;
    int laidOut = 0;

private:
    std::vector<std::unique_ptr<Widget>> m_children;
};

class Pane : public BlankWidget {
public:
    explicit Pane(std::string_view name, bool canTakeFocus = true) : BlankWidget(name, nullptr, 0) {
        SetCanTakeFocus(canTakeFocus);
    }
    void Advance() override { ++advanced; }
    int advanced = 0;
};

// A menu bar whose one drop-down menu covers a fixed rectangle while it is open.
class TestMenuBar : public Pane, public MenuOverlay {
public:
    TestMenuBar() : Pane("MenuBar") {}
    bool MenuContains(int x, int y) const override {
        return open && x >= 10 && x < 110 && y >= 20 && y < 120;
    }
    void CloseMenus() override {
        open = false;
        Gui().SetFocus(focusBefore);
    }
    bool open = false;
    Widget* focusBefore = nullptr;
};

// The layout of these tests, in a 320 x 240 window (root at 4, 4):
//   menu bar      (4, 4, 312, 16)
//   left (4, 24, 100, 150)   right (108, 24, 208, 150)
//   frame: not focusable (4, 178, 312, 40)
//   status (4, 222, 312, 14): not focusable
class GuiManagerTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        m_manager = std::make_unique<GuiManager>();
        m_manager->Install();
        m_root = std::make_unique<Board>("MainContainer");
        menuBar = new TestMenuBar;
        m_root->Add(std::unique_ptr<Widget>(menuBar), 4, 4, 312, 16);
        left = static_cast<Pane*>(&m_root->Add(std::make_unique<Pane>("Left"), 4, 24, 100, 150));
        right =
            static_cast<Pane*>(&m_root->Add(std::make_unique<Pane>("Right"), 108, 24, 208, 150));
        frame = static_cast<Pane*>(
            &m_root->Add(std::make_unique<Pane>("Frame", false), 4, 178, 312, 40));
        status = static_cast<Pane*>(
            &m_root->Add(std::make_unique<Pane>("Status", false), 4, 222, 312, 14));
        m_manager->SetRoot(m_root.get());
        m_manager->SetMenuBar(menuBar, menuBar);
        m_manager->SetFallbackFocus(left);
        m_manager->SetCurrentDocViewSource([this] { return currentDoc; });
        m_manager->SetQuitHook([this] { ++quitHooks; });
        m_manager->SetFocus(left);
    }
    void TearDown() override {
        m_manager.reset();
        m_root.reset();
        GuiTest::TearDown();
    }
    GuiManager& Manager() { return *m_manager; }
    // One frame: publish the input, then the manager's Advance.
    void Step() {
        m_input->Advance();
        m_manager->Advance();
    }
    // Clicks a second apart, so that none counts as the second half of a double click.
    void ClickAt(int x, int y, MouseButton button = MouseButton::Left) {
        Wait(1.0);
        MoveMouse(x, y);
        m_input->OnButton(button, true);
        Step();
        m_input->OnButton(button, false);
        Step();
    }
    void Send(const char* command) {
        EXPECT_TRUE(Manager().ReceiveCommand("test", command, std::nullopt).IsNull()) << command;
    }

    std::unique_ptr<GuiManager> m_manager;
    std::unique_ptr<Board> m_root;
    TestMenuBar* menuBar = nullptr;
    Pane* left = nullptr;
    Pane* right = nullptr;
    Pane* frame = nullptr;
    Pane* status = nullptr;
    Widget* currentDoc = nullptr;
    int quitHooks = 0;
};

struct FocusMoveCase {
    const char* from;
    const char* command;
    const char* to; // unchanged when the neighbour cannot take the focus
};

TEST_F(GuiManagerTest, FocusMovesFindTheNeighbourTenPixelsBeyondAnEdge) {
    const std::vector<FocusMoveCase> cases = {
        {"Left", "MoveFocusRight", "Right"},  {"Right", "MoveFocusLeft", "Left"},
        {"Left", "MoveFocusUp", "MenuBar"},   {"MenuBar", "MoveFocusDown", "Right"},
        {"Left", "MoveFocusLeft", "Left"},    // nothing there
        {"Left", "MoveFocusDown", "Left"},    // the frame cannot take the focus
        {"Right", "movefocusright", "Right"}, // commands in any case; nothing there
    };
    for (const FocusMoveCase& c : cases) {
        Manager().SetFocus(Manager().FindWidget(c.from));
        Send(c.command);
        ASSERT_NE(Manager().FocusedWidget(), nullptr);
        EXPECT_EQ(Manager().FocusedWidget()->Name(), c.to) << c.from << " " << c.command;
    }
}

TEST_F(GuiManagerTest, SetFocusShowsTheWidgetAndItsAncestorsWithoutTouchingTheHistory) {
    right->Hide();
    m_root->SetHiddenState(HiddenState::Hidden);
    Manager().SetFocus(right);
    EXPECT_EQ(right->GetHiddenState(), HiddenState::Visible);
    EXPECT_EQ(m_root->GetHiddenState(), HiddenState::Visible);
    EXPECT_EQ(m_history->GetInt("RightHidden", -1), 1);
}

// Hiding the widget that has the focus (the output window, with no document open) must not leave
// the focus on nothing: the next key would be read by a missing widget.
TEST_F(GuiManagerTest, FocusOnNothingFallsBackToTheDocumentManager) {
    Manager().SetFocus(right);
    Manager().SetFocus(Manager().CurrentDocView()); // no document view
    EXPECT_EQ(Manager().FocusedWidget(), left);
}

TEST_F(GuiManagerTest, CurrentDocInAnyCaseIsTheCurrentDocumentView) {
    EXPECT_EQ(Manager().GetWidgetByName("CurrentDoc"), nullptr);
    currentDoc = right;
    for (const char* name : {"CurrentDoc", "currentdoc", "CURRENTDOC", "cUrReNtDoC"})
        EXPECT_EQ(Manager().GetWidgetByName(name), right) << name;
    EXPECT_EQ(CommandSender::SendCommand("test", "currentDOC", "toggleHide"),
              CommandResult::Nothing());
    EXPECT_TRUE(right->IsHidden());
}

TEST_F(GuiManagerTest, LookupsSearchTheFocusedSubtreeFirstThenTheRoot) {
    Board dialog("Dialog");
    Pane& inDialog = static_cast<Pane&>(dialog.Add(std::make_unique<Pane>("Right"), 0, 0, 5, 5));
    EXPECT_EQ(Manager().GetWidgetByName("right"), right);
    Manager().OpenModal(&dialog);
    EXPECT_EQ(Manager().GetWidgetByName("right"), &inDialog);
    EXPECT_EQ(Manager().GetWidgetByName("Left"), left);
    EXPECT_EQ(Manager().GetWidgetByName("GuiManager"), nullptr); // found as a receiver instead
    Manager().CloseModal();
    EXPECT_EQ(Manager().GetWidgetByName("right"), right);
}

TEST_F(GuiManagerTest, ClickFocusesTheWidgetUnderTheMouseWhenItCanTakeTheFocus) {
    struct ClickCase {
        int x, y;
        MouseButton button;
        const char* focused;
    };
    const std::vector<ClickCase> cases = {
        {150, 100, MouseButton::Left, "Right"},  {50, 100, MouseButton::Right, "Left"},
        {50, 200, MouseButton::Left, "Left"},    // the frame cannot take the focus
        {50, 230, MouseButton::Left, "Left"},    // nor can the status bar
        {150, 100, MouseButton::Middle, "Left"}, // only the left and right buttons focus
    };
    for (const ClickCase& c : cases) {
        ClickAt(c.x, c.y, c.button);
        EXPECT_EQ(Manager().FocusedWidget()->Name(), c.focused) << c.x << "," << c.y;
    }
}

TEST_F(GuiManagerTest, ClickInsideAnOpenDropDownMenuDoesNotMoveTheFocus) {
    menuBar->open = true;
    Manager().SetFocus(menuBar);
    ClickAt(50, 100); // over "Left", but inside the menu
    EXPECT_EQ(Manager().FocusedWidget(), menuBar);
    ClickAt(150, 100); // outside the menu
    EXPECT_EQ(Manager().FocusedWidget(), right);
}

TEST_F(GuiManagerTest, OnlyTheMenuBarIsAdvancedWhileItHasTheFocusOnlyTheDialogWhileOneIsOpen) {
    Step();
    EXPECT_EQ(m_root->advanced, 1);
    Manager().SetFocus(menuBar);
    Step();
    EXPECT_EQ(m_root->advanced, 1);
    EXPECT_EQ(menuBar->advanced, 2);
    Pane dialog("Dialog");
    Manager().OpenModal(&dialog);
    EXPECT_EQ(Manager().FocusedWidget(), &dialog);
    Step();
    EXPECT_EQ(dialog.advanced, 1);
    EXPECT_EQ(menuBar->advanced, 2);
    EXPECT_EQ(m_root->advanced, 1);
    Manager().CloseModal();
    EXPECT_EQ(Manager().FocusedWidget(), menuBar);
    EXPECT_EQ(Manager().OpenDialog(), nullptr);
}

TEST_F(GuiManagerTest, TheOverlayIsFoundByNameAndAdvancedOnlyWhileShown) {
    Pane overlay("ProfileWindow", false);
    overlay.SetHiddenState(HiddenState::Hidden);
    Manager().SetOverlay(&overlay);
    EXPECT_EQ(Manager().GetWidgetByName("profilewindow"), &overlay);
    struct Frame {
        HiddenState state;
        int advanced;
    };
    const Frame frames[] = {
        {HiddenState::Hidden, 0}, {HiddenState::Visible, 1}, {HiddenState::Hidden, 1}};
    for (const Frame& frame : frames) {
        overlay.SetHiddenState(frame.state);
        Step();
        EXPECT_EQ(overlay.advanced, frame.advanced);
    }
    Manager().SetOverlay(nullptr);
}

TEST_F(GuiManagerTest, ShortcutsAreDispatchedOnlyWithoutADialog) {
    int dispatched = 0;
    Manager().SetShortcutDispatch([&dispatched] { ++dispatched; });
    Step();
    Pane dialog("Dialog");
    Manager().OpenModal(&dialog);
    Step();
    Manager().CloseModal();
    Step();
    EXPECT_EQ(dispatched, 2);
}

// A close request becomes quit in the next Advance, which records the open files.
TEST_F(GuiManagerTest, ExitBecomesQuitAtTheNextAdvance) {
    Send("Exit");
    EXPECT_FALSE(Manager().IsQuitting());
    Step();
    EXPECT_TRUE(Manager().IsQuitting());
    EXPECT_EQ(quitHooks, 1);
    EXPECT_EQ(m_root->advanced, 1); // the document manager's exit check runs in this frame
    Manager().SetQuit(false);       // ... and may cancel
    Step();
    EXPECT_FALSE(Manager().IsQuitting());
    EXPECT_EQ(quitHooks, 1);
}

// With a menu open only the menu bar is advanced, so the exit check would never run: the menus
// close first, and the tree is advanced in the frame that quits.
TEST_F(GuiManagerTest, CloseRequestWithAMenuOpenClosesTheMenusBeforeQuitting) {
    menuBar->open = true;
    menuBar->focusBefore = right;
    Manager().SetFocus(menuBar);
    Manager().RequestClose();
    Step();
    EXPECT_FALSE(menuBar->open);
    EXPECT_EQ(Manager().FocusedWidget(), right);
    EXPECT_TRUE(Manager().IsQuitting());
    EXPECT_EQ(m_root->advanced, 1);
    EXPECT_EQ(menuBar->advanced, 1); // as part of the tree
}

TEST_F(GuiManagerTest, CloseRequestWaitsWhileAModalDialogIsOpen) {
    Pane dialog("Dialog");
    Manager().OpenModal(&dialog);
    Manager().RequestClose();
    for (int frame = 0; frame < 3; ++frame) {
        Step();
        EXPECT_FALSE(Manager().IsQuitting()) << frame;
        EXPECT_TRUE(Manager().IsCloseRequested()) << frame;
    }
    EXPECT_EQ(quitHooks, 0);
    Manager().CloseModal();
    Step();
    EXPECT_TRUE(Manager().IsQuitting());
    EXPECT_EQ(m_root->advanced, 1);
    EXPECT_EQ(quitHooks, 1);
}

TEST_F(GuiManagerTest, SetRectLaysOutTheRootInsideAMarginAndRemembersWindowChanges) {
    // Where start-up placed the window is not written back: only a later move or resize is.
    Manager().SetRect(10, 20, 600, 400);
    EXPECT_EQ(m_history->GetInt("MainWindowWidth", -1), -1);
    Manager().SetRect(30, 40, 640, 480);
    EXPECT_EQ(m_root->X(), 4);
    EXPECT_EQ(m_root->Y(), 4);
    EXPECT_EQ(m_root->Width(), 632);
    EXPECT_EQ(m_root->Height(), 472);
    const std::vector<std::pair<const char*, int>> stored = {{"MainWindowWidth", 640},
                                                             {"MainWindowHeight", 480},
                                                             {"MainWindowLeft", 30},
                                                             {"MainWindowTop", 40}};
    for (const auto& [key, value] : stored)
        EXPECT_EQ(m_history->GetInt(key, -1), value) << key;
    m_history->SetInt("MainWindowWidth", 1);
    Manager().SetRect(30, 40, 640, 480); // unchanged: not written again, but laid out again
    EXPECT_EQ(m_history->GetInt("MainWindowWidth", -1), 1);
    EXPECT_EQ(m_root->laidOut, 3);
}

TEST_F(GuiManagerTest, CursorRequestsAreIgnoredWhileLockedAndResetEachFrame) {
    Manager().RequestCursor(PointerShape::IBeam);
    EXPECT_EQ(Manager().RequestedCursor(), PointerShape::IBeam);
    Step();
    EXPECT_EQ(Manager().RequestedCursor(), PointerShape::Arrow);
    Manager().RequestCursor(PointerShape::ResizeHorizontal);
    Manager().LockCursor(left);
    Manager().RequestCursor(PointerShape::IBeam);
    Step();
    EXPECT_EQ(Manager().RequestedCursor(), PointerShape::ResizeHorizontal);
    PressLeft();
    Step();
    ReleaseLeft();
    Step(); // the released button frees the lock
    EXPECT_FALSE(Manager().IsCursorLocked());
    EXPECT_EQ(Manager().RequestedCursor(), PointerShape::Arrow);
}

TEST_F(GuiManagerTest, RenderDrawsTheFocusMarkerAroundTheFocusedWidget) {
    Manager().SetRect(0, 0, 320, 240);
    Manager().SetFocus(right);
    GetSurface().Fill(0);
    Manager().Render();
    // Outer ring in frame shade 3, inner ring in the focus box colour.
    EXPECT_EQ(Pixel(right->X() - 2, right->Y() + 10), ColourPixel(GuiColour::FrameShade3));
    EXPECT_EQ(Pixel(right->X() - 1, right->Y() + 10), ColourPixel(GuiColour::FocusBox));
    EXPECT_EQ(Pixel(right->X() + right->Width(), right->Y() + 10),
              ColourPixel(GuiColour::FocusBox));
    // The window's top and left edges in frame shade 1.
    EXPECT_EQ(Pixel(200, 0), ColourPixel(GuiColour::FrameShade1));
    EXPECT_EQ(Pixel(0, 200), ColourPixel(GuiColour::FrameShade1));
    // No marker while another program has the focus.
    m_input->OnFocusLost();
    m_input->Advance();
    GetSurface().Fill(0);
    Manager().Render();
    EXPECT_EQ(Pixel(right->X() - 1, right->Y() + 10), 0u);
}

TEST_F(GuiManagerTest, ColoursComeFromTheSettings) {
    PrefsManager prefs;
    prefs.SetValue("GuiFocusBoxColour", "1,2,3");
    Manager().ComputeColours(&prefs);
    EXPECT_EQ(Gui().GetColour(GuiColour::FocusBox), Colour(1, 2, 3, 255));
}

TEST(GuiManagerAboutTest, TheBoxIsShownBesideTheCallerWithTheProductAndBuildDate) {
    std::mutex lock;
    std::vector<std::string> shown;
    const MessageBoxFunction previous = SetMessageBoxFunction(
        [&](std::string_view title, std::string_view text, MessageBoxKind kind) {
            std::lock_guard guard(lock);
            shown.push_back(std::string(title) + "|" + std::string(text) + "|" +
                            std::to_string(static_cast<int>(kind)));
            return MessageBoxAnswer::Ok;
        });
    GuiManager manager;
    EXPECT_TRUE(manager.ReceiveCommand("test", "About", std::nullopt).IsNull());
    GuiManager::WaitForAboutBoxes();
    SetMessageBoxFunction(previous);
    std::lock_guard guard(lock);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::string("About Scrivlet|Scrivlet\n\n(Beta Version)\n") + __DATE__ +
                            "\n|" + std::to_string(static_cast<int>(MessageBoxKind::Ok)));
}

} // namespace
