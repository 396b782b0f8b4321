#include "core/AtomicFileBatch.h"

#include "support/TempFolder.h"
#include "support/WatchedFileOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using Call = WatchedFileOperations::Call;

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(entry.path().string().substr(folder.size() + 1));
    std::sort(names.begin(), names.end());
    return names;
}

// Adds a writer holding `bytes` for each file.
void AddAll(AtomicFileBatch& batch, const std::vector<std::string>& paths,
            const std::string& bytes) {
    for (const std::string& path : paths) {
        auto writer = std::make_unique<AtomicFileWriter>(path);
        writer->Write(bytes);
        writer->Drain();
        batch.Add(std::move(writer));
    }
}

// Every new file's bytes are on the disk before the first rename, and each folder is flushed
// once, after the last rename into it (the files of one folder renamed in the order given).
TEST(AtomicFileBatchTest, AllBytesReachTheDiskBeforeAnyRenameAndEachFolderAfterwards) {
    TempFolder folder;
    const std::vector<std::string> paths = {folder.Write("a.txt", "old"),
                                            folder.Write("b.txt", "old"),
                                            folder.Write("sub/c.txt", "old")};
    WatchedFileOperations watched;
    AtomicFileBatch batch(2);
    AddAll(batch, paths, "new");
    batch.Commit();
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_TRUE(batch.At(i).Committed()) << paths[i];
        EXPECT_EQ(ReadTestFile(paths[i]), "new") << paths[i];
    }
    // The new files' random letters are left out.
    std::vector<std::string> calls;
    for (const std::string& call : watched.Calls()) {
        if (call.rfind("write", 0) != 0)
            calls.push_back(std::regex_replace(call, std::regex("\\.tmp\\w{6}"), ".tmp"));
    }
    ASSERT_EQ(calls.size(), 8u);
    // The flushes run at once, in any order; then each folder's renames, one after another, and
    // its flush after them, the folders at once.
    const std::string root = std::filesystem::path(folder.Path()).filename().string();
    std::sort(calls.begin(), calls.begin() + 3);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
              (std::vector<std::string>{"sync .a.txt.tmp", "sync .b.txt.tmp", "sync .c.txt.tmp"}));
    std::vector<std::string> rest(calls.begin() + 3, calls.end());
    const auto at = [&rest](const std::string& call) {
        return std::find(rest.begin(), rest.end(), call) - rest.begin();
    };
    EXPECT_LT(at("rename .a.txt.tmp a.txt"), at("rename .b.txt.tmp b.txt"));
    EXPECT_LT(at("rename .b.txt.tmp b.txt"), at("sync folder " + root));
    EXPECT_LT(at("rename .c.txt.tmp c.txt"), at("sync folder sub"));
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"rename .a.txt.tmp a.txt", "rename .b.txt.tmp b.txt",
                                              "rename .c.txt.tmp c.txt", "sync folder " + root,
                                              "sync folder sub"}));
    EXPECT_EQ(Entries(folder.Path()),
              (std::vector<std::string>{"a.txt", "b.txt", "sub", "sub/c.txt"}));
}

// One batch puts several rounds of files in place (its flushing threads serve every round), more
// files than it has threads, and fewer.
TEST(AtomicFileBatchTest, OneBatchServesRoundAfterRound) {
    TempFolder folder;
    AtomicFileBatch batch(3);
    for (const size_t files : {7u, 1u, 2u, 5u}) {
        std::vector<std::string> paths;
        for (size_t i = 0; i < files; ++i)
            paths.push_back(folder.Write(std::to_string(files) + "-" + std::to_string(i), "old"));
        const std::string bytes = "new " + std::to_string(files);
        AddAll(batch, paths, bytes);
        batch.Commit();
        ASSERT_EQ(batch.Size(), files);
        for (size_t i = 0; i < files; ++i) {
            EXPECT_TRUE(batch.At(i).Committed()) << paths[i];
            EXPECT_EQ(ReadTestFile(paths[i]), bytes) << paths[i];
        }
        batch.Clear();
    }
    EXPECT_EQ(Entries(folder.Path()).size(), 15u);
}

// One file's write, flush or rename fails: that file keeps its old bytes and its writer says
// why; the others are put in place; no new file is left behind.
TEST(AtomicFileBatchTest, AFailingFileKeepsItsOldBytesAndTheOthersGoOn) {
    struct Row {
        Call call;
        int error;
        const char* reason;
    };
    const Row rows[] = {
        {Call::Write, ENOSPC, "write: "},
        {Call::Sync, EIO, "sync: "},
        {Call::Rename, EXDEV, "rename: "},
    };
    for (const Row& row : rows) {
        TempFolder folder;
        const std::vector<std::string> paths = {folder.Write("a.txt", "old a"),
                                                folder.Write("b.txt", "old b"),
                                                folder.Write("c.txt", "old c")};
        WatchedFileOperations watched;
        watched.FailFor(row.call, ".b.txt.tmp", row.error);
        AtomicFileBatch batch;
        AddAll(batch, paths, "new");
        batch.Commit();
        const std::string why = row.reason + std::string(std::strerror(row.error));
        EXPECT_EQ(batch.At(1).Error(), why);
        EXPECT_FALSE(batch.At(1).Committed());
        EXPECT_EQ(ReadTestFile(paths[1]), "old b") << why;
        EXPECT_EQ(ReadTestFile(paths[0]), "new") << why;
        EXPECT_EQ(ReadTestFile(paths[2]), "new") << why;
        batch.Clear();
        EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}))
            << why;
    }
}

// A stop during the flushes: nothing is renamed and, once the batch is cleared, no new file is
// left.
TEST(AtomicFileBatchTest, AStopBeforeTheRenamesLeavesEveryFileAsItWas) {
    TempFolder folder;
    const std::vector<std::string> paths = {folder.Write("a.txt", "old"),
                                            folder.Write("b.txt", "old")};
    AtomicFileBatch batch;
    AddAll(batch, paths, "new");
    const std::atomic<bool> stop{true};
    batch.Commit(&stop);
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_FALSE(batch.At(i).Committed());
        EXPECT_EQ(ReadTestFile(paths[i]), "old");
    }
    batch.Clear();
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

} // namespace
