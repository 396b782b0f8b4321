#include "DocumentTestSupport.h"

#include "document/DocumentLoader.h"
#include "document/LineStore.h"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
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
};

// How the load is cut: threads, and bytes read between two looks at the clock (0: as usual).
struct Cutting {
    int workers;
    size_t batchBytes;
};

const Cutting kCuttings[] = {{1, 0}, {2, 7}, {3, 64}, {4, 1000}, {2, 4096}};

std::string Describe(const FileCase& file, const Cutting& cutting) {
    return std::string(file.name) + " with " + std::to_string(cutting.workers) + " threads, " +
           std::to_string(cutting.batchBytes) + " bytes a batch";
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
            auto loader =
                cutting.batchBytes == 0
                    ? std::make_unique<DocumentLoader>()
                    : std::make_unique<DocumentLoader>(cutting.workers, cutting.batchBytes);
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
        if (cutting.batchBytes == 0)
            continue;
        const std::string context = "batches of " + std::to_string(cutting.batchBytes);
        WriteBytes(path, text);
        DocumentLoader loader(cutting.workers, cutting.batchBytes);
        ASSERT_TRUE(loader.Open(path)) << context;
        LineStore store;
        LineEnding ending = LineEnding::Unix;
        ASSERT_LT(loader.LoadSlice(store, ending, 0.0), 100) << context;
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(text.size() / 2)), 0);
        EXPECT_EQ(LoadAll(loader, store, ending, context), -1) << context;
        EXPECT_EQ(loader.GetFailure(), DocumentLoader::Failure::Shrank) << context;
    }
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
