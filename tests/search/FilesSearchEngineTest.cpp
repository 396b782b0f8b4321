#include "search/FilesSearchEngine.h"

#include "core/Charset.h"
#include "core/FileBatchReader.h"
#include "core/FileOperations.h"
#include "core/FrameWake.h"
#include "core/TextEncoding.h"
#include "document/DocumentServices.h"
#include "gui/GuiServices.h"
#include "search/RecordingSink.h"
#include "support/TempFolder.h"
#include "support/WatchedFileOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using searchtest::RecordingSink;
using searchtest::RunToEnd;
using Lines = std::vector<std::string>;

FilesSearchRequest Find(const std::string& folder, const std::string& text,
                        const std::string& filters = "") {
    FilesSearchRequest request;
    request.findText = text;
    request.folder = folder;
    request.filters = filters;
    request.options.matchCase = true;
    return request;
}

FilesSearchRequest Replace(const std::string& folder, const std::string& text,
                           const std::string& replacement) {
    FilesSearchRequest request = Find(folder, text);
    request.replace = true;
    request.replaceText = replacement;
    return request;
}

Lines FindSummary(int seen, int passed, int withMatches, int total) {
    return {"", "Path contained " + std::to_string(seen) + " files",
            "Filter matched " + std::to_string(passed) + " files",
            "Match found in " + std::to_string(withMatches) + " files",
            "Total of " + std::to_string(total) + " matches found"};
}

Lines Join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The status bar's messages, as the engine shows them without a window.
class StatusRecorder : public DocumentServices {
public:
    StatusRecorder() { m_previous = SetDocumentServices(this); }
    ~StatusRecorder() override { SetDocumentServices(m_previous); }
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    void ShowError(std::string_view text) override { errors.emplace_back(text); }

    std::vector<std::string> messages;
    std::vector<std::string> errors;

private:
    DocumentServices* m_previous;
};

class FilesSearchEngineTest : public ::testing::Test {
protected:
    Lines Run(const FilesSearchRequest& request) {
        EXPECT_TRUE(m_engine.Start(request));
        RunToEnd(m_engine);
        EXPECT_FALSE(m_engine.IsRunning());
        return m_sink.Texts();
    }

    TempFolder m_folder;
    RecordingSink m_sink;
    FilesSearchEngine m_engine{&m_sink, nullptr};
};

// Matches on the first line and on a last line without a line break, several on one line, a
// subfolder, an empty file and a binary file (skipped and counted).
TEST_F(FilesSearchEngineTest, FindListsEachMatchUnderItsFileInWalkOrder) {
    m_folder.Write("a.txt", "key first\nnone\nkey, key\nlast key");
    m_folder.Write("b.bin", "key\0key"s);
    m_folder.Write("empty.txt", "");
    m_folder.Write("sub/c.txt", "\n\nthe key\n");
    m_folder.Write("sub/d.txt", "nothing");
    const Lines expected =
        Join({"Searching in " + m_folder.Path() + "/...", "a.txt:", " 1: key first", " 3: key, key",
              " 3: key, key", " 4: last key", "sub/c.txt:", " 3: the key"},
             Join(FindSummary(5, 5, 2, 5), {"Skipped 1 binary files"}));
    EXPECT_EQ(Run(Find(m_folder.Path(), "key")), expected);
    const std::string a = m_folder / "a.txt";
    const std::string c = m_folder / "sub/c.txt";
    ASSERT_EQ(m_sink.lines.size(), expected.size());
    // Headings and summary open nothing; a match line opens its file at its line.
    const std::vector<std::pair<std::string, int>> opens = {{"", -1}, {"", -1}, {a, 1},   {a, 3},
                                                            {a, 3},   {a, 4},   {"", -1}, {c, 3}};
    for (size_t i = 0; i < opens.size(); ++i) {
        EXPECT_EQ(m_sink.lines[i].path, opens[i].first) << i;
        EXPECT_EQ(m_sink.lines[i].line, opens[i].second) << i;
    }
    EXPECT_EQ(m_sink.clears, 1);
    EXPECT_EQ(m_sink.cursorToTop, 1);
}

// Results come in walk order however many workers finish in whatever order: many files, one
// large one first.
TEST_F(FilesSearchEngineTest, ResultsFollowTheWalkWhateverOrderWorkersFinishIn) {
    std::string big;
    for (int i = 0; i < 200000; ++i)
        big += "a line of text without it\n";
    m_folder.Write("000.txt", big + "key\n");
    Lines expected = {"Searching in " + m_folder.Path() + "/...", "000.txt:", " 200001: key"};
    for (int i = 1; i < 60; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.txt", i);
        m_folder.Write(name, "key " + std::to_string(i));
        expected.push_back(std::string(name) + ":");
        expected.push_back(" 1: key " + std::to_string(i));
    }
    FilesSearchEngine engine(&m_sink, nullptr, 4);
    engine.SetStepBudget(0);
    ASSERT_TRUE(engine.Start(Find(m_folder.Path(), "key")));
    RunToEnd(engine);
    EXPECT_EQ(m_sink.Texts(), Join(expected, FindSummary(60, 60, 60, 60)));
}

