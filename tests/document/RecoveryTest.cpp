/*
 * Checks the crash-recovery parts of the document layer. RecoveryFile writes a LineStore and its
 * RecoveryInfo to a snapshot file, then reads it back or refuses it with a reason. RecoveryFolder
 * gives each running editor its own locked set of snapshots and lets a later run adopt sets whose
 * owner is gone. RecoveryKeeper decides, from edits, saves and closes, when snapshot files are
 * written or removed. Stores are built directly with StoreOf or through Document, and every test
 * makes its own TempFolder. The folder tests use a forked process as a second editor, kept in step
 * over two pipes.
 */
#include "DocumentTestSupport.h"

#include "core/FileSystem.h"
#include "document/Document.h"
#include "document/LineStore.h"
#include "document/RecoveryFile.h"
#include "document/RecoveryFolder.h"
#include "document/RecoveryKeeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using doctest::LoadText;
using doctest::ReadBytes;
using doctest::Text;
using doctest::WriteBytes;

namespace {

namespace fs = std::filesystem;

// Builds a store the way a loader would: it starts with one empty line, each '\n' opens a new
// empty line, and every other byte goes onto the last line one at a time. So NUL, CR and bytes
// above 127 are plain line content. Example: "a\nb\n" gives the lines "a", "b" and "".
LineStore StoreOf(std::string_view text) {
    LineStore store;
    store.AppendEmptyLine();
    for (const char c : text) {
        if (c == '\n')
            store.AppendEmptyLine();
        else
            store.AppendToLastLine(std::string_view(&c, 1));
    }
    store.FinishAppending();
    return store;
}

struct RoundTripCase {
    const char* name;
    std::string text; // lines joined by '\n'
    // Brace-initialised in field order: path, untitled flag, line ending, caret as {x, y}, then
    // the file's modification time.
    RecoveryInfo info;
};

TEST(RecoveryFileTest, SnapshotsComeBackByteForByte) {
    // The cases cover what a line- or text-based format could lose: an empty text, a trailing line
    // break, bytes that are not text, a path holding '\n' and '%', and text shaped like the "end
    // ..." lines of the damage test below. The third text is built with an explicit length of 10
    // because it holds a NUL, which would otherwise end the string after "a".
    const RoundTripCase cases[] = {
        {"one empty line", "", {"/tmp/a.txt", false, LineEnding::Unix, {0, 0}, 0}},
        {"dos lines", "first\nsecond\n", {"/home/u/b.c", false, LineEnding::Dos, {3, 1}, 17}},
        {"NUL and CR inside lines",
         std::string("a\0b\nc\rd\n\xff\xfe", 10),
         {"/x/y", false, LineEnding::Unix, {1, 2}, 1700000000123456789LL}},
        {"untitled", "typed\n\nmore", {"*** Untitled ***/002", true, LineEnding::Dos, {4, 2}, 0}},
        {"path with a line break and percent",
         "x",
         {"/tmp/odd\nname%41.txt", false, LineEnding::Unix, {0, 0}, 5}},
        {"text that looks like a trailer",
         "end 5 123\nend",
         {"/t", false, LineEnding::Unix, {}, 0}},
    };
    TempFolder folder;
    for (const RoundTripCase& c : cases) {
        const std::string file = folder / "snapshot";
        std::string error;
        // On failure Write fills error, which is printed after the case name.
        ASSERT_TRUE(RecoveryFile::Write(file, c.info, StoreOf(c.text), &error)) << c.name << error;
        const auto back = RecoveryFile::Read(file, &error);
        ASSERT_TRUE(back.has_value()) << c.name << ": " << error;
        // The text comes back as the '\n'-joined lines, so the line ending has to survive
        // separately in info.ending.
        EXPECT_EQ(back->text, c.text) << c.name;
        EXPECT_EQ(back->info.path, c.info.path) << c.name;
        EXPECT_EQ(back->info.untitled, c.info.untitled) << c.name;
        EXPECT_EQ(back->info.ending, c.info.ending) << c.name;
        EXPECT_EQ(back->info.caret, c.info.caret) << c.name;
        EXPECT_EQ(back->info.modTime, c.info.modTime) << c.name;
    }
}

TEST(RecoveryFileTest, ASnapshotCutShortOrChangedIsRefused) {
    TempFolder folder;
    const std::string file = folder / "whole";
    ASSERT_TRUE(RecoveryFile::Write(file, {"/tmp/a", false, LineEnding::Unix, {1, 1}, 9},
                                    StoreOf("alpha\nbeta\ngamma")));
    // Every damaged variant below is cut from, or changed in, these exact bytes of a good
    // snapshot.
    const std::string whole = ReadBytes(file);
    struct Damage {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::string flipped = whole;
    // Changes one byte inside the text and keeps the length, so only a check of the contents, not
    // of the size, can catch it.
    flipped[flipped.find("beta")] = 'B';
    // Every shortening, even the loss of just the final line feed, is reported as "cut short".
    // Only the same-length change is "damaged". Cutting at find("gamma") + 2 keeps the "ga" of the
    // last text line, and size() - 4 ends inside the file's last line.
    const Damage cases[] = {
        {"empty", "", "cut short"},
        {"cut in the text", whole.substr(0, whole.find("gamma") + 2), "cut short"},
        {"cut in the last line", whole.substr(0, whole.size() - 4), "cut short"},
        {"last line feed missing", whole.substr(0, whole.size() - 1), "cut short"},
        {"a byte changed", flipped, "damaged"},
        {"not a snapshot", "hello\nend 0 0\n", "cut short"},
    };
    for (const Damage& c : cases) {
        // folder.Write replaces the same file for each case and returns its path.
        const std::string path = folder.Write("damaged", c.bytes);
        std::string error;
        EXPECT_FALSE(RecoveryFile::Read(path, &error).has_value()) << c.name;
        // The exact wording of the reason is part of what is checked.
        EXPECT_EQ(error, c.reason) << c.name;
    }
}

TEST(LineStoreTest, ASharedCopyKeepsItsTextWhileTheStoreChanges) {
    Document document;
    LoadText(document, "one\ntwo\nthree");
    // ShareLines returns a LineStore that keeps the text as it was at this call, whatever is done
    // to the document afterwards.
    const LineStore copy = document.ShareLines();
    const uint64_t before = document.ChangeCount();
    document.Insert(0, 0, 'X');
    document.Insert(3, 2, '\n');
    document.DeleteRange(0, 1, 0, 2);
    // The growing ChangeCount shows the document really changed while the copy stayed the same.
    EXPECT_GT(document.ChangeCount(), before);
    std::string copied;
    for (int y = 0; y < copy.LineCount(); ++y)
        copied += std::string(copy.Line(y)) + "|";
    EXPECT_EQ(copied, "one|two|three|");
    EXPECT_EQ(Text(document), "Xone\nthr\nee");
}

// A set's lock is held by the process that made it; another process stands in for a second
// editor, and its end (however it ends) frees its set.
TEST(RecoveryFolderTest, OnlySetsWhoseEditorIsGoneAreTakenOver) {
    TempFolder folder;
    const std::string root = folder / "recovery";
    // fromChild carries the child's ready byte to the parent, and toChild carries the parent's go
    // byte that lets the child end.
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecoveryFolder other(root);
        // The child reports 'n' instead of asserting, because a gtest failure inside the forked
        // process would not reach the parent's results.
        bool ok = other.Open();
        ok = ok &&
             RecoveryFile::Write(other.NewSnapshotPath(), {"/a", false, LineEnding::Unix, {}, 0},
                                 StoreOf("from the other editor"));
        const char ready = ok ? 'y' : 'n';
        (void)!write(fromChild[1], &ready, 1);
        char go = 0;
        (void)!read(toChild[0], &go, 1);
        // _exit ends the child without running destructors or exit handlers. Its RecoveryFolder
        // therefore never tidies up, as after a crash, and the child's copy of the test runner
        // reports nothing.
        _exit(0);
    }
    char ready = 0;
    // Waits until the child's set and snapshot exist before this editor opens its own.
    ASSERT_EQ(read(fromChild[0], &ready, 1), 1);
    ASSERT_EQ(ready, 'y');

    RecoveryFolder mine(root);
    ASSERT_TRUE(mine.Open());
    // While the child runs, its set's lock is held, so nothing may be adopted.
    EXPECT_TRUE(mine.AdoptOrphans().empty()) << "the running editor's set was taken";

    // The other editor ends without a word (as kill -9 would end it): its set is now free.
    const char go = 'g';
    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    int status = 0;
    // Reaping the child ensures it has ended, and its lock with it, before adopting again.
    waitpid(child, &status, 0);
    // Adoption moves the orphaned snapshot into this run's set, so its path now starts with
    // SetPath(), and removes the emptied set.
    const auto adopted = mine.AdoptOrphans();
    ASSERT_EQ(adopted.size(), 1u);
    // hotExit is false because the child never called MarkHotExit.
    EXPECT_FALSE(adopted[0].hotExit);
    EXPECT_TRUE(adopted[0].file.starts_with(mine.SetPath()));
    const auto contents = RecoveryFile::Read(adopted[0].file);
    ASSERT_TRUE(contents.has_value());
    EXPECT_EQ(contents->text, "from the other editor");
    // Only this run's set is left.
    int sets = 0;
    // Counts only directories, so a count of 1 means the child's set was removed.
    for (const auto& entry : fs::directory_iterator(root))
        sets += entry.is_directory() ? 1 : 0;
    EXPECT_EQ(sets, 1);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        close(fd);
}

TEST(RecoveryFolderTest, AHotExitIsToldApartAndAnOrderlyExitLeavesNothing) {
    TempFolder folder;
    const std::string root = folder / "recovery";
    {
        RecoveryFolder first(root);
        ASSERT_TRUE(first.Open());
        ASSERT_TRUE(RecoveryFile::Write(first.NewSnapshotPath(),
                                        {"/k", false, LineEnding::Unix, {}, 0}, StoreOf("kept")));
        // A set marked this way outlives first's scope, and the next run sees it with hotExit set.
        first.MarkHotExit();
    }
    {
        RecoveryFolder second(root);
        ASSERT_TRUE(second.Open());
        const auto adopted = second.AdoptOrphans();
        ASSERT_EQ(adopted.size(), 1u);
        EXPECT_TRUE(adopted[0].hotExit);
        // After adopting the other set and removing its own, no set at all is left in root.
        second.RemoveOwnSet();
    }
    EXPECT_TRUE(fs::is_empty(root));
}

TEST(RecoveryFolderTest, ASetLeftUnfinishedIsClearedOnceItIsOld) {
    struct Case {
        const char* name;
        int ageSeconds;
        bool kept;
    };
    // A dot-prefixed set holding only a lock is never adopted. It is kept while new and deleted
    // once it is two minutes old.
    const Case cases[] = {{"two minutes old", 120, false}, {"just made", 0, true}};
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string root = folder / "recovery";
        const std::string unfinished = root + "/.1-2-3";
        // The lock is written first because adding a file to the folder updates the folder's
        // modification time, which the next line then sets back.
        WriteBytes(folder.Write("recovery/.1-2-3/lock", ""), "");
        fs::last_write_time(unfinished,
                            fs::file_time_type::clock::now() - std::chrono::seconds(c.ageSeconds));
        RecoveryFolder mine(root);
        ASSERT_TRUE(mine.Open());
        EXPECT_TRUE(mine.AdoptOrphans().empty()) << c.name;
        EXPECT_EQ(fs::exists(unfinished), c.kept) << c.name;
    }
}

