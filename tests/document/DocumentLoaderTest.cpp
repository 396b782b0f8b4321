#include "DocumentTestSupport.h"

#include "document/DocumentLoader.h"
#include "document/LineStore.h"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using doctest::ReadBytes;
using doctest::WriteBytes;

namespace {

// The lines a file holds, worked out the plain way: cut at each line feed, a carriage return
// just before it going with it.
struct Expected {
    std::vector<std::string> lines;
    LineEnding ending = LineEnding::Unix;
    bool mixed = false;
};

Expected SplitPlainly(const std::string& bytes) {
    Expected expected;
    expected.lines.emplace_back();
    bool dos = false;
    bool unix = false;
    for (const char c : bytes) {
        if (c != '\n') {
            expected.lines.back() += c;
            continue;
        }
        std::string& line = expected.lines.back();
        const bool carriageReturn = !line.empty() && line.back() == '\r';
        if (carriageReturn)
            line.pop_back();
        (carriageReturn ? dos : unix) = true;
        expected.ending = carriageReturn ? LineEnding::Dos : LineEnding::Unix;
        expected.lines.emplace_back();
    }
    expected.mixed = dos && unix;
    return expected;
}

std::string RandomText(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string text(size, ' ');
    for (char& c : text) {
        const unsigned pick = random() % 64;
        c = pick == 0 ? '\n' : pick == 1 ? '\r' : static_cast<char>(random() % 256);
    }
    return text;
}

std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

struct FileCase {
    const char* name;
    std::string bytes;
};

const FileCase kFiles[] = {
    {"Empty", ""},
    {"OneFeed", "\n"},
    {"NoFinalFeed", "a\nbc"},
    {"DosLines", "a\r\nb\r\n"},
    {"OnlyDosEndings", "\r\n\r\n\r\n"},
    {"LoneCarriageReturnsStayInTheText", "a\rb\n\rc\r"},
    {"MixedEndings", "a\r\nb\nc"},
    {"NulBytes", std::string("a\0b\n\0", 5)},
    {"LongLineAmongShortOnes", "x\n" + std::string(20000, 'y') + "\nz\n"},
    {"MoreEmptyLinesThanARunHolds", std::string(9000, '\n')},
    {"ManyRunsOfText", Repeat("int main(void) { return 0; }\r\n", 1000) + "end"},
    {"RandomBytes", RandomText(20000, 7)},
    {"ShortLinesOverManyRuns", Repeat("x = y + z;\r\nabc\n", 9000)},
};

// How the load is cut: threads, bytes read between two looks at the clock (0: as usual), the
// line offsets each thread's line tables hold (0: as usual; the least is a run's most, so that a
// table that holds one run and a bit more is left for a new one at almost every run), and the
// bytes a thread reads at a time (0: as usual; a line and its carriage return then come in
// several pieces), and whether the lines are split where they lie in a snapshot of the file (where
// its file system allows) instead of being copied.
struct Cutting {
    int workers;
    size_t batchBytes;
    size_t lineTableEntries = 0;
    size_t readBytes = 0;
    bool snapshot = false;
};

const Cutting kCuttings[] = {{1, 0},
                             {2, 7},
                             {3, 64},
                             {4, 1000},
                             {2, 4096},
                             {1, 1000, LineStore::kChunkLines + 1},
                             {3, 333, LineStore::kChunkLines + 100},
                             {2, 64, 0, 1},
                             {3, 1000, 0, 5},
                             {1, 7, 0, 17},
                             {4, 4096, 0, 33},
                             // Parts of 17 KB: a run of the usual size and a short one each.
                             {1, 8 * 17 * 1024},
                             {1, 8 * 17 * 1024, 0, 0, true},
                             {2, 7, 0, 0, true},
                             {3, 333, LineStore::kChunkLines + 100, 0, true},
                             {1, 1000, 0, 5, true},
                             {4, 4096, 0, 33, true}};

std::string Describe(const FileCase& file, const Cutting& cutting) {
    return std::string(file.name) + " with " + std::to_string(cutting.workers) + " threads, " +
           std::to_string(cutting.batchBytes) + " bytes a batch, line tables of " +
           std::to_string(cutting.lineTableEntries) + ", reading " +
           std::to_string(cutting.readBytes) + " bytes at a time" +
           (cutting.snapshot ? ", from a snapshot" : "");
}

std::unique_ptr<DocumentLoader> MakeLoader(const Cutting& cutting) {
    if (cutting.batchBytes == 0)
        return std::make_unique<DocumentLoader>();
    return std::make_unique<DocumentLoader>(
        cutting.workers, cutting.batchBytes, cutting.lineTableEntries, cutting.readBytes,
        cutting.snapshot ? 0 : std::numeric_limits<int64_t>::max());
}

// Loads the file a batch a slice; the percentages only grow and end at 100.
int LoadAll(DocumentLoader& loader, LineStore& store, LineEnding& ending,
            const std::string& context) {
    int last = 0;
    for (;;) {
        const int percent = loader.LoadSlice(store, ending, 0.0);
        if (percent < 0 || percent == 100)
            return percent;
        EXPECT_GE(percent, last) << context;
        last = percent;
    }
}

// Every line as read, however the file is cut into batches and parts, and the file not changed
// by being read. The lines then take edits like any others.
TEST(DocumentLoader, LinesAreTheFileBytesHoweverTheReadIsCut) {
    TempFolder folder;
    const std::string path = folder / "f";
    for (const FileCase& file : kFiles) {
        WriteBytes(path, file.bytes);
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        const Expected expected = SplitPlainly(file.bytes);
        for (const Cutting& cutting : kCuttings) {
            const std::string context = Describe(file, cutting);
            const std::unique_ptr<DocumentLoader> loader = MakeLoader(cutting);
            ASSERT_TRUE(loader->Open(path)) << context;
            LineStore store;
            LineEnding ending = LineEnding::Unix;
            ASSERT_EQ(LoadAll(*loader, store, ending, context), 100) << context;
            ASSERT_EQ(store.LineCount(), static_cast<int>(expected.lines.size())) << context;
            for (int y = 0; y < store.LineCount(); ++y)
                ASSERT_EQ(store.Line(y), expected.lines[static_cast<size_t>(y)])
                    << context << ", line " << y;
            EXPECT_EQ(ending, expected.ending) << context;
            EXPECT_EQ(loader->HasMixedLineEndings(), expected.mixed) << context;
            for (int y = 0; y < store.LineCount(); y += 7)
                store.InsertText(0, y, "Z");
            for (int y = 0; y < store.LineCount(); ++y)
                ASSERT_EQ(store.Line(y),
                          (y % 7 == 0 ? "Z" : "") + expected.lines[static_cast<size_t>(y)])
                    << context << ", edited line " << y;
        }
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(ReadBytes(path), file.bytes) << file.name;
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << file.name;
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << file.name;
    }
}

// Another process cuts the file short between two slices of the load: the load fails, whatever
// the batch, rather than make a document of part of the old text.
TEST(DocumentLoader, AFileCutShortWhileItLoadsFails) {
    TempFolder folder;
    const std::string path = folder / "f";
    const std::string text = Repeat("a line of text\n", 1000);
    for (const Cutting& cutting : kCuttings) {
        // A snapshot's file cannot be cut short while it loads (see below); a batch must leave
        // some of the file for a later slice.
        if (cutting.batchBytes == 0 || cutting.snapshot || cutting.batchBytes >= text.size())
            continue;
        const std::string context = "batches of " + std::to_string(cutting.batchBytes);
        WriteBytes(path, text);
        DocumentLoader loader(cutting.workers, cutting.batchBytes, cutting.lineTableEntries,
                              cutting.readBytes);
        ASSERT_TRUE(loader.Open(path)) << context;
        LineStore store;
        LineEnding ending = LineEnding::Unix;
        ASSERT_LT(loader.LoadSlice(store, ending, 0.0), 100) << context;
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(text.size() / 2)), 0);
        EXPECT_EQ(LoadAll(loader, store, ending, context), -1) << context;
        EXPECT_EQ(loader.GetFailure(), DocumentLoader::Failure::Shrank) << context;
    }
}

