// Breakpoints: toggled at the caret of the current document, following their lines through
// edits, and kept in breakpoints.txt between runs.

#include "scripting/BreakpointsManager.h"
#include "DebuggerTestSupport.h"
#include "ScriptingHarness.h"
#include "core/FileSystem.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using scriptingtest::OneViewStage;

// The fixed time the test clock starts at, so lastUse values written and read can be compared
// exactly.
constexpr int64_t kNow = 1'700'000'000;

// Each test gets a ten-line file whose line i holds the digit i, in a folder and file name with
// spaces, a hash and digits.
class BreakpointsManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // The harness is shared, so its recorded status bar calls are cleared before every test.
        h.Clear();
        file = folder.Write("my dir#1/prog #2.py", "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n");
        ASSERT_TRUE(stage.Open(file));
    }
    // The lambda reads now at each call, so a test that changes now changes what later calls
    // return; a manager must not outlive the fixture.
    BreakpointsManager::TimeSource Clock() {
        return [this] { return now; };
    }
    // No argument, so the command acts on the caret line of the current document.
    CommandResult Toggle(BreakpointsManager& manager) {
        return manager.ReceiveCommand("Test", "ToggleBreakpoint", std::nullopt);
    }

    ScriptingHarness& h = Harness();
    TempFolder folder;
    std::string file;
    OneViewStage stage;
    int64_t now = kNow;
};

TEST_F(BreakpointsManagerTest, ToggleBreakpointSetsAndClearsTheCaretLine) {
    struct Row {
        std::vector<int> caretLines;
        std::vector<int> want;
    };
    // Toggling a line twice clears it, and the result is sorted whatever the order: 7, 2, 5 gives
    // 2, 5, 7 and 3, 1, 3, 1, 6 leaves only 6.
    const Row rows[] = {
        {{7, 2, 5}, {2, 5, 7}},
        {{4, 4}, {}},
        {{0, 9, 0}, {9}},
        {{3, 1, 3, 1, 6}, {6}},
    };
    for (const Row& row : rows) {
        // An empty store path and a new manager per row, so no breakpoints carry over from one row
        // to the next.
        BreakpointsManager manager(stage.documents, {}, Clock());
        for (const int line : row.caretLines) {
            stage.PutCaret(line);
            EXPECT_EQ(Toggle(manager), CommandResult::Nothing());
        }
        EXPECT_EQ(manager.Breakpoints(file), row.want);
        // Toggling twice keeps the file's record, without lines.
        ASSERT_EQ(manager.Records().size(), 1u);
        EXPECT_EQ(manager.Records().front().lastUse, kNow);
    }
}

TEST_F(BreakpointsManagerTest, WithoutADocumentNothingHappensAndUntitledDocumentsAreRefused) {
    BreakpointsManager manager(stage.documents, {}, Clock());
    stage.Close();
    // With no document open the command does nothing, adds no record and shows no message.
    EXPECT_EQ(Toggle(manager), CommandResult::Nothing());
    EXPECT_TRUE(manager.Records().empty());
    EXPECT_TRUE(h.statusBar.calls.empty());

    ASSERT_TRUE(stage.Open(""));
    EXPECT_EQ(Toggle(manager), CommandResult::Nothing());
    EXPECT_TRUE(manager.Records().empty());
    EXPECT_EQ(
        h.statusBar.ArgumentsOf("ShowError"),
        std::vector<std::optional<std::string>>{"Can't set breakpoints in untitled documents"});
    // A command the manager does not handle returns a null result rather than Nothing.
    EXPECT_TRUE(manager.ReceiveCommand("Test", "Save", std::nullopt).IsNull());
}

