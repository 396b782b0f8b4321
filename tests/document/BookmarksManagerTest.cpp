// Bookmarks: toggling, finding the next and previous one, following lines through the line
// announcements, and bookmarks.txt read back and written between runs.

#include "document/BookmarksManager.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using doctest::MessageBoxRecorder;

// A fixed time, which records write as 1700000000.
constexpr int64_t kNow = 1'700'000'000;

BookmarksManager::TimeSource FixedTime(const int64_t& now) {
    // The lambda reads now by reference, so a test moves the manager's clock by assigning the
    // variable; the variable must outlive the manager.
    return [&now] { return now; };
}

std::vector<int> Toggled(BookmarksManager& manager, const std::string& path,
                         const std::vector<int>& lines) {
    for (const int line : lines)
        manager.ToggleBookmark(line, path);
    return manager.GetBookmarkedLines(path);
}

TEST(BookmarksManager, TogglingKeepsTheLinesAscendingWithoutDuplicates) {
    struct Row {
        std::vector<int> toggles;
        std::vector<int> want;
    };
    // Toggling a line twice removes it (7 in the second row, 5 in the third), a negative line is
    // not kept, and the result is ascending whatever the toggle order.
    const Row rows[] = {
        {{10, 3, 7}, {3, 7, 10}}, {{10, 3, 7, 7}, {3, 10}}, {{5, 5}, {}},
        {{0, 2, 1}, {0, 1, 2}},   {{-1, 4}, {4}},
    };
    for (const Row& row : rows) {
        BookmarksManager manager;
        EXPECT_EQ(Toggled(manager, "/f.txt", row.toggles), row.want);
    }
}

TEST(BookmarksManager, FindsTheNextAndPreviousBookmarkInARange) {
    struct Row {
        int from;
        int to;
        int next;
        int previous;
    };
    // With bookmarks on 3, 7 and 10, NextBookmark gives the first and PreviousBookmark the last
    // bookmark within from..to, both ends included. A range with no bookmark, or a reversed one
    // such as 9..3, gives -1.
    const Row rows[] = {
        {4, 9, 7, 7},    {11, 20, -1, -1}, {0, 2, -1, -1}, {3, 10, 3, 10},
        {0, 100, 3, 10}, {8, 9, -1, -1},   {7, 7, 7, 7},   {9, 3, -1, -1},
    };
    BookmarksManager manager;
    Toggled(manager, "/f.txt", {3, 7, 10});
    for (const Row& row : rows) {
        EXPECT_EQ(manager.NextBookmark("/f.txt", row.from, row.to), row.next)
            << row.from << ".." << row.to;
        EXPECT_EQ(manager.PreviousBookmark("/f.txt", row.from, row.to), row.previous)
            << row.from << ".." << row.to;
    }
    EXPECT_EQ(manager.NextBookmark("/other.txt", 0, 100), -1);
    EXPECT_EQ(manager.PreviousBookmark("/other.txt", 0, 100), -1);
}

TEST(BookmarksManager, AnswersTheGutterQuestions) {
    BookmarksManager manager;
    Toggled(manager, "/f.txt", {3, 7});
    EXPECT_TRUE(manager.IsBookmarked("/f.txt", 3));
    EXPECT_FALSE(manager.IsBookmarked("/f.txt", 4));
    EXPECT_FALSE(manager.IsBookmarked("/g.txt", 3));
    EXPECT_TRUE(manager.GetBookmarkedLines("/g.txt").empty());
}

// File.txt and file.txt keep separate lines, so no case folding is done.
TEST(BookmarksManager, PathsAreComparedByteForByte) {
    BookmarksManager manager;
    manager.ToggleBookmark(1, "/dir/File.txt");
    manager.ToggleBookmark(2, "/dir/file.txt");
    EXPECT_EQ(manager.GetBookmarkedLines("/dir/File.txt"), std::vector<int>{1});
    EXPECT_EQ(manager.GetBookmarkedLines("/dir/file.txt"), std::vector<int>{2});
}