// Another process cuts the file short while it loads from a snapshot: it waits until the bytes
// are copied into the editor's memory, and the document holds the file as it was opened.
TEST(DocumentLoader, AFileCutShortWhileItLoadsFromASnapshotLoadsAsItWasOpened) {
    TempFolder folder;
    const std::string path = folder / "f";
    const std::string line = "a line of text";
    const int lines = 100000;
    WriteBytes(path, Repeat(line + "\n", lines));
    DocumentLoader loader(2, 4096, 0, 0, 0);
    ASSERT_TRUE(loader.Open(path));
    LineStore store;
    LineEnding ending = LineEnding::Unix;
    ASSERT_LT(loader.LoadSlice(store, ending, 0.0), 100);
    if (!loader.FromSnapshot())
        GTEST_SKIP() << "the file system of " << folder.Path() << " grants no leases";
    const pid_t cutter = fork();
    ASSERT_GE(cutter, 0);
    if (cutter == 0)
        _exit(truncate(path.c_str(), 0) == 0 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(cutter, &status, 0), cutter);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadBytes(path), "");
    ASSERT_EQ(LoadAll(loader, store, ending, "from a snapshot"), 100);
    ASSERT_EQ(store.LineCount(), lines + 1);
    for (int y = 0; y < lines; ++y)
        ASSERT_EQ(store.Line(y), line) << "line " << y;
    EXPECT_EQ(store.Line(lines), "");
}

