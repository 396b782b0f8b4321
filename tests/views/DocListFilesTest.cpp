// The document list's small parts: recent_files.txt, opened_files.prj and folder labels.
#include "support/TempFolder.h"
#include "views/FolderLabel.h"
#include "views/OpenedFiles.h"
#include "views/RecentFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Reads the whole file in binary mode, so the tests compare the exact bytes that were written,
// line feeds included.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each case adds paths in order and expects the list newest first. Only five entries are kept.
// Re-adding an identical path moves it to the front instead of duplicating it. For example, /1 to
// /5 followed by /1 again gives /1, /5, /4, /3, /2, while adding /6 pushes /1 out.
TEST(RecentFilesTest, AddKeepsFiveNewestFirstAndMovesAnExactMatchToTheFront) {
    struct Case {
        std::vector<std::string> added;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"/a"}, {"/a"}},
        {{"/a", "/b", "/a"}, {"/a", "/b"}},
        {{"/a", "/A"}, {"/A", "/a"}}, // paths differ by case: two files
        {{"/1", "/2", "/3", "/4", "/5", "/6"}, {"/6", "/5", "/4", "/3", "/2"}},
        {{"/1", "/2", "/3", "/4", "/5", "/1"}, {"/1", "/5", "/4", "/3", "/2"}},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, so no entries carry over from the previous case.
        RecentFiles recent;
        for (const std::string& path : c.added)
            recent.Add(path);
        EXPECT_EQ(recent.Entries(), c.expected) << c.added.size();
    }
}

// Paths that look like comments, quotes, a comma and a number, or that carry padding spaces, must
// be written and read back unaltered. The file format adds no escaping or trimming of its own.
TEST(RecentFilesTest, PathsComeBackExactlyAndBadLinesAreSkippedWhole) {
    TempFolder folder;
    const std::string file = folder / "recent_files.txt";
    RecentFiles recent;
    const std::vector<std::string> strange = {"/x/# not a comment", "/x/\"quoted\".txt", "/x/a, 12",
                                              "  /x/spaces  "};
    for (const std::string& path : strange)
        recent.Add(path);
    ASSERT_TRUE(recent.Write(file));
    // The file lists the oldest entry first, the reverse of Entries(). Adding each line in turn
    // while reading therefore restores newest first.
    EXPECT_EQ(ReadFile(file), "/x/# not a comment\n/x/\"quoted\".txt\n/x/a, 12\n  /x/spaces  \n");
    RecentFiles reread;
    reread.Read(file);
    EXPECT_EQ(reread.Entries(), recent.Entries());

    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> expected;
    };
    // An empty line is dropped. A last line without a line feed still counts. A 5000-character
    // line is skipped whole rather than cut, leaving /b and /a.
    const Case cases[] = {
        {"empty lines skipped", "/a\n\n/b\n", {"/b", "/a"}},
        {"no final line feed", "/a\n/b", {"/b", "/a"}},
        {"too long a line", "/a\n" + std::string(5000, 'x') + "\n/b\n", {"/b", "/a"}},
    };
    for (const Case& c : cases) {
        // The temporary stream is flushed and closed at the end of this statement, before Read
        // opens the file.
        std::ofstream(file, std::ios::binary) << c.text;
        // Reading replaces the entries from the earlier read instead of adding to them, since only
        // the case's own paths are expected.
        reread.Read(file);
        EXPECT_EQ(reread.Entries(), c.expected) << c.what;
    }
    // A missing file leaves the list empty, which also clears what the previous read loaded.
    reread.Read(folder / "missing.txt");
    EXPECT_TRUE(reread.Entries().empty());
}