TEST(RecoveryFolderTest, ADamagedSnapshotIsSetAsideWhereNoStartLooks) {
    TempFolder folder;
    const std::string root = folder / "recovery";
    RecoveryFolder mine(root);
    ASSERT_TRUE(mine.Open());
    const std::string file = mine.NewSnapshotPath();
    // Writes only the start of a snapshot, a file that a reader would refuse.
    WriteBytes(file, "Scrivlet recovery 1\npath /a\n");
    // SetAside moves the file under root/damaged/ and returns the new path.
    const std::string aside = mine.SetAside(file);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(aside.starts_with(root + "/damaged/"));
    EXPECT_TRUE(fs::exists(aside));
    RecoveryFolder next(root);
    ASSERT_TRUE(next.Open());
    // A later run does not treat the damaged folder as a set to adopt.
    EXPECT_TRUE(next.AdoptOrphans().empty());
}

class RecoveryKeeperTest : public ::testing::Test {
protected:
    // Sorted, because directory iteration gives no fixed order.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
    int made = 0;
    // The maker names the paths s1, s2, ... in the order the keeper asks for them. With 2.0, a
    // snapshot falls due two seconds after an edit (edit at 1.0, due at 3.0). folder and made are
    // declared first, so they are built before the keeper that uses them.
    RecoveryKeeper keeper{[this] { return folder / ("s" + std::to_string(++made)); }, 2.0};
};

