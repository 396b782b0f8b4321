// The document manager: opening, ordering, switching, closing, reloading, saving, deleting, the
// exit check and the dialogs' answers.
#include "DocManagerTestSupport.h"

#include "core/CommandSender.h"
#include "core/TextEncoding.h"

#include <filesystem>
#include <fstream>
#include <thread>

namespace viewtest {
namespace {

using Answer = MessageBoxAnswer;

// Reads in binary so the bytes come back exactly as written, with no line-ending translation; a
// file that can't be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Rewrites a file from outside the editor with a modification time one second later, so the
// change is seen whatever the file system's time resolution.
void ChangeOnDisk(const std::string& path, const std::string& bytes) {
    const auto before = std::filesystem::last_write_time(path);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its time is set below. If it were closed afterwards, the close could overwrite
    // the later stamp.
    std::ofstream(path, std::ios::binary) << bytes;
    std::filesystem::last_write_time(path, before + std::chrono::seconds(1));
}

// Adds nothing of its own: the temporary files, the manager, and the recorded questions and canned
// answers all come from DocManagerTest.
class DocViewManagerTest : public DocManagerTest {};

// Rows start with a folder row followed by that folder's files, with folders and names sorted by
// byte. "X.txt" therefore comes before "x.txt", because an upper-case letter has the lower byte.
// The files are opened out of order so that the sorting has work to do.
TEST_F(DocViewManagerTest, FilesAreListedByFolderWithTheirNamesInOrder) {
    const std::string b = m_files / "b";
    const std::string a = m_files / "a";
    m_files.Write("b/z.txt", "z");
    m_files.Write("a/y.txt", "y");
    m_files.Write("b/x.txt", "x");
    m_files.Write("b/X.txt", "X");
    for (const char* name : {"b/z.txt", "a/y.txt", "b/x.txt", "b/X.txt"})
        ASSERT_GE(Manager().OpenAndMakeCurrent(m_files / name), 0) << name;
    struct Expected {
        std::string text;
        bool folder;
    };
    // Folder rows show the full folder path, while file rows show only the name.
    const std::vector<Expected> expected = {
        {a, true},        {"y.txt", false}, {b, true},
        {"X.txt", false}, {"x.txt", false}, {"z.txt", false},
    };
    const auto& rows = Manager().Rows();
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text, expected[i].text) << "row " << i;
        // A folder row has a negative document index, which is how it is told apart from a file
        // row.
        EXPECT_EQ(rows[i].document < 0, expected[i].folder) << "row " << i;
        // Rows are stacked without gaps, so for example row 3 starts at 3 * RowHeight.
        EXPECT_EQ(rows[i].top, static_cast<int>(i) * Manager().RowHeight());
    }
    // The last file opened is current, and it sorts to row 3 in the list above.
    EXPECT_EQ(CurrentPath(), m_files / "b/X.txt");
    EXPECT_TRUE(rows[3].selected) << "the current document's row is selected";
}

// Two paths name the same document only when their bytes match after normalisation. A difference
// in case alone makes a second document, but "/./" is folded away.
TEST_F(DocViewManagerTest, PathsNameTheSameFileOnlyWhenTheirBytesAreEqual) {
    const std::string lower = m_files.Write("a.txt", "lower");
    const std::string upper = m_files.Write("A.txt", "upper");
    struct Case {
        std::string open;
        size_t documents;
        std::string current;
    };
    // The cases run in order and build on each other. The document count only rises when a path
    // with new bytes is opened.
    const Case cases[] = {
        {lower, 1, lower},
        {upper, 2, upper},                       // a second document, not the first made current
        {lower, 2, lower},                       // already open: made current, no copy
        {m_files.Path() + "/./A.txt", 2, upper}, // the same bytes once normalised
    };
    for (const Case& c : cases) {
        Send("Open", c.open);
        EXPECT_EQ(Manager().DocumentCount(), static_cast<int>(c.documents)) << c.open;
        EXPECT_EQ(CurrentPath(), c.current) << c.open;
    }
    // A lookup that differs only in case finds nothing, which is -1.
    EXPECT_EQ(Manager().IndexOfPath(m_files / "a.TXT"), -1);
    // Save As to a name that differs in case only is not "already open".
    Manager().MakeCurrentAndStamp(Manager().IndexOfPath(lower));
    // SaveAs succeeds because no open document has exactly these bytes, and the file it writes
    // holds the current document's text.
    EXPECT_TRUE(Manager().SaveAs(Manager().CurrentIndex(), m_files / "A.TXT"));
    EXPECT_EQ(ReadFile(m_files / "A.TXT"), "lower");
    // Save As onto an open document's exact path is refused.
    m_answers.clear();
    EXPECT_FALSE(Manager().SaveAs(Manager().CurrentIndex(), upper));
    ASSERT_FALSE(m_questions.empty());
    EXPECT_EQ(m_questions.back(),
              "A file with that name is already open.\nPlease close it before saving over it.");
    // The refused SaveAs leaves the other document's file on disk untouched.
    EXPECT_EQ(ReadFile(upper), "upper");
}

