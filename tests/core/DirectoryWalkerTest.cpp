/*
 * Tests DirectoryWalker, which hands out a folder's entries one at a time through GetNextItem.
 * When recursive it also descends into subfolders, exposing the folder being listed both as a path
 * and as an open descriptor. The Walk helper collects every entry as a path relative to the root
 * and checks that the path and the descriptor name the same file. The tests cover ordering, which
 * file types appear, link loops, a missing root, and folders removed during a walk.
 */
#include "core/DirectoryWalker.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Every entry the walk returns, as a path below the root ("s1/a"), folders marked with "/". The
// open folder the walk offers names each entry as its whole path does.
std::vector<std::string> Walk(const std::string& root, bool recursive) {
    DirectoryWalker walker(root, recursive);
    std::vector<std::string> found;
    while (auto entry = walker.GetNextItem()) {
        std::string folder = walker.CurrentFolder();
        struct stat byPath {};
        struct stat byFolder {};
        // Inode numbers are unique only within one device, so both st_ino and st_dev are compared.
        EXPECT_EQ(stat((folder + "/" + entry->name).c_str(), &byPath), 0) << entry->name;
        EXPECT_EQ(fstatat(walker.CurrentFolderFd(), entry->name.c_str(), &byFolder, 0), 0)
            << entry->name;
        EXPECT_EQ(byFolder.st_ino, byPath.st_ino) << entry->name;
        EXPECT_EQ(byFolder.st_dev, byPath.st_dev) << entry->name;
        // Strips the root and its slash, so with root /t and folder /t/s1/deep the prefix becomes
        // s1/deep/. The root itself gives an empty prefix.
        folder = folder.size() > root.size() ? folder.substr(root.size() + 1) + "/" : "";
        found.push_back(folder + entry->name + (entry->isFolder ? "/" : ""));
    }
    // Once the walk ends, no folder stays open: the path is empty and the descriptor is -1.
    EXPECT_EQ(walker.CurrentFolder(), "");
    EXPECT_EQ(walker.CurrentFolderFd(), -1);
    return found;
}

// A recursive walk lists files but not folders. Each folder's files come sorted first, then its
// subfolders are entered last-found first, so s2 comes before s1. A trailing slash on the root
// makes no difference.
TEST(DirectoryWalkerTest, RecursiveWalkGivesFilesFirstAndLastFoundFolderFirst) {
    TempFolder folder;
    for (const char* file : {"f2", "f1", "s1/a", "s1/deep/z", "s2/b", "s2/c"})
        folder.Write(file, "x");
    EXPECT_EQ(Walk(folder.Path(), true),
              (std::vector<std::string>{"f1", "f2", "s2/b", "s2/c", "s1/a", "s1/deep/z"}));
    EXPECT_EQ(Walk(folder.Path(), false), (std::vector<std::string>{"f1", "f2", "s1/", "s2/"}));
    EXPECT_EQ(Walk(folder.Path() + "/", false),
              (std::vector<std::string>{"f1", "f2", "s1/", "s2/"}));
}

// Names compare as lowercase first, so '_' (0x5F) sorts before 'a' (0x61) even though it is above
// 'A' bytewise, and "10" sorts before "9". Names that tie, such as A and a, then fall back to
// bytes, with uppercase first.
TEST(DirectoryWalkerTest, ListingsAreSortedCaseBlindThenBytewise) {
    TempFolder folder;
    for (const char* file : {"b", "B", "a", "A", "c.txt", "C", "_x", "10", "9"})
        folder.Write(file, "x");
    EXPECT_EQ(Walk(folder.Path(), false),
              (std::vector<std::string>{"10", "9", "_x", "A", "a", "B", "b", "C", "c.txt"}));
}