TEST_F(FilesSearchEngineTest, FiltersChooseTheFilesAndTheSummaryCountsThem) {
    for (const char* name : {"a.c", "b.C", "c.h", "d.txt", "sub/e.c"})
        m_folder.Write(name, "key");
    const std::string head = "Searching in " + m_folder.Path() + "/...";
    EXPECT_EQ(Run(Find(m_folder.Path(), "key", "*.c")),
              Join({head, "a.c:", " 1: key", "b.C:", " 1: key", "sub/e.c:", " 1: key"},
                   FindSummary(5, 3, 3, 3)));
    EXPECT_EQ(Run(Find(m_folder.Path(), "key", " ;")), Join({head}, FindSummary(5, 0, 0, 0)));
}

// A filter that does not compile, a pattern that does not compile, a missing folder: nothing
// starts. The first two are told on the status bar and leave the results alone; the folder's
// error is the line before the header.
TEST_F(FilesSearchEngineTest, NothingStartsOnABadFilterPatternOrFolder) {
    m_folder.Write("a.txt", "key");
    StatusRecorder status;
    EXPECT_FALSE(m_engine.Start(Find(m_folder.Path(), "key", "?.txt")));
    FilesSearchRequest badPattern = Find(m_folder.Path(), "a(b");
    badPattern.options.regex = true;
    EXPECT_FALSE(m_engine.Start(badPattern));
    ASSERT_EQ(status.errors.size(), 2u);
    EXPECT_EQ(status.errors[0], "File name filter doesn't compile (glob was ?.txt)");
    EXPECT_EQ(status.errors[1].rfind("Regular expression compilation failed at offset 3", 0), 0u)
        << status.errors[1];
    EXPECT_EQ(m_sink.clears, 0);
    EXPECT_FALSE(m_engine.IsRunning());

    const std::string missing = m_folder / "missing";
    EXPECT_FALSE(m_engine.Start(Find(missing, "key")));
    EXPECT_FALSE(m_engine.IsRunning());
    EXPECT_EQ(m_sink.Texts(), (Lines{"Path not found", "Searching in " + missing + "/..."}));
}

// Files listed and then gone before they are read (a file deleted, one replaced by a dangling
// link, one by a pipe: opening a pipe must not wait for a writer) and folders gone before they
// are listed: each gives its line, and the walk goes on to the end.
TEST_F(FilesSearchEngineTest, UnreadableFilesAndFoldersAreReportedAndTheWalkGoesOn) {
    for (const char* name :
         {"a.txt", "gone.txt", "link.txt", "pipe.txt", "s1/x.txt", "s2/y.txt", "s3/z.txt"})
        m_folder.Write(name, "key");
    ASSERT_TRUE(m_engine.Start(Find(m_folder.Path(), "key")));
    // The root is listed by now; s1, s2 and s3 are not.
    std::filesystem::remove(m_folder / "gone.txt");
    std::filesystem::remove(m_folder / "link.txt");
    std::filesystem::create_symlink(m_folder / "nowhere", m_folder / "link.txt");
    std::filesystem::remove(m_folder / "pipe.txt");
    ASSERT_EQ(mkfifo((m_folder / "pipe.txt").c_str(), 0600), 0);
    std::filesystem::remove_all(m_folder / "s2");
    RunToEnd(m_engine);
    const Lines expected = Join({"Searching in " + m_folder.Path() + "/...", "a.txt:", " 1: key",
                                 "Couldn't open file " + (m_folder / "gone.txt"),
                                 "Couldn't open file " + (m_folder / "link.txt"),
                                 "Couldn't open file " + (m_folder / "pipe.txt"),
                                 "Couldn't read folder " + (m_folder / "s2") + ": Path not found",
                                 "s3/z.txt:", " 1: key", "s1/x.txt:", " 1: key"},
                                Join(FindSummary(6, 6, 3, 3), {"Couldn't read 1 folders"}));
    EXPECT_EQ(m_sink.Texts(), expected);
}

// The whole tree vanishes after its root was listed: the root's files cannot be opened and its
// folder cannot be read, and the search still ends with its summary.
TEST_F(FilesSearchEngineTest, AFolderThatVanishesDuringTheWalk) {
    const std::string root = m_folder / "root";
    m_folder.Write("root/a.txt", "key");
    m_folder.Write("root/sub/b.txt", "key");
    ASSERT_TRUE(m_engine.Start(Find(root, "key")));
    std::filesystem::remove_all(root);
    RunToEnd(m_engine);
    EXPECT_EQ(m_sink.Texts(),
              Join({"Searching in " + root + "/...", "Couldn't open file " + root + "/a.txt",
                    "Couldn't read folder " + root + "/sub: Path not found"},
                   Join(FindSummary(1, 1, 0, 0), {"Couldn't read 1 folders"})));
}