// Each step: the time, an edit (or none), then which snapshot files exist once the writer is done.
TEST_F(RecoveryKeeperTest, SnapshotsFollowEditsSavesAndCloses) {
    Document a;
    LoadText(a, "alpha");
    Document b;
    LoadText(b, "beta");
    // The saved copy lies outside the watched folder, so Files() does not list it.
    const std::string saved = folder.Path() + "/../saved-a.txt";
    struct Step {
        double time;
        const char* action;
        std::vector<const Document*> open;
        std::vector<std::string> files;
        double nextDue;
    };
    // Typing in a at 1.0 sets the due time to 3.0, and a second edit at 2.5 keeps it, so the delay
    // runs from the first unsnapshotted edit. a gets s1 at 3.0, and b's edit at 3.5 gives s2 at
    // 5.5. Undoing b removes s2, and saving a removes s1. Typed again, b reuses s2 instead of
    // asking for s3, and closing b at 11.0 removes it. Poll returns -1 when nothing is pending.
    const Step steps[] = {
        {0.0, "", {&a, &b}, {}, -1.0},
        {1.0, "type a", {&a, &b}, {}, 3.0},
        {2.5, "type a", {&a, &b}, {}, 3.0},
        {3.0, "", {&a, &b}, {"s1"}, -1.0},
        {3.5, "type b", {&a, &b}, {"s1"}, 5.5},
        {5.5, "", {&a, &b}, {"s1", "s2"}, -1.0},
        {6.0, "undo b", {&a, &b}, {"s1"}, -1.0},
        {7.0, "save a", {&a, &b}, {}, -1.0},
        {8.0, "type b", {&a, &b}, {}, 10.0},
        {10.0, "", {&a, &b}, {"s2"}, -1.0},
        {11.0, "", {&a}, {}, -1.0},
    };
    for (const Step& step : steps) {
        const std::string action = step.action;
        if (action == "type a") {
            a.Insert(0, 0, 'x');
        } else if (action == "type b") {
            b.Insert(0, 0, 'y');
        } else if (action == "undo b") {
            b.Undo();
        } else if (action == "save a") {
            EXPECT_TRUE(a.SaveAs(saved));
        }
        EXPECT_DOUBLE_EQ(keeper.Poll(step.open, step.time), step.nextDue) << step.time;
        // Finish waits for the writer, so the listing sees the outcome of this step.
        keeper.Finish();
        EXPECT_EQ(Files(), step.files) << "at " << step.time << " after '" << action << "'";
    }
    fs::remove(saved);
}

