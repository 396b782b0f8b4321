#include "document/LineStore.h"

#include <gtest/gtest.h>

#include <memory>

#include <ostream>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// The store must behave exactly as a plain list of lines; the list here is the reference.
using Lines = std::vector<std::string>;

void ExpectSame(const LineStore& store, const Lines& lines, const std::string& context) {
    ASSERT_EQ(store.LineCount(), static_cast<int>(lines.size())) << context;
    for (size_t y = 0; y < lines.size(); ++y)
        ASSERT_EQ(store.Line(static_cast<int>(y)), lines[y]) << context << " line " << y;
    // The spans cover every line once, in order, and read as the lines do.
    int next = 0;
    for (int i = 0; i < store.SpanCount(); ++i) {
        const LineStore::Span span = store.GetSpan(i);
        ASSERT_EQ(span.firstLine, next) << context;
        ASSERT_GT(span.lineCount, 0) << context;
        for (int line = 0; line < span.lineCount; ++line)
            ASSERT_EQ(span.Line(line), lines[static_cast<size_t>(next + line)])
                << context << " span " << i << " line " << line;
        next += span.lineCount;
    }
    ASSERT_EQ(next, store.LineCount()) << context;
}

std::string RandomLine(std::mt19937& random) {
    std::string line(random() % 60, 'a');
    for (char& c : line)
        c = static_cast<char>(random() % 256);
    return line;
}

// Fills a store as a file load does: optionally into a block sized `reserve`, a line at a time,
// each line in one or more pieces.
void Build(LineStore& store, const Lines& lines, size_t reserve, std::mt19937& random) {
    store.Clear();
    store.ReserveForAppending(reserve);
    for (const std::string& line : lines) {
        store.AppendEmptyLine();
        size_t done = 0;
        while (done < line.size()) {
            const size_t piece = std::min(line.size() - done, size_t{1} + random() % 40);
            store.AppendToLastLine(std::string_view(line).substr(done, piece));
            done += piece;
        }
    }
    store.FinishAppending();
}

// Lines as a file can hold them with their endings: no line feed, and no carriage return last
// (it would belong to a CR LF ending).
void MakeFileLines(Lines& lines) {
    for (std::string& line : lines) {
        std::replace(line.begin(), line.end(), '\n', 'n');
        if (!line.empty() && line.back() == '\r')
            line.back() = 'r';
    }
}

// Fills a store as the file loader does: the text in one block, added in runs of whole lines of
// up to `runLines` lines, each run borrowing its bytes and its line table. With `endings` the
// block is the file itself: each line followed by a line feed or a CR LF pair, as a file loaded
// from a snapshot is.
void BuildFromBlock(LineStore& store, const Lines& lines, int runLines, bool endings = false) {
    store.Clear();
    std::string file;
    std::vector<size_t> lineStarts;
    for (size_t i = 0; i < lines.size(); ++i) {
        lineStarts.push_back(file.size());
        file += lines[i];
        if (endings)
            file += i % 3 == 0 ? "\r\n" : "\n";
    }
    std::shared_ptr<char[]> block(new char[file.size() + 1]);
    std::copy(file.begin(), file.end(), block.get());
    store.UseBlock(block, file.size());
    // An empty text has no block (the store takes none of 0 bytes).
    const char* const base = file.empty() ? nullptr : block.get();
    for (size_t first = 0; first < lines.size(); first += static_cast<size_t>(runLines)) {
        const size_t end = std::min(lines.size(), first + static_cast<size_t>(runLines));
        std::vector<uint32_t> starts;
        const size_t runStart = lineStarts[first];
        for (size_t i = first; i < end; ++i)
            starts.push_back(static_cast<uint32_t>(lineStarts[i] - runStart));
        const size_t runEnd = lineStarts[end - 1] + lines[end - 1].size();
        if (endings) {
            // The store keeps the table; its lines keep their endings in the block.
            std::unique_ptr<char[]> table = LineStore::MakeLineTable(starts.size());
            std::copy(starts.begin(), starts.end(), reinterpret_cast<uint32_t*>(table.get()));
            const auto* kept = reinterpret_cast<const uint32_t*>(table.get());
            store.KeepLineTable(std::move(table), starts.size());
            store.AppendLinesWithKeptStarts(base + runStart, runEnd - runStart, kept,
                                            starts.size(), true);
        } else {
            store.AppendLinesInBlock(base == nullptr ? nullptr : base + runStart,
                                     runEnd - runStart, starts.data(), starts.size());
        }
    }
    store.FinishAppending();
}