// The split happens at the last comma, so commas inside a file name survive. When there is no
// comma, or nothing numeric follows it, the whole line is the path and the line number is 0.
TEST(OpenedFilesTest, LinesGiveThePathBeforeTheLastCommaAndTheLineAfterIt) {
    struct Case {
        std::string line;
        OpenedFile expected;
    };
    const Case cases[] = {
        {"/a/b.txt, 12", {"/a/b.txt", 12}},
        {"/a/b.txt,3", {"/a/b.txt", 3}},
        {"/a/x, y.txt, 7", {"/a/x, y.txt", 7}},
        {"/a/#\"q\".txt, 0", {"/a/#\"q\".txt", 0}},
        {"/a/no-number.txt", {"/a/no-number.txt", 0}},
        {"/a/x, y.txt", {"/a/x, y.txt", 0}}, // nothing numeric after the comma
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseOpenedFileLine(c.line), c.expected) << c.line;
}

// Each entry is written as "path, line" in the given order. Reading those exact bytes gives back
// the same list.
TEST(OpenedFilesTest, WrittenFilesReadBackExactly) {
    TempFolder folder;
    const std::string file = folder / "opened_files.prj";
    const std::vector<OpenedFile> files = {
        {"/w/a, b.txt", 4}, {"/w/#hash.txt", 0}, {"/w/\"q\".txt", 120}};
    ASSERT_TRUE(WriteOpenedFiles(file, files));
    EXPECT_EQ(ReadFile(file), "/w/a, b.txt, 4\n/w/#hash.txt, 0\n/w/\"q\".txt, 120\n");
    EXPECT_EQ(ReadOpenedFiles(file), files);
    // A 6000-character line in the middle is skipped whole, and the entries on both sides of it
    // are kept.
    std::ofstream(file, std::ios::binary) << "/w/a, 1\n"
                                          << std::string(6000, 'p') << ", 2\n/w/b, 3\n";
    EXPECT_EQ(ReadOpenedFiles(file), (std::vector<OpenedFile>{{"/w/a", 1}, {"/w/b", 3}}));
    EXPECT_TRUE(ReadOpenedFiles(folder / "missing.prj").empty());
    // A failed write leaves nothing half-written.
    EXPECT_FALSE(WriteOpenedFiles(folder / "no/such/folder/opened_files.prj", files));
}

// In every case the first and last folder parts stay whole. The parts between them are cut to
// their first character from the left until the text fits. If nothing was cut, shortened stays
// false, even when the text is still too wide. If something was cut, shortened is true even if the
// shortest form is still too wide.
TEST(FolderLabelTest, LongFoldersLoseLettersFromTheLeftUntilTheyFit) {
    // Every character is 1 pixel wide.
    const TextMeasure measure = [](std::string_view text) { return static_cast<int>(text.size()); };
    struct Case {
        const char* folder;
        int width;
        const char* label;
        bool shortened;
    };
    const Case cases[] = {
        {"/home/me/projects/editor", 100, "/home/me/projects/editor", false},
        {"/home/me/projects/editor", 23, "/home/m/projects/editor", true},
        {"/home/me/projects/editor", 18, "/home/m/p/editor", true},
        {"/home/me/projects/editor", 5, "/home/m/p/editor", true}, // shortest form, too wide
        {"/home", 2, "/home", false},                              // nothing to shorten
        {"/home/me", 3, "/home/me", false},                        // the last part stays whole
        {"*** Untitled ***", 3, "*** Untitled ***", false},
        // A component is cut to its first character, not its first byte.
        {"/home/\xC3\xA9t\xC3\xA9/\xE4\xB8\xAD\xE6\x96\x87/src", 14,
         "/home/\xC3\xA9/\xE4\xB8\xAD/src", true},
    };
    for (const Case& c : cases) {
        // The width is measured by the lambda above, so each case's width is a count of bytes.
        const FolderLabel label = AbbreviateFolder(c.folder, c.width, measure);
        EXPECT_EQ(label.text, c.label) << c.folder << " in " << c.width;
        EXPECT_EQ(label.shortened, c.shortened) << c.folder << " in " << c.width;
    }
}

} // namespace