TEST_F(RecoveryKeeperTest, EverythingTypedIsOnTheDiskAfterSnapshotAllNow) {
    Document a;
    // CRLF text loads as Dos lines. The snapshot stores the text joined by '\n' and records the
    // ending on its own.
    LoadText(a, "alpha\r\nbeta");
    a.Insert(4, 1, '!');
    a.Cursor().x = 5;
    a.Cursor().y = 1;
    keeper.Poll({&a}, 0.0);
    // Writes at once, without the two-second delay Poll keeps; the first path handed out is s1.
    keeper.SnapshotAllNow({&a});
    const auto back = RecoveryFile::Read(folder / "s1");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->text, "alpha\nbeta!");
    EXPECT_EQ(back->info.ending, LineEnding::Dos);
    EXPECT_EQ(back->info.caret, (TextPosition{5, 1}));
    EXPECT_EQ(back->info.path, a.GetPath());
    EXPECT_EQ(back->info.modTime, a.GetModTime());
    // A caret that moved later is written at the next SnapshotAllNow; the text did not change.
    a.Cursor().x = 0;
    // Rewrites s1 in place, so a caret move on its own is enough to refresh a snapshot.
    keeper.SnapshotAllNow({&a});
    EXPECT_EQ(RecoveryFile::Read(folder / "s1")->info.caret, (TextPosition{0, 1}));
}

} // namespace

namespace {

TEST(RecoveryFileTest, AFileChangedAfterTheSnapshotIsToldApart) {
    TempFolder folder;
    const std::string file = folder.Write("kept.txt", "text");
    const int64_t time = GetFileModTime(file);
    struct Case {
        const char* name;
        RecoveryInfo info;
        bool changed;
    };
    // An equal recorded time means unchanged. An older recorded time, or 0, for a file that exists
    // counts as changed. A file that no longer exists, or an untitled document, counts as
    // unchanged.
    const Case cases[] = {
        {"unchanged", {file, false, LineEnding::Unix, {}, time}, false},
        {"changed since", {file, false, LineEnding::Unix, {}, time - 1000}, true},
        {"made since", {file, false, LineEnding::Unix, {}, 0}, true},
        {"gone", {folder / "gone.txt", false, LineEnding::Unix, {}, time}, false},
        {"untitled", {"*** Untitled ***/001", true, LineEnding::Unix, {}, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.info.FileChangedSince(), c.changed) << c.name;
}

} // namespace