TEST_F(BreakpointsManagerTest, BreakpointsFollowTheirLinesThroughEdits) {
    struct Row {
        const char* what;
        int caretLine;
        int caretColumn;
        const char* command;
        const char* text;
        std::vector<int> want;
    };
    // Breakpoints on lines 3 and 6 ("3" and "6") before each edit.
    const Row rows[] = {
        {"a line inserted above both", 1, 0, "Insert", "new\n", {4, 7}},
        {"a line inserted between them", 5, 1, "Insert", "\n", {3, 7}},
        {"a line inserted at the start of a breakpoint's line", 3, 0, "Insert", "\n", {4, 7}},
        {"a line inserted below both", 8, 0, "Insert", "\n", {3, 6}},
        {"the line above deleted", 1, 0, "DeleteSelection", "1\n", {2, 5}},
        {"the breakpoint's line deleted", 3, 0, "DeleteSelection", "3\n", {5}},
        {"two lines above deleted", 0, 0, "DeleteSelection", "0\n1\n", {1, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row opens the file and builds its own manager, so no edit or breakpoint from
        // another row is seen.
        ASSERT_TRUE(stage.Open(file));
        BreakpointsManager manager(stage.documents, {}, Clock());
        manager.ToggleBreakpoint(3, file);
        manager.ToggleBreakpoint(6, file);
        // A path with no open document, to show that edits only move breakpoints of the edited
        // file.
        manager.ToggleBreakpoint(3, file + ".other");
        DocumentSelection selection(stage.Doc());
        if (std::string_view(row.command) == "DeleteSelection") {
            // Selects the text given, from the caret on.
            const int lines = static_cast<int>(std::string_view(row.text).size() / 2);
            selection.SetCursor(0, row.caretLine, false);
            selection.SetCursor(0, row.caretLine + lines, true);
            stage.Command("DeleteSelection");
        } else {
            selection.SetCursor(row.caretColumn, row.caretLine, false);
            stage.Command(row.command, row.text);
        }
        EXPECT_EQ(manager.Breakpoints(file), row.want);
        EXPECT_EQ(manager.Breakpoints(file + ".other"), (std::vector<int>{3}));
    }
}

TEST_F(BreakpointsManagerTest, PathsWithSpacesHashesAndDigitsSurviveSaveAndLoad) {
    const std::string store = folder / "breakpoints.txt";
    const std::vector<std::string> paths = {
        file,
        "/src/a b/c#d.c",
        "/src/ends in 42",
        "/src/#",
    };
    {
        // Scoped so this manager is gone before the file is read and a second one loads it.
        BreakpointsManager manager(stage.documents, store, Clock());
        for (const std::string& path : paths) {
            manager.ToggleBreakpoint(12, path);
            manager.ToggleBreakpoint(3, path);
        }
        manager.ToggleBreakpoint(0, "/src/toggled twice");
        manager.ToggleBreakpoint(0, "/src/toggled twice");
        ASSERT_TRUE(manager.SaveBreakpoints());
    }
    const std::optional<std::string> written = ReadWholeFile(store);
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("/src/a b/c#d.c 1700000000 3 12 \n"), std::string::npos) << *written;
    EXPECT_NE(written->find("/src/toggled twice 1700000000 \n"), std::string::npos) << *written;

    BreakpointsManager again(stage.documents, store, Clock());
    ASSERT_EQ(again.Records().size(), paths.size() + 1);
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(again.Records()[i].path, paths[i]);
        EXPECT_EQ(again.Records()[i].lines, (std::vector<int>{3, 12}));
        EXPECT_EQ(again.Records()[i].lastUse, kNow);
    }
    EXPECT_EQ(again.Records().back().path, "/src/toggled twice");
    EXPECT_TRUE(again.Records().back().lines.empty());
}

// A record exactly kForgetAfterSeconds old is dropped when saved; one second younger is kept.
TEST_F(BreakpointsManagerTest, RecordsUntouchedForAYearAreNotWritten) {
    struct Row {
        int64_t now;
        int64_t lastChange;
        bool kept;
    };
    constexpr int64_t kYear = BreakpointsManager::kForgetAfterSeconds;
    // 2^32, so now = k2106 + 10 and lastChange = 10 share their low 32 bits; the record is still
    // dropped, so times are compared in full.
    constexpr int64_t k2106 = int64_t{1} << 32;
    const Row rows[] = {
        {kNow, kNow - kYear, false},
        {kNow, kNow - kYear + 1, true},
        {kNow, kNow, true},
        // Whole 64-bit times: equal low 32 bits are still 136 years apart.
        {k2106 + 10, 10, false},
        {k2106 + 10, k2106 - 100, true},
    };
    const std::string store = folder / "breakpoints.txt";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lastChange);
        WriteTestFile(store, "/src/f.c " + std::to_string(row.lastChange) + " 4 \n");
        // Set before the manager is built, as the clock reads now on each call.
        now = row.now;
        // Loaded, saved and loaded again: an old record is dropped by the save, so the second
        // manager has none.
        const BreakpointsManager manager(stage.documents, store, Clock());
        ASSERT_TRUE(manager.SaveBreakpoints());
        const BreakpointsManager again(stage.documents, store, Clock());
        EXPECT_EQ(again.Records().size(), row.kept ? 1u : 0u);
    }
}

} // namespace
