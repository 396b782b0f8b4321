#pragma once

// A stage for the command line, edit box and command history tests: the headless GUI stage of the
// widget tests, a real status bar, a clipboard held in memory, the command router with a small
// widget tree, and receivers that write down what they are sent.

#include "core/Charset.h"
#include "core/CommandSender.h"
#include "core/StringHelpers.h"
#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "document/DocumentServices.h"
#include "gui/ContainerVert.h"
#include "gui/GuiTestSupport.h"
#include "gui/StatusBar.h"
#include "views/CommandLine.h"

#include <optional>
#include <string>
#include <vector>

namespace scrivlet_test {

// What the application gives the document commands, with the clipboard held in memory: messages
// to the status bar, the prompt on the command line, the focus to the current document.
class MemoryClipboardServices : public DocumentServices {
public:
    void ShowMessage(std::string_view text) override {
        if (g_app.statusBar)
            g_app.statusBar->ShowMessage(text);
    }
    void ShowError(std::string_view text) override {
        if (g_app.statusBar)
            g_app.statusBar->ShowError(text);
    }
    void TakeInput(std::string_view prompt, std::string_view initialText,
                   std::string_view replyObject, std::string_view replyCommand) override {
        AskOnCommandLine(prompt, initialText, replyObject, replyCommand);
    }
    void FocusCurrentView() override { Gui().SetFocus(Gui().CurrentDocView()); }
    // The clipboard's text in UTF-8, as the desktop's clipboard holds it; 8-bit text goes in and
    // out through the character table.
    std::optional<std::string> clipboard;
    std::optional<std::string> GetClipboardUtf8() override { return clipboard; }
    bool PutClipboardUtf8(std::string_view text) override {
        clipboard = std::string(text);
        return true;
    }
    std::optional<std::string> GetClipboardText() override {
        if (!clipboard)
            return std::nullopt;
        return Utf8ToBytes(*clipboard);
    }
    bool PutClipboardText(std::string_view text) override {
        clipboard = BytesToUtf8(text);
        return true;
    }
};

// A named widget that keeps every command it gets as "command|arguments" (arguments "-" when
// there are none) and answers "nothing".
class RecordingWidget : public Widget {
public:
    explicit RecordingWidget(std::string_view name, Widget* parent = nullptr)
        : Widget(name, parent, 100) {}
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override {
        received.push_back(std::string(sender) + "|" + std::string(command) + "|" +
                           (arguments ? std::string(*arguments) : std::string("-")));
        return CommandResult::Nothing();
    }
    void Render() override {}
    std::vector<std::string> received;
};

// Fills a document with text ('\n' between lines) through its commands and puts the caret at the
// top; the edits are then forgotten by the undo history's first group boundary.
inline void FillDocument(Widget& view, std::string_view text) {
    view.ReceiveCommand("Test", "Insert", text);
    view.ReceiveCommand("Test", "CursorTop", std::nullopt);
}

// A document in the tree, answering the document command set as a view does.
class TestDocView : public Widget {
public:
    explicit TestDocView(std::string_view name, Widget* parent = nullptr)
        : Widget(name, parent, 300) {}
    CommandResult ReceiveCommand(std::string_view sender, std::string_view command,
                                 CommandArgs arguments) override {
        // Typed characters go in as the view types them: one insertion at the caret.
        if (EqualsNoCase(command, "insert_text"))
            command = "Insert";
        CommandResult result = commands.ReceiveCommand(sender, command, arguments);
        return result ? result : Widget::ReceiveCommand(sender, command, arguments);
    }
    void Render() override {}
    std::string Text() const {
        std::string text;
        for (int y = 0; y < document.LineCount(); ++y)
            text += std::string(document.GetLine(y)) + (y + 1 < document.LineCount() ? "\n" : "");
        return text;
    }
    Document document;
    DocumentCommands commands{document};
};

// Resolves names through the GUI services' tree (the test's root) and a list of extra widgets,
// "CurrentDoc" through the services' current document view, and records through the history
// when one is set.
class TestDirectory : public WidgetDirectory, private CommandRecorder {
public:
    CommandReceiver* GetWidgetByName(std::string_view name) override {
        if (EqualsNoCase(name, "CurrentDoc"))
            return Gui().CurrentDocView();
        if (Widget* found = Gui().FindWidget(name))
            return found;
        for (Widget* widget : extra)
            if (Widget* found = widget->GetWidgetByName(name))
                return found;
        return nullptr;
    }
    // Without a history set, commands are routed unrecorded.
    CommandRecorder* GetCommandHistory() override { return recorder ? recorder : this; }
    std::vector<Widget*> extra;
    CommandRecorder* recorder = nullptr;

private:
    void Record(std::string_view, std::string_view, std::string_view, CommandArgs) override {}
};

// The GUI stage plus router, status bar and clipboard.
class CommandTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        CommandSender::ResetForTests();
        CommandSender::SetWidgetDirectory(&directory);
        m_previousServices = SetDocumentServices(&services);
        g_app.statusBar = &statusBar;
    }
    void TearDown() override {
        g_app.statusBar = nullptr;
        SetDocumentServices(m_previousServices);
        CommandSender::ResetForTests();
        GuiTest::TearDown();
    }

    // The error the status bar shows, or "" when it shows none.
    std::string Error() const { return statusBar.IsError() ? statusBar.Message() : std::string(); }

    TestDirectory directory;
    MemoryClipboardServices services;
    StatusBar statusBar{nullptr, 300};

private:
    DocumentServices* m_previousServices = nullptr;
};

} // namespace scrivlet_test
