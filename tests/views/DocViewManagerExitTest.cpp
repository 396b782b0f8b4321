// The exit check, the close question and the file dialogs' answers: nothing unsaved is discarded
// without the user's No, and a dialog's answer goes to the document it was asked for.
#include "DocManagerTestSupport.h"

#include <filesystem>
#include <fstream>

namespace viewtest {
namespace {

using Answer = MessageBoxAnswer;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Wraps one path as a dialog result whose outcome is Chosen, the form a dialog that picked a
// single file answers with.
FileDialogResult Chosen(std::string path) {
    return {FileDialogResult::Outcome::Chosen, {std::move(path)}};
}

class DocViewManagerExit : public DocManagerTest {
protected:
    // Opens 1.txt, 2.txt and 3.txt, each holding its own name, and edits each with '+', so a saved
    // file reads "+1.txt" and an unsaved one keeps "1.txt". The opening order is the order the
    // exit check asks in.
    void OpenThreeModified() {
        for (const char* name : {"1.txt", "2.txt", "3.txt"}) {
            Manager().OpenAndMakeCurrent(m_files.Write(name, name));
            Edit(Manager().CurrentIndex(), '+');
        }
    }
};

TEST_F(DocViewManagerExit, EveryAnswerIsHonouredWhenTheEditorCloses) {
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        bool quits;
        std::vector<std::string> onDisk; // the three files afterwards
        int modifiedLeft;
    };
    const Case cases[] = {
        {"yes, no, yes",
         {Answer::Yes, Answer::No, Answer::Yes},
         true,
         {"+1.txt", "2.txt", "+3.txt"},
         1},
        {"no to all", {Answer::No, Answer::No, Answer::No}, true, {"1.txt", "2.txt", "3.txt"}, 3},
        {"yes, then cancel", {Answer::Yes, Answer::Cancel}, false, {"+1.txt", "2.txt", "3.txt"}, 2},
        {"cancel at once", {Answer::Cancel}, false, {"1.txt", "2.txt", "3.txt"}, 3},
    };
    for (const Case& c : cases) {
        OpenThreeModified();
        m_questions.clear();
        // The scripted answers are used one per question, in order.
        m_answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(RequestExit(), c.quits) << c.what;
        // As many questions as answers: after a Cancel no further document is asked about.
        ASSERT_EQ(m_questions.size(), c.answers.size()) << c.what;
        for (size_t i = 0; i < m_questions.size(); ++i)
            EXPECT_EQ(m_questions[i],
                      "Save changes to " + (m_files / (std::to_string(i + 1) + ".txt")))
                << c.what;
        // IsModified adds as 0 or 1, so this counts the documents still unsaved.
        int modified = 0;
        for (int i = 0; i < 3; ++i) {
            const std::string name = std::to_string(i + 1) + ".txt";
            EXPECT_EQ(ReadFile(m_files / name), c.onDisk[static_cast<size_t>(i)])
                << c.what << ": " << name;
            modified += Manager().DocumentAt(i).IsModified();
        }
        EXPECT_EQ(modified, c.modifiedLeft) << c.what;
        // After a cancelled exit, a new attempt starts again at the first document still modified.
        // In "yes, then cancel" that is 2.txt, and its Cancel ends the attempt after one question.
        if (!c.quits) {
            // The next attempt asks about every modified document again.
            m_questions.clear();
            m_answers.assign(3, Answer::Cancel);
            EXPECT_FALSE(RequestExit());
            EXPECT_EQ(m_questions.size(), 1u) << c.what;
        }
        // Clears the quit state a successful exit left, so the next case starts from an editor
        // that is not quitting.
        m_guiManager.SetQuit(false);
        while (Manager().DocumentCount() > 0)
            Manager().Close(0, false);
    }
}

// Even with the third document current, the check walks the documents in order and makes each one
// current before its question. The message box function records which path is current when it is
// called.
TEST_F(DocViewManagerExit, EachModifiedDocumentIsShownBeforeItIsAskedAbout) {
    OpenThreeModified();
    Manager().MakeCurrentAndStamp(2);
    std::vector<std::string> shown;
    SetMessageBoxFunction([&](std::string_view, std::string_view, MessageBoxKind) {
        shown.push_back(CurrentPath());
        return Answer::No;
    });
    EXPECT_TRUE(RequestExit());
    EXPECT_EQ(shown,
              (std::vector<std::string>{m_files / "1.txt", m_files / "2.txt", m_files / "3.txt"}));
}

// With Yes, an untitled document opens a Save As dialog instead of a question, and the exit
// returns false while that dialog is pending. Only a dialog that saved lets a later frame finish
// the exit. A cancelled or failed dialog leaves the document modified, and no further question is
// asked in either case.
TEST_F(DocViewManagerExit, AnUntitledDocumentHoldsTheExitUntilItsSaveDialogHasSaved) {
    struct Case {
        const char* what;
        FileDialogResult dialog;
        bool quitsAfterDialog;
        bool stillModified;
    };
    const std::string target = m_files / "named.txt";
    const Case cases[] = {
        {"dialog cancelled", {FileDialogResult::Outcome::Cancelled, {}}, false, true},
        {"dialog failed", {FileDialogResult::Outcome::NoProgram, {}}, false, true},
        {"saved", Chosen(target), true, false},
    };
    for (const Case& c : cases) {
        Send("New");
        Manager().DocumentAt(0).InsertBlock(0, 0, "keep me");
        // The result the scripted dialog gives for its next request.
        Dialogs().next = c.dialog;
        AnswerWith({Answer::Yes});
        Gate().Hold();
        EXPECT_FALSE(RequestExit()) << c.what << ": the exit waits for the dialog";
        EXPECT_EQ(Manager().DocumentCount(), 1) << c.what;
        FinishDialogs();
        ASSERT_EQ(Dialogs().requests.size(), 1u);
        EXPECT_EQ(Dialogs().requests[0].kind, FileDialogRequest::Kind::SaveAs);
        // The saved document asks for the exit again; it passes without a question.
        m_questions.clear();
        bool quits = false;
        // Up to five frames for the saved document to ask for the exit again and for the editor to
        // quit.
        for (int frame = 0; frame < 5 && !quits; ++frame) {
            m_guiManager.Advance();
            Step();
            quits = m_guiManager.IsQuitting();
        }
        EXPECT_EQ(quits, c.quitsAfterDialog) << c.what;
        EXPECT_TRUE(m_questions.empty()) << c.what;
        // The document stays open even when the editor quits.
        ASSERT_EQ(Manager().DocumentCount(), 1) << c.what;
        EXPECT_EQ(Manager().DocumentAt(0).IsModified(), c.stillModified) << c.what;
        EXPECT_EQ(Manager().DocumentAt(0).GetLine(0), "keep me") << c.what;
        if (!c.stillModified) {
            EXPECT_EQ(ReadFile(target), "keep me");
        }
        m_guiManager.SetQuit(false);
        Manager().Close(0, false);
        Dialogs().requests.clear();
    }
}

// Close behaves like the exit: the document is removed only once its dialog has saved, and a
// cancelled dialog leaves it open. The default edit writes "x", which the saved file must hold.
TEST_F(DocViewManagerExit, AnUntitledDocumentIsClosedOnlyOnceItsSaveDialogHasSaved) {
    for (const bool saved : {false, true}) {
        Send("New");
        Edit(0);
        Dialogs().next = saved ? Chosen(m_files / "closed.txt")
                               : FileDialogResult{FileDialogResult::Outcome::Cancelled, {}};
        AnswerWith({Answer::Yes});
        Send("Close");
        EXPECT_EQ(Manager().DocumentCount(), 1) << "the close waits for the dialog";
        FinishDialogs();
        EXPECT_EQ(Manager().DocumentCount(), saved ? 0 : 1);
        if (saved) {
            EXPECT_EQ(ReadFile(m_files / "closed.txt"), "x");
        }
        while (Manager().DocumentCount() > 0)
            Manager().Close(0, false);
    }
}

// The Save As answer is tied to the document it was asked for. Making another document current
// does not redirect the save, so other.txt keeps "other". Closing the document first means nothing
// is written and exactly one error is reported.
TEST_F(DocViewManagerExit, TheSaveDialogsAnswerGoesToTheDocumentItWasOpenedFor) {
    struct Case {
        const char* what;
        bool switchAway;
        bool closeFirst;
    };
    const Case cases[] = {
        {"still current", false, false},
        {"another document made current meanwhile", true, false},
        {"closed meanwhile", false, true},
    };
    for (const Case& c : cases) {
        const std::string other = m_files.Write("other.txt", "other");
        Send("New");
        Manager().DocumentAt(Manager().CurrentIndex()).InsertBlock(0, 0, "mine");
        const std::string target = m_files / "mine.txt";
        std::filesystem::remove(target);
        Dialogs().next = Chosen(target);
        Send("SaveAsWithDialog");
        // The dialog has answered but its result is only applied by TakeDialogAnswers, so the
        // switch or close below happens in between.
        Manager().Dialogs().WaitUntilAllAnswered();
        if (c.switchAway)
            Manager().OpenAndMakeCurrent(other);
        if (c.closeFirst)
            Manager().Close(Manager().CurrentIndex(), false);
        // Cleared so that only errors from applying this answer are counted.
        m_services.errors.clear();
        Manager().TakeDialogAnswers();
        if (c.closeFirst) {
            EXPECT_FALSE(std::filesystem::exists(target)) << c.what;
            EXPECT_EQ(m_services.errors.size(), 1u) << c.what;
        } else {
            EXPECT_EQ(ReadFile(target), "mine") << c.what;
            EXPECT_GE(Manager().IndexOfPath(target), 0) << c.what;
            EXPECT_EQ(ReadFile(other), "other") << c.what;
        }
        while (Manager().DocumentCount() > 0)
            Manager().Close(0, false);
        Dialogs().requests.clear();
    }
}

// A file rewritten outside the editor makes Save ask before overwriting it. No keeps the outside
// text; Yes writes the edited text, 'n' before "old", giving "nold". The question comes again on
// the second pass because the No saved nothing.
TEST_F(DocViewManagerExit, SavingAskedForAFileChangedOnDisk) {
    const std::string path = m_files.Write("ext.txt", "old");
    Manager().OpenAndMakeCurrent(path);
    Edit(0, 'n');
    const auto before = std::filesystem::last_write_time(path);
    std::ofstream(path, std::ios::binary) << "outside";
    // Moves the modification time a second past the one seen at opening, so the change is seen
    // even when the rewrite lands within the same timestamp tick.
    std::filesystem::last_write_time(path, before + std::chrono::seconds(1));
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        m_questions.clear();
        AnswerWith({answer});
        Send("Save");
        ASSERT_EQ(m_questions.size(), 1u);
        EXPECT_EQ(m_questions[0], "File has been externally modified since it was opened.\nDo "
                                  "you want to overwrite it?");
        EXPECT_EQ(ReadFile(path), answer == Answer::Yes ? "nold" : "outside");
    }
}

} // namespace
} // namespace viewtest
