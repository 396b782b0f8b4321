// Without zenity or kdialog on PATH, open and save ask for the file name on the command line: the
// typed name is opened or saved as a dialog's answer would be, a relative name is taken in the
// folder the question started in, and Escape gives up without opening or saving anything.
#include "DocManagerTestSupport.h"

#include "core/CommandSender.h"
#include "views/CommandLine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace viewtest {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DocViewManagerCommandLine : public DocManagerTest {
protected:
    void SetUp() override {
        DocManagerTest::SetUp();
        // No dialog program can be found, and none is scripted.
        FileDialogs::SetRunnerForTests(nullptr);
        const char* path = std::getenv("PATH");
        m_savedPath = path ? path : "";
        setenv("PATH", m_emptyFolder.Path().c_str(), 1);
        m_root.AddChild(m_commandLine.get());
        m_root.SetRect(0, 0, 320, 240);
        m_gui.SetRoot(&m_root);
        CommandSender::ResetForTests();
        CommandSender::RegisterReceiver(m_commandLine.get());
        CommandSender::RegisterReceiver(&Manager());
    }
    void TearDown() override {
        CommandSender::ResetForTests();
        m_gui.SetRoot(nullptr);
        setenv("PATH", m_savedPath.c_str(), 1);
        DocManagerTest::TearDown();
    }

    CommandLine& Line() { return *m_commandLine; }
    // Replaces the proposed text with the typed one and presses Enter (an empty text: only Enter);
    // "\x1b" alone gives up as the Escape key does.
    void Answer(std::string_view typed) {
        if (typed == "\x1b") {
            CommandSender::SendCommand("Keyboard shortcut", "CommandLine", "Close");
            return;
        }
        Line().ReceiveCommand("test", "selectAll", std::nullopt);
        Line().ReceiveCommand("test", "delete", std::nullopt);
        for (const char c : typed)
            Line().ReceiveCommand("test", "insert_text", std::string_view(&c, 1));
        Line().ReceiveCommand("test", "insert_text", std::string_view("\r"));
    }

    TempFolder m_emptyFolder;
    std::string m_savedPath;
    ContainerVert m_root{"Root", nullptr, 320};
    std::unique_ptr<CommandLine> m_commandLine = std::make_unique<CommandLine>(&m_root);
};

TEST_F(DocViewManagerCommandLine, OpenAsksForTheNameInTheCurrentDocumentsFolder) {
    struct Case {
        const char* what;
        bool absolute;        // the typed name is preceded by the files folder and "/"
        std::string typed;    // "\x1b" presses Escape
        std::string wantOpen; // relative to the files folder; empty when nothing opens
    };
    const Case cases[] = {
        {"a name alone is taken in the folder", false, "b.txt", "b.txt"},
        {"a relative path with a folder", false, "sub/../sub/c.txt", "sub/c.txt"},
        {"an absolute path", true, "sub/c.txt", "sub/c.txt"},
        {"a name with % and \\ is the user's bytes", false, "100% \\n.txt", "100% \\n.txt"},
        {"an empty answer opens nothing", false, "", ""},
        {"Escape opens nothing", false, "\x1b", ""},
    };
    m_files.Write("a.txt", "a");
    m_files.Write("b.txt", "b");
    std::filesystem::create_directory(m_files / "sub");
    m_files.Write("sub/c.txt", "c");
    m_files.Write("100% \\n.txt", "odd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Manager().OpenAndMakeCurrent(m_files / "a.txt");
        Send("OpenDialog");
        ASSERT_TRUE(Line().IsWaiting());
        EXPECT_EQ(Line().Prompt(), "Open file:");
        EXPECT_EQ(Line().Box().Text(), m_files.Path() + "/");
        EXPECT_EQ(Line().ReplyObject(), "DocViewManager");
        Answer(c.absolute ? m_files / c.typed : c.typed);
        EXPECT_FALSE(Line().IsWaiting());
        std::vector<std::string> want = {m_files / "a.txt"};
        if (!c.wantOpen.empty())
            want.push_back(m_files / c.wantOpen);
        std::sort(want.begin(), want.end());
        std::vector<std::string> got = Paths();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
        if (!c.wantOpen.empty()) {
            EXPECT_EQ(CurrentPath(), m_files / c.wantOpen);
        }
        while (Manager().DocumentCount() > 0)
            Manager().Close(0, false);
    }
}

TEST_F(DocViewManagerCommandLine, SaveAsAndSaveACopyWriteWhereTheTypedNameSays) {
    struct Case {
        const char* command;
        std::string typed;
        bool saved;
        bool documentTakesTheName;
    };
    const Case cases[] = {
        {"SaveAsWithDialog", "new.txt", true, true},
        {"SaveACopyWithDialog", "copy.txt", true, false},
        {"SaveAsWithDialog", "\x1b", false, false},
        {"SaveAsWithDialog", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.typed);
        const std::string original = m_files.Write("doc.txt", "old");
        Manager().OpenAndMakeCurrent(original);
        Manager().DocumentAt(0).InsertBlock(0, 0, "new ");
        Send(c.command);
        ASSERT_TRUE(Line().IsWaiting());
        EXPECT_EQ(Line().Prompt(),
                  std::string(c.command) == "SaveAsWithDialog" ? "Save as:" : "Save a copy as:");
        EXPECT_EQ(Line().Box().Text(), original);
        Answer(c.typed);
        const std::string target =
            m_files / (c.typed.empty() || c.typed == "\x1b" ? "none" : c.typed);
        EXPECT_EQ(std::filesystem::exists(target), c.saved);
        if (c.saved) {
            EXPECT_EQ(ReadFile(target), "new old");
        }
        EXPECT_EQ(CurrentPath(), c.documentTakesTheName ? target : original);
        EXPECT_EQ(ReadFile(original), "old");
        // A late answer, once a frame has passed without the question, changes nothing.
        Step();
        CommandSender::SendCommand("CommandLine", "DocViewManager", "PathFromCommandLine",
                                   std::string_view("late.txt"));
        EXPECT_FALSE(std::filesystem::exists(m_files / "late.txt"));
        while (Manager().DocumentCount() > 0)
            Manager().Close(0, false);
        std::filesystem::remove(target);
    }
}

TEST_F(DocViewManagerCommandLine, AnUntitledDocumentHoldsTheExitUntilItsNameIsTyped) {
    Send("New");
    Manager().DocumentAt(0).InsertBlock(0, 0, "keep me");
    AnswerWith({MessageBoxAnswer::Yes});
    EXPECT_FALSE(RequestExit());
    ASSERT_TRUE(Line().IsWaiting());
    EXPECT_EQ(Line().Prompt(), "Save as:");
    Answer(m_files / "kept.txt");
    bool quits = false;
    for (int frame = 0; frame < 5 && !quits; ++frame) {
        m_guiManager.Advance();
        Step();
        quits = m_guiManager.IsQuitting();
    }
    EXPECT_TRUE(quits);
    EXPECT_EQ(ReadFile(m_files / "kept.txt"), "keep me");
}

TEST_F(DocViewManagerCommandLine, AQuestionAlreadyWaitingIsNotReplaced) {
    ASSERT_TRUE(Line().TakeInput("Goto line:", "", "CurrentDoc", "GotoLine"));
    Send("OpenDialog");
    EXPECT_EQ(Line().Prompt(), "Goto line:");
    EXPECT_EQ(Line().ReplyObject(), "CurrentDoc");
    // The document manager's reply then has no question to answer.
    Send("PathFromCommandLine", std::string_view("x.txt"));
    EXPECT_EQ(Manager().DocumentCount(), 0);
}

} // namespace
} // namespace viewtest