// The names the engine asks the GUI to show.
class ShowRecorder : public DefaultGuiServices {
public:
    ShowRecorder() { SetGuiServices(this); }
    ~ShowRecorder() override { SetGuiServices(nullptr); }
    void Show(std::string_view name) override { shown.emplace_back(name); }

    std::vector<std::string> shown;
};

TEST_F(FilesSearchEngineTest, AStartedSearchBringsTheResultsToTheFront) {
    m_folder.Write("a.txt", "key");
    StatusRecorder status;
    ShowRecorder gui;
    EXPECT_FALSE(m_engine.Start(Find(m_folder.Path(), "key", "[ch")));
    EXPECT_TRUE(gui.shown.empty());
    Run(Find(m_folder.Path(), "key"));
    EXPECT_EQ(gui.shown, std::vector<std::string>{"SearchResultsView"});
}

// Files just under, at and over the read limit, and a NUL just inside and just past the part
// that tells a binary file, give the same results whether the files are read or mapped.
TEST_F(FilesSearchEngineTest, ReadAndMappedFilesAreSearchedAlike) {
    constexpr size_t kLimit = 4096;
    const std::string line(99, 'x');
    const auto padded = [&line](size_t size, const std::string& tail) {
        std::string bytes;
        while (bytes.size() + tail.size() < size)
            bytes +=
                line.substr(0, std::min(line.size(), size - tail.size() - bytes.size() - 1)) + "\n";
        return bytes + tail;
    };
    // Each file ends with the key, on its last line.
    const auto lastLine = [](const std::string& bytes) {
        return " " + std::to_string(std::count(bytes.begin(), bytes.end(), '\n') + 1) + ": key";
    };
    const std::string a = padded(kLimit - 1, "key");
    const std::string b = padded(kLimit, "key");
    const std::string c = padded(kLimit + 1, "key");
    std::string d = padded(9000, "key");
    d[8191] = '\0';
    std::string e = padded(9000, "key");
    e[8192] = '\0';
    m_folder.Write("a.txt", a);
    m_folder.Write("b.txt", b);
    m_folder.Write("c.txt", c);
    m_folder.Write("d.bin", d);
    m_folder.Write("e.txt", e);
    ASSERT_EQ(ReadTestFile(m_folder / "b.txt").size(), kLimit);
    const Lines expected =
        Join({"Searching in " + m_folder.Path() + "/...", "a.txt:", lastLine(a),
              "b.txt:", lastLine(b), "c.txt:", lastLine(c), "e.txt:", lastLine(e)},
             Join(FindSummary(5, 5, 4, 4), {"Skipped 1 binary files"}));
    for (const size_t limit : {FileContents::kDefaultReadLimit, kLimit, size_t{0}}) {
        SCOPED_TRACE("read limit " + std::to_string(limit));
        RecordingSink sink;
        FilesSearchEngine engine(&sink, nullptr);
        engine.SetReadLimit(limit);
        ASSERT_TRUE(engine.Start(Find(m_folder.Path(), "key")));
        RunToEnd(engine);
        EXPECT_EQ(sink.Texts(), expected);
    }
}

// Files read a batch at a time give the same results as files read one by one: more files than
// a batch holds, with files just under, at and over the size a batch reads whole, an empty one and
// binary ones among them, each with the key on its last line.
TEST_F(FilesSearchEngineTest, FilesReadInBatchesAreSearchedAlike) {
    constexpr size_t kSlice = FileBatchReader::kSliceSize;
    const auto withKeyLast = [](size_t size) {
        std::string bytes(size - 4, 'x');
        for (size_t i = 80; i < bytes.size(); i += 81)
            bytes[i] = '\n';
        return bytes + "\nkey";
    };
    Lines expected = {"Searching in " + m_folder.Path() + "/..."};
    const size_t sizes[] = {kSlice - 1, kSlice, kSlice + 1, 3 * kSlice};
    int withMatches = 0;
    for (const size_t size : sizes) {
        const std::string name = "big-" + std::to_string(size) + ".txt";
        const std::string bytes = withKeyLast(size);
        m_folder.Write(name, bytes);
        ASSERT_EQ(ReadTestFile(m_folder / name).size(), size);
        expected.push_back(name + ":");
        expected.push_back(" " + std::to_string(std::count(bytes.begin(), bytes.end(), '\n') + 1) +
                           ": key");
        ++withMatches;
    }
    m_folder.Write("empty.txt", "");
    m_folder.Write("zz-binary.bin", "key\0"s);
    for (int i = 0; i < 2 * static_cast<int>(FileBatchReader::kMaxFiles) + 5; ++i) {
        const std::string name = "small-" + std::to_string(100 + i) + ".txt";
        m_folder.Write(name,
                       std::string(static_cast<size_t>(i), '.') + "\nkey " + std::to_string(i));
        expected.push_back(name + ":");
        expected.push_back(" 2: key " + std::to_string(i));
        ++withMatches;
    }
    const int files = withMatches + 2;
    expected = Join(expected, Join(FindSummary(files, files, withMatches, withMatches),
                                   {"Skipped 1 binary files"}));
    for (const bool batches : {true, false}) {
        SCOPED_TRACE(batches ? "in batches" : "one by one");
        RecordingSink sink;
        FilesSearchEngine engine(&sink, nullptr, 2);
        engine.SetBatchReads(batches);
        ASSERT_TRUE(engine.Start(Find(m_folder.Path(), "key")));
        RunToEnd(engine);
        EXPECT_EQ(sink.Texts(), expected);
    }
}