// Bytes appended after the file was opened are read too, a line ending split between the two
// parts included.
TEST(DocumentLoader, WhatIsAppendedWhileItLoadsIsRead) {
    struct Case {
        const char* first;
        const char* appended;
    };
    const Case cases[] = {
        {"ab\ncd", "ef\ngh"},
        {"ab\r", "\ncd"},
        {"", "new\n"},
        {"x\n", "y"},
    };
    TempFolder folder;
    const std::string path = folder / "f";
    for (const Case& c : cases) {
        const std::string context = std::string(c.first) + " + " + c.appended;
        WriteBytes(path, c.first);
        DocumentLoader loader(2, 3);
        ASSERT_TRUE(loader.Open(path)) << context;
        std::ofstream(path, std::ios::binary | std::ios::app) << c.appended;
        LineStore store;
        LineEnding ending = LineEnding::Unix;
        ASSERT_EQ(LoadAll(loader, store, ending, context), 100) << context;
        const Expected expected = SplitPlainly(std::string(c.first) + c.appended);
        ASSERT_EQ(store.LineCount(), static_cast<int>(expected.lines.size())) << context;
        for (int y = 0; y < store.LineCount(); ++y)
            EXPECT_EQ(store.Line(y), expected.lines[static_cast<size_t>(y)]) << context;
        EXPECT_EQ(ending, expected.ending) << context;
    }
}

} // namespace

namespace {

// What the lines below `count` say about the encoding, line by line the plain way.
EncodingEvidence EvidenceOfLines(const std::vector<std::string>& lines, int count) {
    EncodingDetector detector;
    for (int y = 0; y < count; ++y)
        detector.Add(lines[static_cast<size_t>(y)]);
    return detector.Result();
}

const FileCase kEncodingFiles[] = {
    {"Ascii", Repeat("plain text line\n", 300)},
    {"Utf8Late", Repeat("plain text line\n", 300) + "caf\xc3\xa9\n" + Repeat("more\n", 50)},
    {"EightBitLate", Repeat("plain text line\n", 300) + "caf\xe9\n" + Repeat("more\n", 50)},
    {"Utf8ThenEightBit", "\xc3\xa9\n" + Repeat("plain\n", 200) + "\xe9\n" + Repeat("x\n", 9)},
    // A two-byte sequence cut by a line feed is not UTF-8, though its bytes join up once the
    // line ending is squeezed out.
    {"SequenceCutByALineFeed", Repeat("plain\n", 100) + "ab\xc3\n\xa9" + "cd\n" + "end\n"},
    {"RandomBytes", RandomText(20000, 11)},
};

} // namespace

// The threads that split the lines gather the encoding evidence of every complete line: the
// same as checking the lines one by one, however the file is cut.
TEST(DocumentLoader, TheEncodingEvidenceIsThatOfTheLinesOneByOne) {
    TempFolder folder;
    const std::string path = folder / "f";
    for (const FileCase& file : kEncodingFiles) {
        WriteBytes(path, file.bytes);
        const Expected expected = SplitPlainly(file.bytes);
        for (const Cutting& cutting : kCuttings) {
            const std::string context = Describe(file, cutting);
            const std::unique_ptr<DocumentLoader> loader = MakeLoader(cutting);
            ASSERT_TRUE(loader->Open(path)) << context;
            LineStore store;
            LineEnding ending = LineEnding::Unix;
            ASSERT_EQ(LoadAll(*loader, store, ending, context), 100) << context;
            const int checked = loader->CheckedLines();
            // Every line but the last is complete once the file is read.
            EXPECT_EQ(checked, store.LineCount() - 1) << context;
            EXPECT_EQ(loader->GetEncodingEvidence().Result(),
                      EvidenceOfLines(expected.lines, checked))
                << context;
        }
    }
}

// A large file's first slice ends after a short first read, whatever time it is given, so that
// its first lines can be shown at once; the rest follows in the later slices.
TEST(DocumentLoader, ALargeFilesFirstSliceIsShort) {
    TempFolder folder;
    const std::string path = folder / "large";
    const std::string line = "a line of a large file, long enough to fill it quickly.\n";
    WriteBytes(path, Repeat(line, static_cast<int>((17 << 20) / line.size())));
    DocumentLoader loader;
    ASSERT_TRUE(loader.Open(path));
    LineStore store;
    LineEnding ending = LineEnding::Unix;
    const int first = loader.LoadSlice(store, ending, 1000.0);
    EXPECT_LT(first, 5);
    EXPECT_GT(store.LineCount(), 100);
    EXPECT_LT(store.LineCount(), 20000);
    EXPECT_EQ(store.Line(0), line.substr(0, line.size() - 1));
    EXPECT_EQ(loader.LoadSlice(store, ending, 1000.0), 100);
    EXPECT_EQ(store.LineCount(), static_cast<int>((17 << 20) / line.size()) + 1);
}