// Each new untitled document takes the lowest unused number, so closing 001 frees that number for
// the next New.
TEST_F(DocViewManagerTest, UntitledDocumentsTakeTheLowestFreeNumber) {
    const struct {
        const char* action;
        std::vector<std::string> paths;
    } steps[] = {
        {"New", {"*** Untitled ***/001"}},
        {"New", {"*** Untitled ***/001", "*** Untitled ***/002"}},
        {"New", {"*** Untitled ***/001", "*** Untitled ***/002", "*** Untitled ***/003"}},
        {"Close 001", {"*** Untitled ***/002", "*** Untitled ***/003"}},
        {"New", {"*** Untitled ***/001", "*** Untitled ***/002", "*** Untitled ***/003"}},
    };
    for (const auto& step : steps) {
        // Any step other than New closes document index 0. At that point that is 001, as the
        // step's label says.
        if (std::string(step.action) == "New")
            Send("New");
        else
            Manager().Close(0, true);
        // Paths stay ordered by name, so the reused 001 is listed before 002 and 003 even though
        // it was created last.
        EXPECT_EQ(Paths(), step.paths) << step.action;
    }
    // The newest document, 001, is the current one.
    EXPECT_EQ(CurrentPath(), "*** Untitled ***/001");
    const auto& rows = Manager().Rows();
    // There is one folder row for "*** Untitled ***" followed by one row for each of the three
    // documents.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].text, "*** Untitled ***");
    EXPECT_EQ(rows[1].text, "001");
}

// Opening a file that is already open switches to it. Only when it has been edited does the
// manager ask before reloading from disk, and Cancel keeps the edit, seen here as the leading x.
TEST_F(DocViewManagerTest, OpeningAnOpenFileOffersToReloadItWhenModified) {
    const std::string path = m_files.Write("a.txt", "disk");
    struct Case {
        const char* what;
        bool modified;
        Answer answer;
        size_t questions;
        std::string text;
    };
    const Case cases[] = {
        {"unmodified: made current, nothing asked", false, Answer::Ok, 0, "disk"},
        {"modified, reload refused", true, Answer::Cancel, 1, "xdisk"},
        {"modified, reloaded", true, Answer::Ok, 1, "disk"},
    };
    for (const Case& c : cases) {
        Manager().OpenAndMakeCurrent(path);
        // A new untitled document is made current so that Open has to switch back to the file,
        // which is why two documents are expected.
        Send("New");
        if (c.modified)
            Edit(Manager().IndexOfPath(path));
        m_questions.clear();
        m_answers.clear();
        AnswerWith({c.answer});
        Send("Open", path);
        // Reloading replaces the contents in place and never adds a third document.
        EXPECT_EQ(Manager().DocumentCount(), 2) << c.what;
        EXPECT_EQ(CurrentPath(), path) << c.what;
        EXPECT_EQ(m_questions.size(), c.questions) << c.what;
        if (c.questions) {
            EXPECT_EQ(m_questions[0], "Attempting to reload\n" + path +
                                          " is locally modified.\nYou will lose your changes?");
        }
        EXPECT_EQ(Manager().DocumentAt(Manager().CurrentIndex()).GetLine(0), c.text) << c.what;
        m_answers.clear();
        // Enough No answers are queued for the save questions CloseAll may raise. Nothing is
        // written, so the file still holds "disk" and the next case starts from no documents.
        AnswerWith({Answer::No, Answer::No});
        Send("CloseAll");
        ASSERT_EQ(Manager().DocumentCount(), 0);
    }
}