// A NUL in the pattern searches binary files too.
TEST_F(FilesSearchEngineTest, APatternWithANulSearchesBinaryFiles) {
    m_folder.Write("b.bin", "x\0key\0"s);
    FilesSearchRequest request = Find(m_folder.Path(), "\\x00key");
    request.options.regex = true;
    EXPECT_EQ(Run(request),
              Join({"Searching in " + m_folder.Path() + "/...", "b.bin:", " 1: x\0key\0"s},
                   FindSummary(1, 1, 1, 1)));
}

// Each step with a budget of nothing reports one file; the search is stopped once the first one
// is shown. The results not yet shown are dropped, and nothing comes after "Stopped".
TEST_F(FilesSearchEngineTest, StopEndsTheSearchWithoutASummary) {
    for (int i = 0; i < 300; ++i)
        m_folder.Write("f" + std::to_string(1000 + i) + ".txt", "key");
    m_engine.SetStepBudget(0);
    ASSERT_TRUE(m_engine.Start(Find(m_folder.Path(), "key")));
    for (int step = 0; step < 100000 && m_sink.lines.size() < 2; ++step) {
        m_engine.Advance();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ASSERT_TRUE(m_engine.IsRunning());
    // The bar names the file awaited next, in the folder searched.
    EXPECT_EQ(m_engine.CurrentFile().substr(0, 1), "f");
    EXPECT_EQ(m_engine.CurrentFolder(), m_folder.Path());
    m_engine.Stop();
    EXPECT_FALSE(m_engine.IsRunning());
    m_engine.Advance();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    m_engine.Advance();
    EXPECT_EQ(m_sink.Texts(), (Lines{"Searching in " + m_folder.Path() + "/...",
                                     "f1000.txt:", " 1: key", "", "Stopped"}));
    EXPECT_EQ(m_sink.cursorToTop, 0);
}

// --- Replace ------------------------------------------------------------------------------------

Lines ReplaceSummary(int seen, int passed, int withReplacements, int total) {
    return {"", "Path contained " + std::to_string(seen) + " files",
            "Filter matched " + std::to_string(passed) + " files",
            "Replacements made in " + std::to_string(withReplacements) + " files",
            "Total of " + std::to_string(total) + " replacements made"};
}

TEST_F(FilesSearchEngineTest, ReplaceRewritesOnlyFilesWithMatchesByteForByte) {
    const std::string tail = "\0key\0\xff\r\n"s;
    const std::string late = std::string(9000, '.') + tail; // a NUL past the first 8 KiB
    const std::string crlf = m_folder.Write("crlf.txt", "key one\r\nkey two\r\n");
    const std::string nul = m_folder.Write("late-nul.txt", late);
    const std::string binary = m_folder.Write("binary.dat", "key\0"s);
    const std::string none = m_folder.Write("none.txt", "nothing to see\n");
    chmod(crlf.c_str(), 0640);
    // An old time, which a rewrite would change.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, none.c_str(), old, 0);
    EXPECT_EQ(Run(Replace(m_folder.Path(), "key", "lock")),
              Join({"Replacing in " + m_folder.Path() + "/...",
                    "  " + crlf + " 2 replacements made", "  " + nul + " 1 replacements made"},
                   Join(ReplaceSummary(4, 4, 2, 3), {"Skipped 1 binary files"})));
    EXPECT_EQ(ReadTestFile(crlf), "lock one\r\nlock two\r\n");
    EXPECT_EQ(ReadTestFile(nul), std::string(9000, '.') + "\0lock\0\xff\r\n"s);
    EXPECT_EQ(ReadTestFile(binary), "key\0"s);
    struct stat status {};
    ASSERT_EQ(stat(crlf.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    ASSERT_EQ(stat(none.c_str(), &status), 0);
    EXPECT_EQ(status.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(FolderEntries(m_folder.Path()),
              (std::vector<std::string>{"binary.dat", "crlf.txt", "late-nul.txt", "none.txt"}));
}

TEST_F(FilesSearchEngineTest, ReplaceAtLineStartsAndAllAlongALongLine) {
    std::string line;
    std::string replaced;
    for (int i = 0; i < 50000; ++i) {
        line += "xb";
        replaced += "xc";
    }
    const std::string starts = m_folder.Write("a.txt", "xxx\nxa\r\nbx\n");
    const std::string longLine = m_folder.Write("b.txt", line);
    FilesSearchRequest request = Replace(m_folder.Path(), "^x", "-");
    request.options.regex = true;
    Run(request);
    EXPECT_EQ(ReadTestFile(starts), "-xx\n-a\r\nbx\n");
    EXPECT_EQ(ReadTestFile(longLine), "-" + line.substr(1));
    WriteTestFile(longLine, line);
    Run(Replace(m_folder.Path(), "b", "c"));
    EXPECT_EQ(ReadTestFile(longLine), replaced);
}

// Every rename fails; the old file stays as it was, no temporary file is left behind, and the
// line says why and opens the file.
class FailingRename : public FileOperations {
public:
    FailingRename() { m_previous = SetFileOperations(this); }
    ~FailingRename() override { SetFileOperations(m_previous); }
    int Rename(const char*, const char*) override {
        errno = EXDEV;
        return -1;
    }

private:
    FileOperations* m_previous;
};

TEST_F(FilesSearchEngineTest, AFailedRenameLeavesTheOriginalIntact) {
    const std::string path = m_folder.Write("a.txt", "old key\n");
    FailingRename failing;
    const Lines texts = Run(Replace(m_folder.Path(), "key", "lock"));
    EXPECT_EQ(ReadTestFile(path), "old key\n");
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"a.txt"});
    ASSERT_EQ(m_sink.lines.size(), 7u);
    EXPECT_EQ(m_sink.lines[1].text,
              "Couldn't replace in file " + path + ": rename: " + std::strerror(EXDEV));
    EXPECT_EQ(m_sink.lines[1].path, path);
    EXPECT_EQ(Lines(texts.begin() + 2, texts.end()), ReplaceSummary(1, 1, 0, 0));
}

// Another program cuts a file short once a worker has opened it, whether the worker reads the
// file (it then finds fewer bytes than the file had) or maps it (its pages are gone): the file's
// line says it could not be read; the search or replace goes on with the other files.
TEST_F(FilesSearchEngineTest, AFileCutShortWhileReadIsReportedAndTheRestGoesOn) {
    const struct {
        bool replace;
        size_t readLimit;
    } cases[] = {{false, FileContents::kDefaultReadLimit},
                 {true, FileContents::kDefaultReadLimit},
                 {false, 0},
                 {true, 0}};
    for (const auto& [replace, readLimit] : cases) {
        SCOPED_TRACE(std::string(replace ? "replace" : "find") + ", read limit " +
                     std::to_string(readLimit));
        TempFolder folder;
        const std::string a = folder.Write("a.txt", "key a\n");
        const std::string b = folder.Write("b.txt", std::string(3 * 4096, 'x') + "key b\n");
        const std::string c = folder.Write("c.txt", "key c\n");
        RecordingSink sink;
        FilesSearchEngine engine(&sink, nullptr);
        engine.SetReadLimit(readLimit);
        engine.SetOpenedHook([&b](const std::string& path) {
            if (path == b) {
                EXPECT_EQ(truncate(path.c_str(), 0), 0);
            }
        });
        ASSERT_TRUE(engine.Start(replace ? Replace(folder.Path(), "key", "lock")
                                         : Find(folder.Path(), "key")));
        RunToEnd(engine);
        const std::string unread =
            "Couldn't read file " + b + ": it became shorter while it was read";
        const Lines expected =
            replace
                ? Join({"Replacing in " + folder.Path() + "/...", "  " + a + " 1 replacements made",
                        unread, "  " + c + " 1 replacements made"},
                       ReplaceSummary(3, 3, 2, 2))
                : Join({"Searching in " + folder.Path() + "/...", "a.txt:", " 1: key a", unread,
                        "c.txt:", " 1: key c"},
                       FindSummary(3, 3, 2, 2));
        EXPECT_EQ(sink.Texts(), expected);
        EXPECT_EQ(ReadTestFile(b), "");
        EXPECT_EQ(ReadTestFile(c), replace ? "lock c\n" : "key c\n");
        EXPECT_EQ(FolderEntries(folder.Path()),
                  (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    }
}

// One file's new bytes cannot be written, flushed or put in place: that file keeps its bytes and
// its line says why; the files before and after it are replaced, and no new file is left.
TEST_F(FilesSearchEngineTest, AFileThatCannotBeRewrittenKeepsItsBytesAndTheOthersAreReplaced) {
    using Call = WatchedFileOperations::Call;
    struct Row {
        Call call;
        int error;
        const char* reason;
    };
    const Row rows[] = {{Call::Write, ENOSPC, "write: "},
                        {Call::Sync, EIO, "sync: "},
                        {Call::Rename, EXDEV, "rename: "}};
    for (const Row& row : rows) {
        TempFolder folder;
        std::vector<std::string> paths;
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            paths.push_back(folder.Write(name, "old key\n"));
        WatchedFileOperations watched;
        watched.FailFor(row.call, ".b.txt.tmp", row.error);
        RecordingSink sink;
        FilesSearchEngine engine(&sink, nullptr);
        ASSERT_TRUE(engine.Start(Replace(folder.Path(), "key", "lock")));
        RunToEnd(engine);
        const std::string why = row.reason + std::string(std::strerror(row.error));
        EXPECT_EQ(sink.Texts(), Join({"Replacing in " + folder.Path() + "/...",
                                      "  " + paths[0] + " 1 replacements made",
                                      "Couldn't replace in file " + paths[1] + ": " + why,
                                      "  " + paths[2] + " 1 replacements made"},
                                     ReplaceSummary(3, 3, 2, 2)));
        EXPECT_EQ(ReadTestFile(paths[0]), "old lock\n") << why;
        EXPECT_EQ(ReadTestFile(paths[1]), "old key\n") << why;
        EXPECT_EQ(ReadTestFile(paths[2]), "old lock\n") << why;
        EXPECT_EQ(FolderEntries(folder.Path()),
                  (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}))
            << why;
    }
}

// Without waits for the disk the committer finishes files as fast as the workers hand them over:
// every file is replaced once, and the lines follow the walk.
class NoFlush : public FileOperations {
public:
    NoFlush() { m_previous = SetFileOperations(this); }
    ~NoFlush() override { SetFileOperations(m_previous); }
    int Sync(int) override { return 0; }

private:
    FileOperations* m_previous;
};

TEST_F(FilesSearchEngineTest, ManyReplacedFilesAreReportedInWalkOrder) {
    NoFlush noFlush;
    Lines expected = {"Replacing in " + m_folder.Path() + "/..."};
    for (int i = 0; i < 300; ++i) {
        const std::string path = m_folder.Write("f" + std::to_string(1000 + i) + ".txt", "a key\n");
        expected.push_back("  " + path + " 1 replacements made");
    }
    EXPECT_EQ(Run(Replace(m_folder.Path(), "key", "lock")),
              Join(expected, ReplaceSummary(300, 300, 300, 300)));
    for (int i = 0; i < 300; i += 37)
        EXPECT_EQ(ReadTestFile(m_folder / ("f" + std::to_string(1000 + i) + ".txt")), "a lock\n");
    EXPECT_EQ(FolderEntries(m_folder.Path()).size(), 300u);
}

// One engine runs search after search (a line with two matches is listed once for each): each
// finished search's threads end on their own and are waited for by the next, which starts its
// own and sees the files as the last one left them.
TEST_F(FilesSearchEngineTest, SearchesFollowOneAnotherOnOneEngine) {
    const std::string a = m_folder.Write("a.txt", "key\n");
    const std::string b = m_folder.Write("sub/b.txt", "a key and a key\n");
    const std::string root = m_folder.Path();
    EXPECT_EQ(Run(Find(root, "key")),
              Join({"Searching in " + root + "/...", "a.txt:", " 1: key",
                    "sub/b.txt:", " 1: a key and a key", " 1: a key and a key"},
                   FindSummary(2, 2, 2, 3)));
    EXPECT_EQ(Run(Replace(root, "key", "lock")),
              Join({"Replacing in " + root + "/...", "  " + a + " 1 replacements made",
                    "  " + b + " 2 replacements made"},
                   ReplaceSummary(2, 2, 2, 3)));
    EXPECT_EQ(Run(Find(root, "lock")),
              Join({"Searching in " + root + "/...", "a.txt:", " 1: lock",
                    "sub/b.txt:", " 1: a lock and a lock", " 1: a lock and a lock"},
                   FindSummary(2, 2, 2, 3)));
    EXPECT_EQ(Run(Find(root, "key")),
              Join({"Searching in " + root + "/..."}, FindSummary(2, 2, 0, 0)));
}

// Counts the frame loop's wake-ups and lets a test wait for the next one.
class WakeCounter {
public:
    WakeCounter() {
        s_counter = this;
        SetFrameLoopWaker(&Wake);
    }
    ~WakeCounter() {
        SetFrameLoopWaker(nullptr);
        s_counter = nullptr;
    }
    WakeCounter(const WakeCounter&) = delete;
    WakeCounter& operator=(const WakeCounter&) = delete;

    // False when no wake-up came within a minute (a fault, not a slow machine).
    bool WaitForWake() {
        std::unique_lock lock(m_mutex);
        return m_woken.wait_for(lock, std::chrono::minutes(1), [this] { return m_wakes > 0; });
    }

private:
    static void Wake() {
        {
            std::lock_guard lock(s_counter->m_mutex);
            ++s_counter->m_wakes;
        }
        s_counter->m_woken.notify_all();
    }

    static inline WakeCounter* s_counter = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    int m_wakes = 0;
};

// The threads never wake the frame loop for each file, but once every file of a finished walk is
// done (searched, or rewritten and put in place) they wake it, so that the summary comes at once:
// the step after the wake-up finishes the search. A folder without files wakes it as well.
TEST_F(FilesSearchEngineTest, TheLastFileDoneWakesTheFrameLoop) {
    const struct {
        const char* what;
        int files;
        bool replace;
        Lines summary;
    } cases[] = {
        {"find", 40, false, FindSummary(40, 40, 40, 40)},
        {"replace", 40, true, ReplaceSummary(40, 40, 40, 40)},
        {"no files", 0, false, FindSummary(0, 0, 0, 0)},
    };
    NoFlush noFlush;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::filesystem::create_directory(folder / "sub");
        for (int i = 0; i < c.files; ++i)
            folder.Write("sub/f" + std::to_string(i) + ".txt", "a key\n");
        RecordingSink sink;
        FilesSearchEngine engine(&sink, nullptr);
        WakeCounter wakes;
        // As a frame does: wake-ups made before it are folded into it.
        TakeFrameRequests();
        ASSERT_TRUE(engine.Start(c.replace ? Replace(folder.Path(), "key", "lock")
                                           : Find(folder.Path(), "key")));
        engine.Advance(); // starts the threads
        if (engine.IsRunning()) {
            ASSERT_TRUE(wakes.WaitForWake());
            // The main thread never waits for the lock, so a step may find it taken: a few
            // steps at most.
            for (int step = 0; step < 3 && engine.IsRunning(); ++step)
                engine.Advance();
        }
        EXPECT_FALSE(engine.IsRunning());
        const Lines texts = sink.Texts();
        ASSERT_GE(texts.size(), c.summary.size());
        EXPECT_EQ(Lines(texts.end() - static_cast<long>(c.summary.size()), texts.end()), c.summary);
    }
}

// A replacement stopped once its first file is reported: a file holds its new bytes exactly when
// its line says so, whatever the workers and the committer were doing, and no new file is left.
TEST_F(FilesSearchEngineTest, AStoppedReplaceReportsEveryFileItChangedAndNoOther) {
    for (int i = 0; i < 300; ++i)
        m_folder.Write("f" + std::to_string(1000 + i) + ".txt", "a key\n");
    m_engine.SetStepBudget(0);
    ASSERT_TRUE(m_engine.Start(Replace(m_folder.Path(), "key", "lock")));
    for (int step = 0; step < 100000 && m_sink.lines.size() < 2; ++step) {
        m_engine.Advance();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    m_engine.Stop();
    const Lines texts = m_sink.Texts();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(Lines(texts.end() - 2, texts.end()), (Lines{"", "Stopped"}));
    const std::set<std::string> reported(texts.begin() + 1, texts.end() - 2);
    for (int i = 0; i < 300; ++i) {
        const std::string path = m_folder / ("f" + std::to_string(1000 + i) + ".txt");
        const bool told = reported.contains("  " + path + " 1 replacements made");
        EXPECT_EQ(ReadTestFile(path), told ? "a lock\n" : "a key\n") << path;
    }
    EXPECT_EQ(FolderEntries(m_folder.Path()).size(), 300u);
}

// A folder with an 8-bit (Windows-1252) file and UTF-8 files: a typed text (UTF-8) is looked for
// in each file in the file's own encoding. A UTF-8 file matches letters of any script case-blind;
// an 8-bit file as the find bar searches an 8-bit document (cases of ASCII letters only), and
// never holds a text its character set lacks. Found lines reach the results as UTF-8.
TEST_F(FilesSearchEngineTest, EachFileIsSearchedInItsOwnEncoding) {
    m_folder.Write("latin.txt", "one\ncaf\xE9\n\xC9T\xC9\n");
    m_folder.Write("utf8.txt", "\xC3\x89"
                               "cole\nnothing\ncaf\xC3\xA9\n");
    m_folder.Write("zhe.txt", "ascii\n\xD0\x96\xD0\xB8\xD0\xB6\n");
    const std::string heading = "Searching in " + m_folder.Path() + "/...";
    const struct {
        const char* name;
        std::string text;
        Lines found;
        int withMatches;
    } cases[] = {
        {"e acute",
         "\xC3\xA9",
         {"latin.txt:", " 2: caf\xC3\xA9", "utf8.txt:",
          " 1: \xC3\x89"
          "cole",
          " 3: caf\xC3\xA9"},
         2},
        {"capital E acute",
         "\xC3\x89",
         {"latin.txt:", " 3: \xC3\x89T\xC3\x89", " 3: \xC3\x89T\xC3\x89", "utf8.txt:",
          " 1: \xC3\x89"
          "cole",
          " 3: caf\xC3\xA9"},
         2},
        {"a word",
         "CAF\xC3\xA9",
         {"latin.txt:", " 2: caf\xC3\xA9", "utf8.txt:", " 3: caf\xC3\xA9"},
         2},
        {"zhe, which the 8-bit set lacks",
         "\xD0\xB6",
         {"zhe.txt:", " 2: \xD0\x96\xD0\xB8\xD0\xB6", " 2: \xD0\x96\xD0\xB8\xD0\xB6"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilesSearchRequest request = Find(m_folder.Path(), c.text);
        request.options.matchCase = false;
        m_sink.lines.clear();
        const int total =
            static_cast<int>(std::count_if(c.found.begin(), c.found.end(),
                                           [](const std::string& line) { return line[0] == ' '; }));
        EXPECT_EQ(Run(request),
                  Join(Join({heading}, c.found), FindSummary(3, 3, c.withMatches, total)));
    }
}

// The results hold UTF-8: a found line of an 8-bit file is converted through its character set,
// one of a UTF-8 file is kept, whether the typed text is ASCII (the file's encoding is then looked
// for only because the line goes beyond ASCII) or not.
TEST_F(FilesSearchEngineTest, FoundLinesReachTheResultsAsUtf8) {
    std::string high;
    for (int byte = 128; byte < 256; ++byte)
        high += static_cast<char>(byte);
    const std::string wide = "\xE4\xB8\xAD\xF0\x9F\x98\x80 \xC3\xA9 \xD0\xB6";
    m_folder.Write("a-latin.txt", "key " + high + "\nplain key\n");
    m_folder.Write("b-utf8.txt", "key " + wide + "\n");
    const std::string heading = "Searching in " + m_folder.Path() + "/...";
    const struct {
        const char* name;
        std::string text;
        Lines found;
    } cases[] = {
        {"an ASCII text",
         "key",
         {"a-latin.txt:", " 1: key " + BytesToUtf8(high), " 2: plain key",
          "b-utf8.txt:", " 1: key " + wide}},
        {"a text beyond ASCII",
         "\xC3\xA9",
         {"a-latin.txt:", " 1: key " + BytesToUtf8(high), "b-utf8.txt:", " 1: key " + wide}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Lines results = Run(Find(m_folder.Path(), c.text));
        ASSERT_GE(results.size(), c.found.size() + 1);
        EXPECT_EQ(Lines(results.begin(), results.begin() + 1 + static_cast<long>(c.found.size())),
                  Join({heading}, c.found));
        for (const std::string& line : results)
            EXPECT_TRUE(IsValidUtf8(line)) << line;
    }
}

// Replacing in both kinds of file, checked by their bytes: the replacement is written in each
// file's encoding; an 8-bit file whose character set cannot hold it keeps its bytes and a result
// line says why.
TEST_F(FilesSearchEngineTest, ReplaceWritesTheReplacementInEachFilesEncoding) {
    const std::string latinBytes = "one\ncaf\xE9\n";
    const std::string utf8Bytes = "caf\xC3\xA9 \xD0\xB6\n";
    const struct {
        const char* name;
        std::string text;
        std::string replacement;
        std::string latin; // the 8-bit file's bytes afterwards
        std::string utf8;  // the UTF-8 file's
        Lines results;
    } cases[] = {
        {"into characters of the 8-bit set", "\xC3\xA9", "\xE2\x82\xAC", "one\ncaf\x80\n",
         "caf\xE2\x82\xAC \xD0\xB6\n",
         Join({"  LATIN 1 replacements made", "  UTF8 1 replacements made"},
              ReplaceSummary(2, 2, 2, 2))},
        {"an ASCII text by a character beyond ASCII", "caf", "\xC3\xA9", "one\n\xE9\xE9\n",
         "\xC3\xA9\xC3\xA9 \xD0\xB6\n",
         Join({"  LATIN 1 replacements made", "  UTF8 1 replacements made"},
              ReplaceSummary(2, 2, 2, 2))},
        {"a replacement the 8-bit set lacks", "\xC3\xA9", "\xD0\xB6", latinBytes,
         "caf\xD0\xB6 \xD0\xB6\n",
         Join({"Couldn't replace in file LATIN: the replacement has characters this 8-bit "
               "file's character set lacks",
               "  UTF8 1 replacements made"},
              ReplaceSummary(2, 2, 1, 1))},
        {"a text the 8-bit set lacks", "\xD0\xB6", "x", latinBytes, "caf\xC3\xA9 x\n",
         Join({"  UTF8 1 replacements made"}, ReplaceSummary(2, 2, 1, 1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string latin = m_folder.Write("latin.txt", latinBytes);
        const std::string utf8 = m_folder.Write("utf8.txt", utf8Bytes);
        Lines expected = {"Replacing in " + m_folder.Path() + "/..."};
        for (std::string line : c.results) {
            for (const auto& [name, path] : {std::pair{"LATIN", latin}, std::pair{"UTF8", utf8}}) {
                const size_t at = line.find(name);
                if (at != std::string::npos && (at == 0 || line[at - 1] == ' '))
                    line.replace(at, std::strlen(name), path);
            }
            expected.push_back(line);
        }
        m_sink.lines.clear();
        EXPECT_EQ(Run(Replace(m_folder.Path(), c.text, c.replacement)), expected);
        EXPECT_EQ(ReadTestFile(latin), c.latin);
        EXPECT_EQ(ReadTestFile(utf8), c.utf8);
    }
}

} // namespace