TEST(BookmarksManager, FollowsLinesThroughTheAnnouncementsOfItsOwnFileOnly) {
    struct Row {
        std::vector<int> start;
        bool deleted;
        int line;
        std::vector<int> want;
    };
    // A deleted line L means line L+1 was joined onto it: marks after L move up one, and a mark on
    // L+1 lands on L in place of L's own. An inserted line L pushes marks from L onward down one,
    // and lines beyond every mark change nothing.
    const Row rows[] = {
        // The line after 6 was joined onto it: 7 and 10 move up.
        {{3, 7, 10}, true, 6, {3, 6, 9}},
        // The mark of the line that took the join goes.
        {{3, 6, 7, 10}, true, 6, {3, 6, 9}},
        {{3, 6}, true, 6, {3}},
        {{3, 7, 10}, true, 20, {3, 7, 10}},
        // Line 7 was split: its mark goes with the second half.
        {{3, 7, 10}, false, 7, {3, 8, 11}},
        {{3, 7, 10}, false, 0, {4, 8, 11}},
        {{3, 7, 10}, false, 11, {3, 7, 10}},
    };
    for (const Row& row : rows) {
        BookmarksManager manager;
        Toggled(manager, "/f.txt", row.start);
        // The same marks on another path, which the announcements for /f.txt must leave alone.
        Toggled(manager, "/other.txt", row.start);
        if (row.deleted)
            NotifyLineDeleted("/f.txt", row.line);
        else
            NotifyLineInserted("/f.txt", row.line);
        EXPECT_EQ(manager.GetBookmarkedLines("/f.txt"), row.want)
            << (row.deleted ? "deleted " : "inserted ") << row.line;
        EXPECT_EQ(manager.GetBookmarkedLines("/other.txt"), row.start);
    }
}

TEST(BookmarksManager, StopsListeningWhenDestroyed) {
    {
        BookmarksManager gone;
        gone.ToggleBookmark(1, "/f.txt");
    }
    // Nothing may reach the destroyed manager.
    NotifyLineInserted("/f.txt", 0);
    BookmarksManager manager;
    manager.ToggleBookmark(1, "/f.txt");
    NotifyLineInserted("/f.txt", 0);
    EXPECT_EQ(manager.GetBookmarkedLines("/f.txt"), std::vector<int>{2});
}