// Links are followed, so a link to a file lists as a file and a link to a folder as a folder. The
// broken link, the pipe and the socket are left out, and the socket is bound only if its path fits
// in sun_path.
TEST(DirectoryWalkerTest, ListsOnlyRegularFilesAndFolders) {
    TempFolder folder;
    folder.Write("real/file", "x");
    folder.Write("plain", "x");
    ASSERT_EQ(symlink("plain", (folder / "link-to-file").c_str()), 0);
    ASSERT_EQ(symlink("real", (folder / "link-to-folder").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (folder / "broken-link").c_str()), 0);
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder / "sock";
    if (socketPath.size() < sizeof address.sun_path) {
        socketPath.copy(address.sun_path, socketPath.size());
        bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    close(sock);
    EXPECT_EQ(Walk(folder.Path(), false),
              (std::vector<std::string>{"link-to-file", "link-to-folder/", "plain", "real/"}));
    // The folder behind the link is the same folder: it is entered once, by the name found first.
    EXPECT_EQ(Walk(folder.Path(), true),
              (std::vector<std::string>{"link-to-file", "plain", "link-to-folder/file"}));
}

// A link to the parent and a link to the folder itself both lead to folders already walked. Each
// is entered at most once, so the walk ends after the one file.
TEST(DirectoryWalkerTest, LinkLoopsEnd) {
    TempFolder folder;
    folder.Write("a/file", "x");
    ASSERT_EQ(symlink("..", (folder / "a/up").c_str()), 0);
    ASSERT_EQ(symlink(".", (folder / "self").c_str()), 0);
    EXPECT_EQ(Walk(folder.Path(), true), (std::vector<std::string>{"a/file"}));
}

// A missing root gives an error text and no entries, however often GetNextItem is called. A file
// given as root also fails, while a real folder gives an empty error.
TEST(DirectoryWalkerTest, MissingRootGivesAnErrorAndNoEntries) {
    TempFolder folder;
    DirectoryWalker walker(folder / "absent", true);
    EXPECT_EQ(walker.ErrorText(), "Path not found");
    EXPECT_FALSE(walker.GetNextItem());
    EXPECT_FALSE(walker.GetNextItem());
    const std::string file = folder.Write("file", "x");
    DirectoryWalker notAFolder(file, false);
    EXPECT_FALSE(notAFolder.ErrorText().empty());
    EXPECT_FALSE(notAFolder.GetNextItem());
    DirectoryWalker fine(folder.Path(), false);
    EXPECT_EQ(fine.ErrorText(), "");
}

// s2, found after s1, is entered first. Removing s1 while b is handled means s1 cannot be listed
// when its turn comes, so it is skipped with its path and reason recorded, and the walk still ends
// normally.
TEST(DirectoryWalkerTest, AFolderThatVanishesIsSkippedAndTheWalkGoesOn) {
    TempFolder folder;
    for (const char* file : {"f", "s1/a", "s2/b"})
        folder.Write(file, "x");
    DirectoryWalker walker(folder.Path(), true);
    std::vector<std::string> names;
    while (auto entry = walker.GetNextItem()) {
        names.push_back(entry->name);
        if (entry->name == "b")
            std::filesystem::remove_all(folder / "s1"); // found, not yet listed
    }
    EXPECT_EQ(names, (std::vector<std::string>{"f", "b"}));
    EXPECT_EQ(walker.SkippedFolders(), std::vector<std::string>{folder / "s1"});
    EXPECT_EQ(walker.SkippedReasons(), std::vector<std::string>{"Path not found"});

    // Here s1 is already gone, so removing s2 after the first entry leaves nothing to walk, and s2
    // is skipped the same way.
    DirectoryWalker early(folder.Path(), true);
    ASSERT_EQ(early.GetNextItem()->name, "f");
    std::filesystem::remove_all(folder / "s2"); // listed in the root, gone before it is entered
    EXPECT_FALSE(early.GetNextItem());
    EXPECT_EQ(early.SkippedFolders(), std::vector<std::string>{folder / "s2"});
    EXPECT_EQ(early.SkippedReasons(), std::vector<std::string>{"Path not found"});
}

} // namespace
