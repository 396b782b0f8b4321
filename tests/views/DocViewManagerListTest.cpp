// The document list with the mouse and its menus, "OpenInThisFolder", and the files of the
// previous session.
#include "DocManagerTestSupport.h"

#include "gui/MenuBar.h"
#include "views/OpenedFiles.h"

#include <fstream>

namespace viewtest {
namespace {

// Fixture for the document list. Documents are opened under the a/ and b/ folders, so each folder
// gets a row followed by its file rows.
class DocViewManagerList : public DocManagerTest {
protected:
    // Rows: a/ (0), a/1.txt (1), a/2.txt (2), b/ (3), b/3.txt (4), b/4.txt (5).
    void OpenFour() {
        for (const char* name : {"a/1.txt", "a/2.txt", "b/3.txt", "b/4.txt"})
            Manager().OpenAndMakeCurrent(m_files.Write(name, name));
    }
    // Vertical middle of a row. For example, with 20-pixel rows, row 3 is at y = 3 * 20 + 10 = 70.
    int RowY(int row) const { return row * m_manager->RowHeight() + m_manager->RowHeight() / 2; }
    // Holds Ctrl and Shift as asked, then presses and releases the chosen button at x = 20 on the
    // row, with a frame after each. The keys are released afterwards so the next click does not
    // inherit them.
    void ClickRow(int row, bool ctrl = false, bool shift = false, bool right = false) {
        g_keyHeld[kKeyCtrl] = ctrl;
        g_keyHeld[kKeyShift] = shift;
        MoveMouse(20, RowY(row));
        m_input->OnButton(right ? MouseButton::Right : MouseButton::Left, true);
        Step();
        m_input->OnButton(right ? MouseButton::Right : MouseButton::Left, false);
        Step();
        g_keyHeld[kKeyCtrl] = 0;
        g_keyHeld[kKeyShift] = 0;
    }
    // Indices of the selected rows, in row order.
    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (size_t i = 0; i < m_manager->Rows().size(); ++i)
            if (m_manager->Rows()[i].selected)
                rows.push_back(static_cast<int>(i));
        return rows;
    }
};

// Cases run one after another on the same list; each starts with a plain click, which replaces the
// earlier selection. A Shift range from row 1 to row 5 takes only file rows and skips the b/
// folder row. A folder click selects that folder's files but keeps a/1.txt current. A click below
// the last row (row 12) selects only the current row.
TEST_F(DocViewManagerList, ClicksSelectRowsAndMakeDocumentsCurrent) {
    struct Click {
        int row;
        bool ctrl;
        bool shift;
    };
    struct Case {
        const char* what;
        std::vector<Click> clicks;
        std::vector<int> selected;
        const char* current;
    };
    const Case cases[] = {
        {"a file row", {{1, false, false}}, {1}, "a/1.txt"},
        {"ctrl adds a row", {{1, false, false}, {4, true, false}}, {1, 4}, "a/1.txt"},
        {"ctrl removes a row",
         {{1, false, false}, {4, true, false}, {4, true, false}},
         {1},
         "a/1.txt"},
        {"shift selects a range of files",
         {{1, false, false}, {5, false, true}},
         {1, 2, 4, 5},
         "a/1.txt"},
        {"a folder row selects its files",
         {{1, false, false}, {3, false, false}},
         {4, 5},
         "a/1.txt"},
        {"below the rows: the current row",
         {{2, false, false}, {12, false, false}},
         {2},
         "a/2.txt"},
    };
    OpenFour();
    for (const Case& c : cases) {
        for (const Click& click : c.clicks) {
            // Focus is set and a second waited before every click, so consecutive clicks are a
            // second apart.
            m_gui.SetFocus(&Manager());
            Wait(1.0);
            ClickRow(click.row, click.ctrl, click.shift);
        }
        EXPECT_EQ(SelectedRows(), c.selected) << c.what;
        EXPECT_EQ(CurrentPath(), m_files / c.current) << c.what;
    }
}

// A right click on a file row opens the file menu and on a folder row the folder menu, with the
// first item highlighted and every item sent to DocViewManager. The second copy item carries the
// argument "true". After the folder case, the right-clicked folder row 0 is the anchor.
TEST_F(DocViewManagerList, RightClicksOpenTheMenuOfTheRow) {
    MenuBar menuBar(nullptr);
    m_gui.SetRoot(&menuBar);
    OpenFour();
    struct Case {
        int row;
        const Menu* menu;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {4,
         &Manager().FileMenu(),
         {"CopyAllSelectedFilenamesToClipboard", "CopyAllSelectedFilenamesToClipboard",
          "RecloadAllSelected", "CloseSelected"}},
        {0, &Manager().FolderMenu(), {"OpenInThisFolder", "ReloadAllInFolder", "CloseAllInFolder"}},
    };
    for (const Case& c : cases) {
        m_gui.SetFocus(&Manager());
        Wait(1.0);
        ClickRow(c.row, false, false, true);
        ASSERT_EQ(menuBar.ContextMenu(), c.menu) << "row " << c.row;
        EXPECT_EQ(c.menu->Highlighted(), 0);
        std::vector<std::string> commands;
        for (const MenuItem& item : c.menu->Items()) {
            commands.push_back(item.command);
            EXPECT_EQ(item.object, "DocViewManager");
        }
        EXPECT_EQ(commands, c.commands);
        menuBar.CloseMenus();
    }
    EXPECT_EQ(Manager().FileMenu().Name(), "DVM File Context Menu");
    EXPECT_EQ(Manager().FolderMenu().Name(), "DVM Dir Context Menu");
    EXPECT_EQ(Manager().FileMenu().Items()[1].arguments, "true");
    EXPECT_EQ(Manager().AnchorRow(), 0) << "the folder row becomes the anchor";
    m_gui.SetRoot(nullptr);
}

// Row 3 is the b/ folder, so only b/3.txt and b/4.txt are closed.
TEST_F(DocViewManagerList, FolderCommandsActOnTheAnchorsFolder) {
    OpenFour();
    Manager().SetAnchorRow(3);
    Send("CloseAllInFolder");
    EXPECT_EQ(Paths(), (std::vector<std::string>{m_files / "a/1.txt", m_files / "a/2.txt"}));
}

// The Open dialog starts in the anchor row's folder, with a trailing "/". A file row gives its
// parent folder, and a folder row gives itself. With no anchor (-1) the start folder is empty.
TEST_F(DocViewManagerList, OpenInThisFolderStartsInTheAnchorRowsOwnFolder) {
    struct Case {
        const char* what;
        int anchor;
        std::string folder;
    };
    const Case cases[] = {
        {"the last file row", 5, m_files / "b/"},
        {"a file row", 1, m_files / "a/"},
        {"a folder row", 3, m_files / "b/"},
        {"no row", -1, ""},
    };
    OpenFour();
    for (const Case& c : cases) {
        Dialogs().requests.clear();
        Manager().SetAnchorRow(c.anchor);
        Send("OpenInThisFolder");
        Manager().Dialogs().WaitUntilAllAnswered();
        ASSERT_EQ(Dialogs().requests.size(), 1u) << c.what;
        EXPECT_EQ(Dialogs().requests[0].kind, FileDialogRequest::Kind::Open);
        EXPECT_EQ(Dialogs().requests[0].start, c.folder) << c.what;
    }
}

// The duplicate a is opened only once, and the document order follows the first time each path was
// chosen. a, chosen last, ends up current.
TEST_F(DocViewManagerList, FilesChosenInTheOpenDialogOpenInOrder) {
    const std::string a = m_files.Write("one.txt", "1");
    const std::string b = m_files.Write("two.txt", "2");
    Dialogs().next = {FileDialogResult::Outcome::Chosen, {a, b, a}};
    Send("OpenDialog");
    Manager().Dialogs().WaitUntilAllAnswered();
    Step();
    EXPECT_EQ(Paths(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(CurrentPath(), a) << "the last chosen is current";
}

// Two saved documents are written with their cursor lines. The comma and '#' in the name must
// survive the round trip. The untitled document from "New" is left out of the list.
TEST_F(DocViewManagerList, ThePreviousSessionComesBackAtTheSameLines) {
    const std::string a = m_files.Write("a, #1.txt", "0\n1\n2\n3\n");
    const std::string b = m_files.Write("b.txt", "0\n1\n");
    const std::string prj = m_home / "opened_files.prj";
    Manager().SetOpenedFilesPath(prj);
    Manager().OpenAndMakeCurrent(b);
    Manager().OpenAndMakeCurrent(a);
    Manager().DocumentAt(Manager().IndexOfPath(a)).Cursor().y = 3;
    Manager().MakeCurrentAndStamp(Manager().IndexOfPath(b));
    Manager().DocumentAt(Manager().IndexOfPath(b)).Cursor().y = 1;
    Send("New");
    Manager().SaveOpenedFiles();
    EXPECT_EQ(ReadOpenedFiles(prj), (std::vector<OpenedFile>{{a, 3}, {b, 1}}));

    // A second manager reopens the list: both documents come back at their cursor lines, and b,
    // stamped last among them, is current.
    DocViewManager next(nullptr, m_container.get());
    next.ReopenOpenedFiles(prj);
    ASSERT_EQ(next.DocumentCount(), 2);
    EXPECT_EQ(next.CurrentView()->GetDocument().GetPath(), b) << "the most recent is current";
    EXPECT_EQ(next.DocumentAt(next.IndexOfPath(a)).Cursor().y, 3);
    EXPECT_EQ(next.DocumentAt(next.IndexOfPath(b)).Cursor().y, 1);
}

// With 40 files the list needs its scroll bar, and its target keeps the current last row inside a
// 300-pixel view. "FirstDoc" sets the target to one row height, the top of the first file row
// below the folder row. The offset then moves part of the way each frame until it reaches the
// target.
TEST_F(DocViewManagerList, TheListScrollsSmoothlyWithItsBar) {
    for (int i = 0; i < 40; ++i)
        Manager().OpenAndMakeCurrent(m_files.Write("f" + std::to_string(100 + i) + ".txt", "x"));
    Step();
    EXPECT_TRUE(Manager().IsBarShown());
    const double target = Manager().ListTarget();
    EXPECT_GT(target, 0) << "the current (last) row is kept in view";
    EXPECT_LE(Manager().Rows().back().top + Manager().RowHeight(), target + 300);
    Send("FirstDoc");
    EXPECT_EQ(Manager().ListTarget(), Manager().RowHeight());
    double previous = Manager().ListOffset();
    Step();
    EXPECT_LT(Manager().ListOffset(), previous) << "the list moves towards its target";
    EXPECT_GT(Manager().ListOffset(), Manager().ListTarget()) << "but not all the way at once";
    for (int frame = 0; frame < 200; ++frame)
        Step();
    EXPECT_EQ(Manager().ListOffset(), Manager().ListTarget());
    // The wheel cannot take the list past either end.
    const double lastTop = 41.0 * Manager().RowHeight() - 300;
    // A large wheel movement either way stops at 0 or at lastTop.
    for (const auto& [delta, expected] : {std::pair{"-5000", 0.0}, std::pair{"50000", lastTop}}) {
        Send("VScroll", delta);
        Step();
        EXPECT_EQ(Manager().ListTarget(), expected) << delta;
    }
}

} // namespace
} // namespace viewtest