TEST(BookmarksManager, ReadsARecordAsThePathBeforeTheTrailingNumbers) {
    struct Row {
        const char* line;
        std::optional<std::string> path;
        int64_t lastUse = 0;
        std::vector<int> lines;
    };
    // As the rows show, the time is the first number after the path that is followed only by
    // ascending numbers, and earlier numbers stay in the path (/v 1 2). A trailing space or
    // carriage return is ignored, and the path keeps inner spaces, '#' and one trailing space. The
    // time may be negative or exceed 32 bits. With nothing before the numbers, the first number
    // becomes the path. No numbers, only blanks, or a time beyond int64 give no record.
    const Row rows[] = {
        {"/a.txt 1700000000 3 7 ", "/a.txt", kNow, {3, 7}},
        {"/a.txt 1700000000 ", "/a.txt", kNow, {}},
        {"/a.txt 1700000000 3 7", "/a.txt", kNow, {3, 7}},
        {"/a.txt 1700000000 3 7 \r", "/a.txt", kNow, {3, 7}},
        {"/my dir/#notes.txt 1700000000 0 12 ", "/my dir/#notes.txt", kNow, {0, 12}},
        {"# not a comment 1700000000 5 ", "# not a comment", kNow, {5}},
        {"/ends in space  1700000000 1 ", "/ends in space ", kNow, {1}},
        // A path ending in a number: the time is the number followed by ascending lines.
        {"/file 2 1700000000 3 7 ", "/file 2", kNow, {3, 7}},
        {"/v 1 2 1700000000 5 ", "/v 1 2", kNow, {5}},
        {"/big 5000000000 1 ", "/big", 5'000'000'000, {1}},
        {"/old -5 1 ", "/old", -5, {1}},
        {"", std::nullopt, 0, {}},
        {"   ", std::nullopt, 0, {}},
        {"/no/numbers.txt", std::nullopt, 0, {}},
        {"1700000000 3 7", "1700000000", 3, {7}},
        {"/x 12345678901234567890 ", std::nullopt, 0, {}},
    };
    for (const Row& row : rows) {
        const std::optional<BookmarksManager::FileRecord> record =
            BookmarksManager::ParseRecord(row.line);
        ASSERT_EQ(record.has_value(), row.path.has_value()) << "'" << row.line << "'";
        if (!record)
            continue;
        EXPECT_EQ(record->path, *row.path) << row.line;
        EXPECT_EQ(record->lastUse, row.lastUse) << row.line;
        EXPECT_EQ(record->lines, row.lines) << row.line;
    }
}

TEST(BookmarksManager, WritesEachRecordAsPathTimeAndLinesEachFollowedByASpace) {
    const BookmarksManager::FileRecord record{"/d/f.txt", {3, 7}, kNow};
    // Each number, the time included, is followed by one space, so a record without lines still
    // ends in a space.
    EXPECT_EQ(BookmarksManager::FormatRecord(record), "/d/f.txt 1700000000 3 7 ");
    const BookmarksManager::FileRecord empty{"/d/g.txt", {}, kNow};
    EXPECT_EQ(BookmarksManager::FormatRecord(empty), "/d/g.txt 1700000000 ");
}

TEST(BookmarksManager, PathsWithSpacesAndHashesSurviveARestart) {
    TempFolder folder;
    const std::string file = folder / "bookmarks.txt";
    // The second path ends in a number, so reading it back must tell its 12 from the time that
    // follows.
    const std::vector<std::string> paths = {
        "/home/me/My Documents/#notes #2.txt",
        "/tmp/a b/c 12",
        "/plain.txt",
    };
    int64_t now = kNow;
    {
        BookmarksManager manager(file, FixedTime(now));
        for (const std::string& path : paths)
            Toggled(manager, path, {12, 3});
        ASSERT_TRUE(manager.SaveBookmarks());
    }
    // Records come out in the order the paths were first toggled, with lines ascending even though
    // 12 was toggled before 3.
    EXPECT_EQ(ReadTestFile(file), "/home/me/My Documents/#notes #2.txt 1700000000 3 12 \n"
                                  "/tmp/a b/c 12 1700000000 3 12 \n"
                                  "/plain.txt 1700000000 3 12 \n");
    BookmarksManager again(file, FixedTime(now));
    ASSERT_EQ(again.Records().size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(again.Records()[i].path, paths[i]);
        EXPECT_EQ(again.Records()[i].lines, (std::vector<int>{3, 12}));
        EXPECT_EQ(again.Records()[i].lastUse, kNow);
    }
}

TEST(BookmarksManager, ForgetsRecordsUntouchedForAYearComparingWholeTimes) {
    struct Row {
        int64_t lastUse;
        int64_t now;
        bool kept;
    };
    // Times past 2038 do not fit 32 bits; cut down to them the first row would look ancient.
    constexpr int64_t kLate = (int64_t{1} << 32) + 100;
    // A record is kept while now minus its last use is below kForgetAfterSeconds, and dropped at
    // exactly that age or more; a last use ahead of now is kept.
    const Row rows[] = {
        {kLate, kLate + 10, true},
        {kNow, kNow + BookmarksManager::kForgetAfterSeconds - 1, true},
        {kNow, kNow + BookmarksManager::kForgetAfterSeconds, false},
        {kLate, kLate + BookmarksManager::kForgetAfterSeconds, false},
        {kNow, kNow + 3 * BookmarksManager::kForgetAfterSeconds, false},
        {kNow + 50, kNow, true},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        const std::string file =
            folder.Write("bookmarks.txt", "/old.txt " + std::to_string(row.lastUse) + " 4 \n");
        int64_t now = row.now;
        BookmarksManager manager(file, FixedTime(now));
        // The fresh record gets the same last use as the one read from the file, so both must be
        // kept or forgotten together by the time the next manager has read the saved file.
        now = row.lastUse;
        manager.ToggleBookmark(9, "/fresh.txt");
        now = row.now;
        ASSERT_TRUE(manager.SaveBookmarks());
        BookmarksManager next(file, FixedTime(now));
        EXPECT_EQ(next.GetBookmarkedLines("/old.txt").size(), row.kept ? 1u : 0u)
            << row.lastUse << " at " << row.now;
        EXPECT_EQ(next.GetBookmarkedLines("/fresh.txt").size(), row.kept ? 1u : 0u);
    }
}

TEST(BookmarksManager, ToggleAndGotoRenewTheLastUse) {
    int64_t now = kNow;
    BookmarksManager manager({}, FixedTime(now));
    manager.ToggleBookmark(1, "/f.txt");
    now += 100;
    // TouchBookmarks stamps the record with the clock's current time.
    manager.TouchBookmarks("/f.txt");
    EXPECT_EQ(manager.Records().front().lastUse, kNow + 100);
    now += 100;
    manager.ToggleBookmark(1, "/f.txt");
    EXPECT_EQ(manager.Records().front().lastUse, kNow + 200);
    // An empty record stays until it expires.
    EXPECT_EQ(manager.Records().size(), 1u);
}

TEST(BookmarksManager, LeavesOutUntitledDocumentsAndMergesRepeatedPaths) {
    TempFolder folder;
    const std::string file = folder.Write(
        "bookmarks.txt", "/f.txt 1700000000 5 \nnot a record\n\n/f.txt 1700000009 2 5 \n");
    int64_t now = kNow;
    BookmarksManager manager(file, FixedTime(now));
    ASSERT_EQ(manager.Records().size(), 1u);
    EXPECT_EQ(manager.GetBookmarkedLines("/f.txt"), (std::vector<int>{2, 5}));
    EXPECT_EQ(manager.Records().front().lastUse, kNow + 9);
    // A document named Untitled gets its mark, but the saved file leaves it out.
    manager.ToggleBookmark(0, "Untitled");
    ASSERT_TRUE(manager.SaveBookmarks());
    EXPECT_EQ(ReadTestFile(file), "/f.txt 1700000009 2 5 \n");
}

TEST(BookmarksManager, AMissingFileIsNoBookmarksAndAFailedSaveIsASeriousError) {
    TempFolder folder;
    MessageBoxRecorder boxes;
    // The folder missing does not exist, so loading finds no file and saving cannot create one.
    const std::string file = folder / "missing/bookmarks.txt";
    BookmarksManager manager(file);
    EXPECT_TRUE(manager.Records().empty());
    // A missing file is read as no bookmarks, without any message box.
    EXPECT_TRUE(boxes.boxes.empty());
    manager.ToggleBookmark(1, "/f.txt");
    EXPECT_FALSE(manager.SaveBookmarks());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Serious Error");
    EXPECT_NE(boxes.boxes[0].text.find("Couldn't create " + file), std::string::npos);
}

TEST(BookmarksManager, AnswersItsCommands) {
    TempFolder folder;
    const std::string file = folder / "bookmarks.txt";
    BookmarksManager manager(file);
    Toggled(manager, "/my dir/f.txt", {7, 3});
    // Lines come back one-based and space-separated, so bookmarks on 3 and 7 read "4 8"; command
    // names match whatever their case.
    const CommandResult lines = manager.ReceiveCommand("test", "getbookmarks", "/my dir/f.txt");
    ASSERT_TRUE(lines.HasValue());
    EXPECT_EQ(lines.Text(), "4 8");
    const CommandResult none = manager.ReceiveCommand("test", "GetBookmarks", "/other.txt");
    ASSERT_TRUE(none.HasValue());
    EXPECT_EQ(none.Text(), "");
    // Save writes the file and returns nothing; an unknown command returns null.
    EXPECT_TRUE(manager.ReceiveCommand("test", "Save", std::nullopt).IsNothing());
    EXPECT_NE(ReadTestFile(file).find("/my dir/f.txt "), std::string::npos);
    EXPECT_TRUE(manager.ReceiveCommand("test", "Frobnicate", std::nullopt).IsNull());
    EXPECT_EQ(manager.Name(), "BookmarksManager");
}

} // namespace