struct BuildCase {
    const char* name;
    int lines;
    // The block as a share of the text: 0 none, 1 exact, 2 too small; 3 read as the loader does,
    // 4 as it does from a snapshot (the lines with their endings).
    size_t reserveFactor;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const BuildCase& c, std::ostream* out) {
    *out << c.name;
}

class LineStoreEdits : public ::testing::TestWithParam<BuildCase> {};

TEST_P(LineStoreEdits, RandomEditsMatchAListOfLines) {
    const BuildCase& param = GetParam();
    std::mt19937 random(1234);
    Lines lines;
    size_t bytes = 0;
    for (int i = 0; i < param.lines; ++i) {
        lines.push_back(RandomLine(random));
        bytes += lines.back().size();
    }
    if (param.reserveFactor == 4)
        MakeFileLines(lines);
    LineStore store;
    const size_t reserve = param.reserveFactor == 0   ? 0
                           : param.reserveFactor == 1 ? bytes
                                                      : bytes / 3 + 1;
    if (param.reserveFactor >= 3)
        BuildFromBlock(store, lines, 1 + static_cast<int>(random() % 300),
                       param.reserveFactor == 4);
    else
        Build(store, lines, reserve, random);
    ExpectSame(store, lines, "after building");

    // A shared copy taken now and then must keep the text it was taken with, whatever the store
    // does meanwhile.
    LineStore copy;
    Lines copyLines;
    for (int step = 0; step < 6000; ++step) {
        if (step % 400 == 0) {
            copy = store.SharedCopy();
            copyLines = lines;
        }
        const int y = static_cast<int>(random() % lines.size());
        std::string& line = lines[static_cast<size_t>(y)];
        const int x = static_cast<int>(random() % (line.size() + 1));
        const std::string context = "step " + std::to_string(step);
        switch (random() % 10) {
        case 0: {
            const char c = static_cast<char>(random() % 256);
            store.InsertChar(x, y, c);
            line.insert(line.begin() + x, c);
            break;
        }
        case 1:
            if (x < static_cast<int>(line.size())) {
                store.EraseChar(x, y);
                line.erase(static_cast<size_t>(x), 1);
            }
            break;
        case 2: {
            store.SplitLine(x, y);
            std::string rest = line.substr(static_cast<size_t>(x));
            line.resize(static_cast<size_t>(x));
            lines.insert(lines.begin() + y + 1, rest);
            break;
        }
        case 3:
            if (y + 1 < static_cast<int>(lines.size())) {
                store.JoinWithNext(y);
                line += lines[static_cast<size_t>(y) + 1];
                lines.erase(lines.begin() + y + 1);
            }
            break;
        case 4: {
            const std::string text = RandomLine(random);
            store.InsertText(x, y, text);
            line.insert(static_cast<size_t>(x), text);
            break;
        }
        case 5: {
            const int count = static_cast<int>(random() % 40);
            store.EraseText(x, y, count);
            line.erase(static_cast<size_t>(x), static_cast<size_t>(count));
            break;
        }
        case 6: {
            // Now and then more lines than a chunk holds, up to the last line.
            const int most = static_cast<int>(lines.size()) - y - 1;
            const unsigned limit = random() % 8 == 0 ? 3000 : 5;
            const int count = std::min(most, static_cast<int>(random() % limit));
            if (y == 0 || count <= 0)
                break;
            store.EraseLines(y, count);
            lines.erase(lines.begin() + y, lines.begin() + y + count);
            break;
        }
        case 7: {
            // Lines joined by every kind of line break; the bytes of a line are neither.
            static constexpr const char* kBreaks[] = {"\n", "\r", "\r\n"};
            const unsigned limit = random() % 8 == 0 ? 2000 : 4;
            const int count = 1 + static_cast<int>(random() % limit);
            std::string text;
            Lines added;
            for (int i = 0; i < count; ++i) {
                std::string addedLine = RandomLine(random);
                std::erase_if(addedLine, [](char c) { return c == '\r' || c == '\n'; });
                // After a lone CR and an empty line, a LF would make CR LF, one break.
                if (i > 0)
                    text += !text.empty() && text.back() == '\r' ? "\r" : kBreaks[random() % 3];
                text += addedLine;
                added.push_back(addedLine);
            }
            store.InsertLinesAfter(y, text);
            lines.insert(lines.begin() + y + 1, added.begin(), added.end());
            break;
        }
        case 8: {
            // New texts for lines from y on: now and then many lines over many chunks, some
            // long enough to make their chunk grow past its size.
            const unsigned limit = random() % 8 == 0 ? 3000 : 4;
            const int count = 1 + static_cast<int>(random() % limit);
            LineTexts texts;
            for (int i = y; i < static_cast<int>(lines.size()) && i < y + count * 3; ++i) {
                if (random() % 3 != 0)
                    continue;
                std::string text = RandomLine(random);
                if (random() % 50 == 0)
                    text.append(3000, 'w');
                std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
                texts.Add(i, text);
                lines[static_cast<size_t>(i)] = text;
            }
            store.ReplaceLines(texts);
            break;
        }
        case 9: {
            // Lines moved elsewhere, now and then more than a chunk holds: taken out whole and
            // put back after another line.
            const unsigned limit = random() % 8 == 0 ? 3000 : 5;
            const int count = std::min(static_cast<int>(lines.size()) - y - 1,
                                       1 + static_cast<int>(random() % limit));
            if (count <= 0)
                break;
            LineStore taken = store.TakeLines(y + 1, count);
            ASSERT_EQ(taken.LineCount(), count) << context;
            Lines moved(lines.begin() + y + 1, lines.begin() + y + 1 + count);
            lines.erase(lines.begin() + y + 1, lines.begin() + y + 1 + count);
            const int to = static_cast<int>(random() % lines.size());
            store.PutLinesAfter(to, std::move(taken));
            lines.insert(lines.begin() + to + 1, moved.begin(), moved.end());
            break;
        }
        }
        if (step % 400 == 399)
            ExpectSame(copy, copyLines, context + " (shared copy)");
        ASSERT_EQ(store.LineCount(), static_cast<int>(lines.size())) << context;
        // Reading far from the edit checks the line numbering of the other chunks.
        const int probe = static_cast<int>(random() % lines.size());
        ASSERT_EQ(store.Line(probe), lines[static_cast<size_t>(probe)]) << context;
        ASSERT_EQ(store.Line(y), lines[static_cast<size_t>(y)]) << context;
        if (step % 1500 == 0)
            ExpectSame(store, lines, context);
    }
    ExpectSame(store, lines, "at the end");
}