// An untouched start-up placeholder is replaced by the first file opened. Once it has been typed
// into, it stays and the file is added beside it.
TEST_F(DocViewManagerTest, TheStartUpPlaceholderGivesWayToTheFirstFileUnlessTypedInto) {
    const std::string path = m_files.Write("a.txt", "a");
    for (const bool typed : {false, true}) {
        Manager().NewPlaceholderDocument();
        if (typed)
            Edit(0);
        Manager().OpenAndMakeCurrent(path);
        const std::vector<std::string> expected =
            typed ? std::vector<std::string>{"*** Untitled ***/001", path}
                  : std::vector<std::string>{path};
        EXPECT_EQ(Paths(), expected) << (typed ? "typed into" : "untouched");
        // A single No answers the save question for the typed placeholder. The untouched case
        // raises no question.
        AnswerWith({Answer::No});
        Send("CloseAll");
    }
}

// Each of the three modified documents is asked about in turn. No closes without saving, while
// Cancel keeps only that document and does not stop the questions for the ones after it.
TEST_F(DocViewManagerTest, CloseSelectedClosesEveryDocumentButTheOneKept) {
    for (const char* name : {"1.txt", "2.txt", "3.txt"}) {
        Manager().OpenAndMakeCurrent(m_files.Write(name, name));
        Edit(Manager().CurrentIndex());
    }
    Send("SelectAll");
    // The answers are used in order: No for 1.txt, Cancel for 2.txt and No for 3.txt.
    AnswerWith({Answer::No, Answer::Cancel, Answer::No});
    Send("CloseSelected");
    EXPECT_EQ(Paths(), std::vector<std::string>{m_files / "2.txt"});
    EXPECT_EQ(m_questions, (std::vector<std::string>{"Save changes to " + (m_files / "1.txt"),
                                                     "Save changes to " + (m_files / "2.txt"),
                                                     "Save changes to " + (m_files / "3.txt")}));
    EXPECT_EQ(ReadFile(m_files / "1.txt"), "1.txt") << "No leaves the file as it was";
    EXPECT_EQ(CurrentPath(), m_files / "2.txt");
    // The kept document's view is placed first in the container.
    EXPECT_EQ(m_container->IndexOf(Manager().CurrentView()), 0);
}

TEST_F(DocViewManagerTest, ClosingSixFilesLeavesTheFiveMostRecentInRecentFiles) {
    for (int i = 1; i <= 6; ++i)
        Manager().OpenAndMakeCurrent(m_files.Write(std::to_string(i) + ".txt", "x"));
    for (int i = 1; i <= 6; ++i)
        Manager().Close(Manager().IndexOfPath(m_files / (std::to_string(i) + ".txt")), true);
    const std::string file = m_home / "recent_files.txt";
    // Writing the list and reading it back checks that the order survives the file round trip, not
    // just the in-memory list.
    ASSERT_TRUE(GetRecentFiles().Write(file));
    RecentFiles reread;
    reread.Read(file);
    std::vector<std::string> expected;
    for (int i = 6; i >= 2; --i)
        expected.push_back(m_files / (std::to_string(i) + ".txt"));
    EXPECT_EQ(reread.Entries(), expected);
}

