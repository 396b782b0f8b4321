/*
 * Tests find and replace in files while the editor's DocViewManager holds open documents. Each
 * test writes files under m_files, opens some of them, runs a FilesSearchEngine to its end with
 * RecordingSink collecting the reported lines, and then checks the disk, the documents and the
 * questions asked. Request fixes the find text "key", the replacement "lock" and a case-sensitive
 * search, so the expectations can quote lines literally. Replacing is checked both for a plain
 * document and for one with unsaved changes, where the answer to the reload question decides
 * whether the file is written.
 */
#include "search/FilesSearchEngine.h"

#include "core/FileOperations.h"
#include "search/FileFinderOpenFiles.h"
#include "search/RecordingSink.h"
#include "views/DocManagerTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using searchtest::RecordingSink;
using searchtest::RunToEnd;
using Lines = std::vector<std::string>;

// Find and replace in files with documents open in the editor.
class FilesSearchDocumentsTest : public viewtest::DocManagerTest {
protected:
    // openFilesOnly makes the engine take its files from the manager's document list rather than
    // walking the folder, as the first test's "Searching in open files" line shows.
    FilesSearchRequest Request(bool replace, bool openFilesOnly) {
        FilesSearchRequest request;
        request.replace = replace;
        request.findText = "key";
        request.replaceText = "lock";
        request.folder = m_files.Path();
        request.options.matchCase = true;
        request.options.openFilesOnly = openFilesOnly;
        return request;
    }
    // Joins the lines with '\n' between them and none after the last, so the expectations ending
    // in "\n" rely on the document counting an empty line after a final line break.
    std::string Text(int index) const {
        const Document& document = Manager().DocumentAt(index);
        std::string text;
        for (int y = 0; y < document.LineCount(); ++y)
            text += std::string(document.GetLine(y)) + (y + 1 < document.LineCount() ? "\n" : "");
        return text;
    }
    DocViewManager& Manager() const { return *m_manager; }

    // Holds every line the engine reports; tests compare its Texts() or single lines such as
    // lines[1].text.
    RecordingSink m_sink;
};

// The open documents' files, in list order, as they are on the disk; untitled ones have none.
TEST_F(FilesSearchDocumentsTest, OpenFilesModeSearchesTheSavedFiles) {
    const std::string a = m_files.Write("a.txt", "key on disk\n");
    const std::string b = m_files.Write("sub/b.txt", "no\nkey\n");
    m_files.Write("c.txt", "key, not open\n");
    ASSERT_GE(Manager().Open(a), 0);
    Manager().NewDocument();
    ASSERT_GE(Manager().Open(b), 0);
    Edit(0); // unsaved changes are not searched
    FilesSearchEngine engine(&m_sink, &Manager());
    ASSERT_TRUE(engine.Start(Request(false, true)));
    RunToEnd(engine);
    // c.txt is on disk but not open, and the untitled document has no file, so both counts stay at
    // 2.
    EXPECT_EQ(m_sink.Texts(), (Lines{"Searching in open files", a, " 1: key on disk", b, " 2: key",
                                     "", "Path contained 2 files", "Filter matched 2 files",
                                     "Match found in 2 files", "Total of 2 matches found"}));
}

// The index starts before the list and may fall outside it when documents close: no folder then.
TEST_F(FilesSearchDocumentsTest, AnIndexOutsideTheListGivesNoFolder) {
    const std::string a = m_files.Write("a.txt", "x");
    const std::string b = m_files.Write("sub/b.txt", "x");
    Manager().Open(a);
    Manager().Open(b);
    FileFinderOpenFiles finder(&Manager());
    // Before the first GetNextFile the index lies before the list, hence no folder.
    EXPECT_EQ(finder.GetCurrentFolder(), "");
    EXPECT_EQ(finder.GetNextFile(), "a.txt");
    EXPECT_EQ(finder.GetCurrentFolder(), m_files.Path());
    EXPECT_EQ(finder.GetNextFile(), "b.txt");
    Manager().Close(1, false);
    Manager().Close(0, false);
    // With both documents closed, index 1 is past the end of the list.
    EXPECT_EQ(finder.GetCurrentFolder(), "");
    EXPECT_EQ(finder.GetNextFile(), std::nullopt);
    EXPECT_EQ(finder.GetCurrentFolder(), "");
    // With no manager there is no list, so the finder yields no file at all.
    FileFinderOpenFiles none(nullptr);
    EXPECT_EQ(none.GetNextFile(), std::nullopt);
}

