#pragma once

#include "core/Application.h"
#include "core/MessageBox.h"
#include "core/PrefsManager.h"
#include "document/Document.h"
#include "document/DocumentServices.h"
#include "gui/ContainerVert.h"
#include "gui/GuiManager.h"
#include "gui/GuiTestSupport.h"
#include "support/TempFolder.h"
#include "views/DocView.h"
#include "views/DocViewManager.h"
#include "views/RecentFiles.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace viewtest {

// What the manager told the user and put on the clipboard.
class RecordingServices : public DocumentServices {
public:
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    void ShowError(std::string_view text) override { errors.emplace_back(text); }
    bool PutClipboardText(std::string_view text) override {
        clipboard = text;
        clipboardIsUtf8 = false;
        return true;
    }
    bool PutClipboardUtf8(std::string_view text) override {
        clipboard = text;
        clipboardIsUtf8 = true;
        return true;
    }
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::string clipboard;
    // Whether the last copy went as UTF-8 (else as 8-bit text, through the table).
    bool clipboardIsUtf8 = false;
};

// A dialog answer the test runner gives, and the requests it saw.
struct DialogScript {
    FileDialogResult next;
    std::vector<FileDialogRequest> requests;
};

inline DialogScript& Dialogs() {
    static DialogScript script;
    return script;
}

// Holds the scripted dialogs' answers back until released, so that a test can look at the editor
// while a dialog is still up: the dialogs run on threads of their own, and an answer taken in a
// frame the test steps through would otherwise race with what it checks.
class DialogGate {
public:
    void Hold() {
        std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void Release() {
        {
            std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_released.notify_all();
    }
    void Pass() {
        std::unique_lock lock(m_mutex);
        m_released.wait(lock, [this] { return !m_held; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = false;
};

inline DialogGate& Gate() {
    static DialogGate gate;
    return gate;
}

inline FileDialogResult ScriptedDialog(const FileDialogRequest& request) {
    Dialogs().requests.push_back(request);
    Gate().Pass();
    return Dialogs().next;
}

// A document manager on a headless stage: its list at (0, 0, 200, 300), the document container
// beside it, the settings store, a GUI manager for the exit check (not installed: the default GUI
// services answer the widgets), message boxes answered from a script and recorded, a home folder
// of its own and scripted file dialogs.
class DocManagerTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        if (!MainFont().IsValid()) {
            ASSERT_TRUE(MainFont().Create("Courier", 10, true));
        }
        g_mainFont = &MainFont();
        g_app.propFont = &PropFont();
        m_prefs = std::make_unique<PrefsManager>();
        g_app.prefsManager = m_prefs.get();
        g_app.guiManager = &m_guiManager;
        m_savedHome = g_homeDir;
        g_homeDir = m_home.Path();
        m_previousServices = SetDocumentServices(&m_services);
        m_previousBox = SetMessageBoxFunction([this](std::string_view, std::string_view text,
                                                     MessageBoxKind kind) {
            m_questions.emplace_back(text);
            if (m_answers.empty())
                return kind == MessageBoxKind::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::Cancel;
            const MessageBoxAnswer answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
        Dialogs() = {};
        FileDialogs::SetRunnerForTests(&ScriptedDialog);
        GetRecentFiles().Clear();
        g_frameTime = 0.02;
        m_container = std::make_unique<ContainerVert>("DocContainerInner", nullptr, 400);
        m_container->SetRect(210, 0, 400, 300);
        m_manager = std::make_unique<DocViewManager>(nullptr, m_container.get());
        m_manager->SetRect(0, 0, 200, 300);
    }

    void TearDown() override {
        Gate().Release();
        m_manager->Dialogs().WaitUntilAllAnswered();
        m_manager.reset();
        m_container.reset();
        FileDialogs::SetRunnerForTests(nullptr);
        SetMessageBoxFunction(m_previousBox);
        SetDocumentServices(m_previousServices);
        g_homeDir = m_savedHome;
        g_app.guiManager = nullptr;
        g_app.prefsManager = nullptr;
        g_app.propFont = nullptr;
        g_mainFont = nullptr;
        g_frameTime = 0.0;
        g_keyHeld.fill(0);
        GetRecentFiles().Clear();
        GuiTest::TearDown();
    }

    DocViewManager& Manager() { return *m_manager; }
    CommandResult Send(std::string_view command, CommandArgs arguments = std::nullopt) {
        return m_manager->ReceiveCommand("test", command, arguments);
    }
    void AnswerWith(std::initializer_list<MessageBoxAnswer> answers) {
        m_answers.insert(m_answers.end(), answers.begin(), answers.end());
    }
    // The full paths of the open documents, in list order.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (int i = 0; i < m_manager->DocumentCount(); ++i)
            paths.push_back(m_manager->DocumentAt(i).GetPath());
        return paths;
    }
    std::string CurrentPath() const {
        const DocView* view = m_manager->CurrentView();
        return view ? view->GetDocument().GetPath() : std::string();
    }
    // Types a character into a document, which makes it modified.
    void Edit(int index, char c = 'x') { m_manager->DocumentAt(index).Insert(0, 0, c); }
    // One frame: published input, then the manager's Advance.
    void Step() {
        Frame();
        m_manager->Advance();
    }
    // The frames of a close request: the GUI manager turns it into quit and the manager's exit
    // check answers; a check that shows another document first asks again in the next frame.
    bool RequestExit() {
        m_guiManager.RequestClose();
        for (int frame = 0; frame < 20 && m_guiManager.IsCloseRequested(); ++frame) {
            m_guiManager.Advance();
            Step();
            if (m_guiManager.IsQuitting())
                return true;
        }
        return false;
    }
    void FinishDialogs() {
        Gate().Release();
        m_manager->Dialogs().WaitUntilAllAnswered();
        m_manager->TakeDialogAnswers();
    }

    TempFolder m_home;
    TempFolder m_files;
    RecordingServices m_services;
    GuiManager m_guiManager;
    std::unique_ptr<PrefsManager> m_prefs;
    std::unique_ptr<ContainerVert> m_container;
    std::unique_ptr<DocViewManager> m_manager;
    std::deque<MessageBoxAnswer> m_answers;
    std::vector<std::string> m_questions;

private:
    std::string m_savedHome;
    DocumentServices* m_previousServices = nullptr;
    MessageBoxFunction m_previousBox;
};

} // namespace viewtest