// Every command that needs a current document answers Nothing when there is none. It changes
// nothing and asks nothing, while an unknown command answers Null, so "handled, but nothing to do"
// can be told apart from "not handled".
TEST_F(DocViewManagerTest, CommandsOnTheCurrentDocumentDoNothingWithoutOne) {
    for (const char* command : {"FirstDoc", "LastDoc", "Save", "Close", "ReloadDoc", "Delete",
                                "NextDoc", "PrevDoc", "CursorUp", "CursorDown", "SaveAll",
                                "SaveAsWithDialog", "GiveFocusToDoc", "CloseAll", "ReloadAll"}) {
        EXPECT_TRUE(Send(command).IsNothing()) << command;
        EXPECT_EQ(Manager().DocumentCount(), 0) << command;
        EXPECT_EQ(Manager().CurrentIndex(), -1) << command;
    }
    EXPECT_TRUE(m_questions.empty());
    EXPECT_TRUE(Dialogs().requests.empty());
    EXPECT_TRUE(Send("NoSuchCommand").IsNull());
}

// The argument chooses the separator and is matched without regard to case, so "true" and "TRUE"
// both give backslashes. Names are joined by newlines in list order, and the text is marked as
// UTF-8.
TEST_F(DocViewManagerTest, SelectedFileNamesGoToTheClipboardWithEitherSeparator) {
    Manager().OpenAndMakeCurrent(m_files.Write("a/y.txt", "y"));
    // A name of CJK and an emoji goes to the clipboard as its own UTF-8.
    Manager().OpenAndMakeCurrent(m_files.Write("b/z\xE4\xB8\xAD\xF0\x9F\x98\x80.txt", "z"));
    const std::string y = m_files / "a/y.txt";
    const std::string z = m_files / "b/z\xE4\xB8\xAD\xF0\x9F\x98\x80.txt";
    // Builds the backslash form of an expected path, so that the expected text is written the same
    // way as the paths.
    const auto windows = [](std::string text) {
        std::replace(text.begin(), text.end(), '/', '\\');
        return text;
    };
    struct Case {
        bool all;
        const char* argument;
        std::string expected;
    };
    // The selection is not reset between cases. The first three cases copy only the current
    // document, z, which was opened last, and SelectAll then stays in force for the rest.
    const Case cases[] = {
        {false, "false", z},
        {false, "true", windows(z)},
        {false, "TRUE", windows(z)},
        {true, "false", y + "\n" + z},
        {true, "true", windows(y) + "\n" + windows(z)},
    };
    for (const Case& c : cases) {
        if (c.all)
            Send("SelectAll");
        Send("CopyAllSelectedFilenamesToClipboard", c.argument);
        EXPECT_EQ(m_services.clipboard, c.expected) << c.argument;
        EXPECT_TRUE(m_services.clipboardIsUtf8) << c.argument;
    }
    // GetAllSelectedFilenames always uses forward slashes, whatever separator the last copy used.
    EXPECT_EQ(Send("GetAllSelectedFilenames").Text(), y + "\n" + z);
}

// Delete always asks first. Cancel keeps both the file and the document. When removing the file
// fails, an error is shown and the document stays open, so only a real removal closes it.
TEST_F(DocViewManagerTest, DeleteAsksAndKeepsTheDocumentWhenTheFileCannotGo) {
    struct Case {
        const char* what;
        Answer answer;
        bool removeFolder;
        bool fileLeft;
        int documentsLeft;
        const char* error;
    };
    const Case cases[] = {
        {"cancelled", Answer::Cancel, false, true, 1, nullptr},
        {"deleted", Answer::Ok, false, false, 0, nullptr},
        {"folder gone", Answer::Ok, true, false, 1,
         "Delete file failed. Maybe you don't have permissions."},
    };
    for (const Case& c : cases) {
        // Writing the file recreates folder d, which the previous case may have removed.
        const std::string path = m_files.Write("d/gone.txt", "bytes");
        Manager().OpenAndMakeCurrent(path);
        if (c.removeFolder)
            std::filesystem::remove_all(m_files / "d");
        m_questions.clear();
        m_services.errors.clear();
        AnswerWith({c.answer});
        Send("Delete");
        ASSERT_EQ(m_questions.size(), 1u) << c.what;
        EXPECT_EQ(m_questions[0], "Delete file " + path + "\n\nAre you sure?");
        EXPECT_EQ(std::filesystem::exists(path), c.fileLeft) << c.what;
        EXPECT_EQ(Manager().DocumentCount(), c.documentsLeft) << c.what;
        if (c.error) {
            EXPECT_EQ(m_services.errors, std::vector<std::string>{c.error}) << c.what;
        }
        // Clears whatever document the case left behind so that the next case starts with none.
        while (Manager().DocumentCount() > 0)
            Manager().Close(0, false);
    }
}

