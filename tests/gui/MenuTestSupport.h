#pragma once

#include "core/CommandSender.h"
#include "core/StringHelpers.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/MenuBar.h"
#include "gui/ShortcutTarget.h"
#include "tests/core/RecordedBoxes.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/TestWidgets.h"

#include <memory>
#include <string>
#include <vector>

namespace scrivlet_test {

// A receiver that records the commands it is sent ("sender|command|arguments", "-" for none).
class CommandLog : public CommandReceiver {
public:
    explicit CommandLog(std::string_view name) : CommandReceiver(name) {}
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override {
        received.push_back(std::string(sender) + "|" + std::string(command) + "|" +
                           (arguments ? std::string(*arguments) : std::string("-")));
        return CommandResult::Nothing();
    }
    std::vector<std::string> received;
};

// The keyboard dispatch's view of the stage: the focused widget of the default services, which
// either is the widget of the name or (the bar) holds the menus.
class StageTarget : public ShortcutTarget {
public:
    std::optional<std::string> FocusedWidgetName() override {
        if (Widget* focused = Gui().FocusedWidget())
            return focused->Name();
        return std::nullopt;
    }
    bool FocusIsOrContains(std::string_view name) override {
        const Widget* focused = Gui().FocusedWidget();
        return focused && EqualsNoCase(focused->Name(), name);
    }
};

// A menu bar over a document pane, with the keys and the commands of the editor's frame: each
// Step publishes the injected input, dispatches the shortcuts and advances the bar alone while it
// has the focus, else the bar and the pane (as the GUI manager does).
class MenuStage : public GuiTest {
protected:
    // Three menus; "Tools" has only separators and "Empty" is named without items.
    static constexpr const char* kMenus =
        "menu=File label=Open key=0 object=Log command=Open\n"
        "menu=File label=separator\n"
        "menu=File label=Save key=0 object=Log command=Save\n"
        "menu=File label=\"Save As\" key=5 object=Log command=SaveAs\n"
        "menu=File label=Exit key=1 object=Log command=Exit\n"
        "menu=Edit label=Undo key=0 object=Log command=Undo\n"
        "menu=Edit label=Redo key=0 object=Log command=Redo\n"
        "menu=Tools label=separator\n"
        "menu=Empty\n";

    void SetUp() override {
        GuiTest::SetUp();
        m_boxes = std::make_unique<RecordedBoxes>();
        m_bar = std::make_unique<MenuBar>(nullptr, &m_keys);
        m_gui.SetRoot(m_bar.get());
        CommandSender::RegisterReceiver(&m_log);
        CommandSender::RegisterReceiver(m_bar.get());
        CommandSender::RegisterReceiver(&m_doc);
        m_bar->LoadText(kMenus, "menus.txt");
        m_bar->SetRect(4, 4, 312, m_bar->Height());
        m_doc.SetRect(4, 40, 312, 190);
        m_gui.SetFocus(&m_doc);
        MoveMouse(200, 200);
        Step();
    }

    void TearDown() override {
        CommandSender::ResetForTests();
        m_bar.reset();
        m_boxes.reset();
        GuiTest::TearDown();
    }

    void Step() {
        Frame();
        m_keys.Dispatch(*m_input, m_target);
        if (m_gui.FocusedWidget() == m_bar.get()) {
            m_bar->Advance();
        } else {
            m_bar->Advance();
            m_doc.Advance();
        }
    }

    // One frame each: the key goes down (typing its character, if any), then comes up.
    void Press(int key, char typed = 0) {
        m_input->OnKeyDown(key, key == kKeyAlt || g_keyHeld[kKeyAlt] != 0);
        if (typed)
            m_input->OnCharacter(static_cast<unsigned char>(typed));
        Step();
    }
    void Release(int key) {
        m_input->OnKeyUp(key, key == kKeyAlt || g_keyHeld[kKeyAlt] != 0);
        Step();
    }
    void Tap(int key, char typed = 0) {
        Press(key, typed);
        Release(key);
    }
    void Type(char c) {
        m_input->OnCharacter(static_cast<unsigned char>(c));
        Step();
    }
    // Presses are half a second apart, so none is taken for the second press of a double click.
    void Button(MouseButton button, bool down, int x, int y) {
        if (down)
            Wait(0.5);
        MoveMouse(x, y);
        m_input->OnButton(button, down);
        Step();
    }
    void Click(int x, int y) {
        Button(MouseButton::Left, true, x, y);
        Button(MouseButton::Left, false, x, y);
    }
    void Hover(int x, int y) {
        MoveMouse(x, y);
        Step();
    }

    std::string OpenTitle() const {
        return m_bar->OpenMenu() ? m_bar->OpenMenu()->Name() : std::string("-");
    }
    std::string Focused() const {
        return m_gui.FocusedWidget() ? m_gui.FocusedWidget()->Name() : std::string("-");
    }
    // The middle of the title of the named menu, on the bar.
    int TitleX(std::string_view name) const {
        const Menu* menu = m_bar->FindMenu(name);
        return (menu->TitleLeft() + menu->TitleRight()) / 2;
    }
    int TitleY() const { return m_bar->Y() + m_bar->Height() / 2; }
    // The middle of an item's band in the menu.
    static int ItemY(const Menu& menu, int index) {
        const int f = g_app.propFont->Height();
        return menu.Y() + menu.Items()[static_cast<size_t>(index)].offset + 7 + (f + 4) / 2;
    }

    KeyboardShortcutManager m_keys;
    std::unique_ptr<MenuBar> m_bar;
    RecordingOwner m_doc{"Doc"};
    CommandLog m_log{"Log"};
    StageTarget m_target;
    std::unique_ptr<RecordedBoxes> m_boxes;
};

} // namespace scrivlet_test