// After the file's rename the time is set back to what it was, as a coarse file-system clock
// would leave it: the document must be read again all the same.
class RenameKeepingTime : public FileOperations {
public:
    // Installs itself for all file operations until destruction, when the previous one comes back.
    RenameKeepingTime() { m_previous = SetFileOperations(this); }
    ~RenameKeepingTime() override { SetFileOperations(m_previous); }
    int Rename(const char* from, const char* to) override {
        struct stat before {};
        // Only a rename onto an existing file gets its old times back.
        const bool had = stat(to, &before) == 0;
        const int result = FileOperations::Rename(from, to);
        if (result == 0 && had) {
            // utimensat takes the access time first and then the modification time.
            const timespec times[2] = {before.st_atim, before.st_mtim};
            utimensat(AT_FDCWD, to, times, 0);
        }
        return result;
    }

private:
    FileOperations* m_previous;
};

TEST_F(FilesSearchDocumentsTest, AnOpenDocumentIsReadAgainAfterItsFileIsReplaced) {
    const std::string a = m_files.Write("a.txt", "one key\ntwo\n");
    ASSERT_GE(Manager().Open(a), 0);
    // Created after Open, so only the engine's rename during the replacement keeps the old time.
    RenameKeepingTime sameTime;
    FilesSearchEngine engine(&m_sink, &Manager());
    ASSERT_TRUE(engine.Start(Request(true, false)));
    RunToEnd(engine);
    EXPECT_EQ(ReadTestFile(a), "one lock\ntwo\n");
    const int index = Manager().IndexOfPath(a);
    ASSERT_GE(index, 0);
    EXPECT_EQ(Text(index), "one lock\ntwo\n");
    EXPECT_FALSE(Manager().DocumentAt(index).IsModified());
    // The document had no unsaved changes, so no reload question may be asked.
    EXPECT_TRUE(m_questions.empty());
    EXPECT_EQ(m_sink.lines[1].text, "  " + a + " 1 replacements made");
}

// A document with unsaved changes: the file is replaced only when the user gives the changes up.
TEST_F(FilesSearchDocumentsTest, UnsavedChangesAreGivenUpOnlyAfterTheReloadQuestion) {
    // Cancel is tried before Ok; each round rewrites a.txt and opens it again.
    for (const MessageBoxAnswer answer : {MessageBoxAnswer::Cancel, MessageBoxAnswer::Ok}) {
        const std::string a = m_files.Write("a.txt", "one key\n");
        ASSERT_GE(Manager().Open(a), 0);
        int index = Manager().IndexOfPath(a);
        Edit(index, 'z');
        // Clearing the questions and the sink makes each round count only its own question and
        // report lines.
        m_questions.clear();
        AnswerWith({answer});
        m_sink = {};
        FilesSearchEngine engine(&m_sink, &Manager());
        ASSERT_TRUE(engine.Start(Request(true, false)));
        RunToEnd(engine);
        ASSERT_EQ(m_questions.size(), 1u);
        EXPECT_NE(m_questions[0].find("is locally modified"), std::string::npos);
        index = Manager().IndexOfPath(a);
        ASSERT_GE(index, 0);
        if (answer == MessageBoxAnswer::Cancel) {
            EXPECT_EQ(ReadTestFile(a), "one key\n");
            // Edit put 'z' in front of the line; with Cancel both the disk and that change remain.
            EXPECT_EQ(Text(index), "zone key\n");
            EXPECT_EQ(m_sink.lines[1].text,
                      "Didn't replace in file " + a + ": it has unsaved changes in the editor");
            EXPECT_EQ(m_sink.lines.back().text, "Total of 0 replacements made");
        } else {
            EXPECT_EQ(ReadTestFile(a), "one lock\n");
            EXPECT_EQ(Text(index), "one lock\n");
            EXPECT_FALSE(Manager().DocumentAt(index).IsModified());
            EXPECT_EQ(m_sink.lines.back().text, "Total of 1 replacements made");
        }
        // Closing lets the next round's Open start from the rewritten file.
        Manager().Close(index, false);
    }
}

} // namespace