// The title is just the program name when nothing is open. Otherwise it holds the current path in
// brackets, with " *" for local edits and "!" added once the file has changed on disk.
TEST_F(DocViewManagerTest, TheWindowTitleNamesTheCurrentDocumentAndItsState) {
    const std::string path = m_files.Write("t.txt", "t");
    struct Case {
        const char* what;
        bool open;
        bool edit;
        bool changeOnDisk;
        std::string title;
    };
    // The cases build on each other: the edited and changed-on-disk cases reuse the file opened by
    // the earlier case rather than opening it again.
    const Case cases[] = {
        {"nothing open", false, false, false, "Scrivlet"},
        {"opened", true, false, false, "Scrivlet - [" + path + "]"},
        {"edited", false, true, false, "Scrivlet - [" + path + " *]"},
        {"changed on disk too", false, false, true, "Scrivlet - [" + path + " *!]"},
    };
    for (const Case& c : cases) {
        if (c.open)
            Manager().OpenAndMakeCurrent(path);
        if (c.edit)
            Edit(0);
        if (c.changeOnDisk)
            ChangeOnDisk(path, "outside");
        // The title and the on-disk check are updated by a frame, so one is run before each
        // comparison.
        Step();
        EXPECT_EQ(Manager().WindowTitle(), c.title) << c.what;
    }
}

// A long name of three-byte characters is cut at a character's start, never inside one.
TEST_F(DocViewManagerTest, ALongTitleIsCutBetweenCharacters) {
    std::string name;
    // Sixty three-byte characters make a name of 180 bytes, and it is used twice in the path,
    // which makes the title long enough to be cut.
    for (int i = 0; i < 60; ++i)
        name += "\xE4\xB8\xAD";
    // Adding 0, 1 or 2 single-byte characters moves where the cut falls through each byte offset
    // within a three-byte character.
    for (const std::string& extra : {std::string(), std::string("a"), std::string("ab")}) {
        const std::string path = m_files.Write(name + "/" + extra + name + ".txt", "t");
        Manager().OpenAndMakeCurrent(path);
        Step();
        const std::string& title = Manager().WindowTitle();
        EXPECT_TRUE(IsValidUtf8(title)) << extra;
        // Cutting at a character boundary still leaves most of the title, more than 250 bytes.
        EXPECT_GT(title.size(), 250u) << extra;
        EXPECT_EQ(title.rfind("Scrivlet - [", 0), 0u) << extra;
    }
}

// NextDoc steps through documents from most to least recently used and wraps around, and PrevDoc
// steps the other way. Opening a, b and c gives the order c, b, a.
TEST_F(DocViewManagerTest, NextAndPrevDocWalkTheMostRecentlyUsedOrder) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        Manager().OpenAndMakeCurrent(m_files.Write(name, name));
    // Used last: c, then b, then a. Ctrl stays held, so nothing is stamped while browsing.
    g_keyHeld[kKeyCtrl] = 1;
    const char* walk[] = {"b.txt", "a.txt", "c.txt", "b.txt"};
    // Starting at c, the walk goes b, a, then wraps to c and b.
    for (const char* expected : walk) {
        Send("NextDoc");
        Step();
        EXPECT_EQ(CurrentPath(), m_files / expected);
    }
    Send("PrevDoc");
    EXPECT_EQ(CurrentPath(), m_files / "c.txt");
    Send("NextDoc");
    EXPECT_EQ(CurrentPath(), m_files / "b.txt");
    // Letting Ctrl go makes the shown document the most recent.
    g_keyHeld[kKeyCtrl] = 0;
    // The key is pressed, a frame is run, and the key is released. Releasing Ctrl stamps b, so the
    // order becomes b, c, a and NextDoc goes to c.
    m_input->OnKeyDown(kKeyCtrl, false);
    Frame();
    m_input->OnKeyUp(kKeyCtrl, false);
    Step();
    Send("NextDoc");
    EXPECT_EQ(CurrentPath(), m_files / "c.txt");
}