INSTANTIATE_TEST_SUITE_P(Builds, LineStoreEdits,
                         ::testing::Values(BuildCase{"OneLine", 1, 1},
                                           BuildCase{"FewLinesOwned", 5, 0},
                                           BuildCase{"ManyChunksInBlock", 6000, 1},
                                           BuildCase{"ManyChunksReadAsAFile", 6000, 3},
                                           BuildCase{"OneLineReadAsAFile", 1, 3},
                                           BuildCase{"ManyChunksOfAFileWithEndings", 6000, 4},
                                           BuildCase{"OneLineOfAFileWithEndings", 1, 4},
                                           BuildCase{"ManyChunksOwned", 6000, 0},
                                           BuildCase{"BlockTooSmall", 3000, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineStore, JoiningEveryLineLeavesOneLineWithAllTheText) {
    std::mt19937 random(7);
    Lines lines;
    std::string all;
    for (int i = 0; i < 5000; ++i) {
        lines.push_back(RandomLine(random));
        all += lines.back();
    }
    LineStore store;
    Build(store, lines, all.size(), random);
    while (store.LineCount() > 1)
        store.JoinWithNext(0);
    ExpectSame(store, {all}, "joined");
    EXPECT_EQ(store.SpanCount(), 1);
}

TEST(LineStore, ALineLongerThanAChunkStaysOneLine) {
    std::mt19937 random(9);
    const Lines lines = {"short", std::string(200000, 'x'), "", std::string(70000, 'y')};
    for (size_t reserve : {size_t{0}, size_t{10}, size_t{300000}}) {
        LineStore store;
        Build(store, lines, reserve, random);
        ExpectSame(store, lines, "reserve " + std::to_string(reserve));
    }
}

struct ReplaceCase {
    const char* name;
    // Lines from `first` to `last` (a share of the line count, in percent), one in `every`, get
    // new texts, first once and then again.
    int first;
    int last;
    int every;
    // Whether a shared copy is held over the replacements.
    bool sharedCopy;
    // Whether an edit of the lines around each replaced line comes between the two.
    bool editBetween;
    // Whether the text is read as it is from a snapshot: the lines with their endings.
    bool endings = false;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
    *out << c.name;
}

class LineStoreReplacing : public ::testing::TestWithParam<ReplaceCase> {};

// A text of several megabytes read as a file is: chunks rebuilt elsewhere give back the pages of
// the loading block and of the line tables they leave, and every other chunk, and every copy,
// must still read its own bytes.
TEST_P(LineStoreReplacing, RebuiltChunksLeaveTheRestOfTheTextIntact) {
    const ReplaceCase& param = GetParam();
    std::mt19937 random(31);
    Lines lines;
    for (int i = 0; i < 250000; ++i)
        lines.push_back(RandomLine(random));
    if (param.endings)
        MakeFileLines(lines);
    LineStore store;
    BuildFromBlock(store, lines, 1 + static_cast<int>(random() % 300), param.endings);
    LineStore copy;
    if (param.sharedCopy)
        copy = store.SharedCopy();
    const Lines original = lines;
    const int count = static_cast<int>(lines.size());
    for (int round = 0; round < 2; ++round) {
        LineTexts texts;
        for (int y = count * param.first / 100; y < count * param.last / 100; y += param.every) {
            std::string text = RandomLine(random);
            std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
            texts.Add(y, text);
            lines[static_cast<size_t>(y)] = text;
        }
        store.ReplaceLines(texts);
        ExpectSame(store, lines, "round " + std::to_string(round));
        if (param.sharedCopy)
            ExpectSame(copy, original, "shared copy, round " + std::to_string(round));
        if (!param.editBetween)
            continue;
        // A line typed into, joined to the one before and split off again where it began.
        for (int y = 1; y + 1 < count; y += count / 50) {
            store.InsertText(0, y, "typed");
            lines[static_cast<size_t>(y)].insert(0, "typed");
            store.JoinWithNext(y - 1);
            store.SplitLine(static_cast<int>(lines[static_cast<size_t>(y) - 1].size()), y - 1);
        }
        ExpectSame(store, lines, "edited, round " + std::to_string(round));
    }
    // A copy taken after the replacements reads the same as the store.
    const LineStore later = store.SharedCopy();
    ExpectSame(later, lines, "copy taken at the end");
}

INSTANTIATE_TEST_SUITE_P(
    Replacements, LineStoreReplacing,
    ::testing::Values(ReplaceCase{"EveryLine", 0, 100, 1, false, false},
                      ReplaceCase{"EveryThirtiethLine", 0, 100, 30, false, true},
                      ReplaceCase{"FirstHalf", 0, 50, 7, false, true},
                      ReplaceCase{"MiddleThird", 33, 66, 11, false, false},
                      ReplaceCase{"FewLinesFarApart", 0, 100, 4999, false, true},
                      ReplaceCase{"EveryLineWhileACopyIsHeld", 0, 100, 1, true, false},
                      ReplaceCase{"SomeLinesWhileACopyIsHeld", 10, 90, 13, true, true},
                      ReplaceCase{"EveryThirtiethLineOfAFileWithEndings", 0, 100, 30, false, true,
                                  true},
                      ReplaceCase{"SomeLinesOfAFileWithEndingsWhileACopyIsHeld", 10, 90, 13, true,
                                  true, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