// Only the current document's view is a child of the container. Because every view has the same
// name, the tests compare widget pointers rather than names.
TEST_F(DocViewManagerTest, OnlyTheCurrentViewIsInTheContainerFoundByObject) {
    Manager().OpenAndMakeCurrent(m_files.Write("a.txt", "a"));
    Manager().OpenAndMakeCurrent(m_files.Write("b.txt", "b"));
    DocView* a = &Manager().ViewAt(0);
    DocView* b = &Manager().ViewAt(1);
    EXPECT_EQ(a->Name(), b->Name()) << "every view is named DocView";
    EXPECT_EQ(m_container->Children(), std::vector<Widget*>{b});
    Manager().MakeCurrentAndStamp(0);
    EXPECT_EQ(m_container->Children(), std::vector<Widget*>{a});
    // Closing a view that isn't current leaves the container alone.
    Manager().Close(1, true);
    EXPECT_EQ(m_container->Children(), std::vector<Widget*>{a})
        << "closing the other view leaves the current one in place";
    Manager().Close(0, true);
    ASSERT_EQ(m_container->ChildCount(), 1);
    // With no documents left, a blank widget fills the container and the manager itself takes
    // focus.
    EXPECT_EQ(m_container->Child(0)->Name(), "BLANK_FOR_DOCVIEW_MANAGER");
    EXPECT_EQ(m_gui.FocusedWidget(), &Manager());
}

// Before a view is destroyed, the menu closer runs while the view still exists, and any cursor
// lock on the view is released.
TEST_F(DocViewManagerTest, MenusAreClosedAndReferencesDroppedBeforeAViewGoes) {
    Manager().OpenAndMakeCurrent(m_files.Write("a.txt", "a"));
    const Document* document = &Manager().DocumentAt(0);
    struct Seen {
        int calls = 0;
        bool viewAlive = false;
    } seen;
    // While it runs, the callback records whether the document still has a view.
    Manager().SetMenuCloser([&] {
        ++seen.calls;
        seen.viewAlive = DocView::ViewOf(*document) != nullptr;
    });
    m_gui.LockCursor(&Manager().ViewAt(0));
    for (const char* command : {"ReloadDoc", "Close"}) {
        seen = {};
        // The document is looked up again before each command, because a reload may have left a
        // different Document at index 0.
        document = &Manager().DocumentAt(0);
        Send(command);
        EXPECT_GE(seen.calls, 1) << command;
        EXPECT_TRUE(seen.viewAlive) << command << ": menus close while the view still exists";
        EXPECT_NE(m_gui.FocusedWidget(), nullptr);
        // Reload drops the lock taken above. The Close case then checks that it is still released.
        EXPECT_FALSE(m_gui.IsCursorLocked()) << command;
    }
    EXPECT_EQ(Manager().DocumentCount(), 0);
}

// Paths that contain printf-style sequences such as %s and %n are shown exactly as written in
// errors and questions.
TEST_F(DocViewManagerTest, MessagesCarryPathsAsTextNeverAsFormats) {
    Send("New");
    Edit(0);
    const std::string strange = m_files / "missing/%s%d%n.txt";
    m_services.errors.clear();
    // The folder "missing" does not exist, so the save fails and reports the path.
    Send("SaveAs", strange);
    EXPECT_EQ(m_services.errors, std::vector<std::string>{"Couldn't save file " + strange});
    const std::string odd = m_files.Write("%s%n.txt", "x");
    Manager().OpenAndMakeCurrent(odd);
    Edit(Manager().CurrentIndex());
    m_questions.clear();
    AnswerWith({Answer::Cancel});
    Send("Close");
    EXPECT_EQ(m_questions, std::vector<std::string>{"Save changes to " + odd});
}

} // namespace
} // namespace viewtest
