#include "DocumentTestSupport.h"

#include "core/Clock.h"
#include "core/FileSystem.h"
#include "document/Document.h"
#include "document/DocumentEnvironment.h"
#include "document/DocumentLoader.h"

#include <gtest/gtest.h>

#include <ostream>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using doctest::MessageBoxRecorder;
using doctest::ReadBytes;
using doctest::Text;
using doctest::WriteBytes;

namespace {

// Stands in for the settings, status bar, watcher and syntax registry, and writes down what the
// document asked of them.
class FakeEnvironment : public DocumentEnvironment {
public:
    FakeEnvironment() { m_previous = SetDocumentEnvironment(this); }
    ~FakeEnvironment() override { SetDocumentEnvironment(m_previous); }

    int GetIntSetting(std::string_view name, std::string_view, int fallback) override {
        const auto found = settings.find(std::string(name));
        return found == settings.end() ? fallback : found->second;
    }
    void ShowStatusMessage(std::string_view text) override { status.emplace_back(text); }
    void ShowErrorMessage(std::string_view text) override { errors.emplace_back(text); }
    void StartWatching(const std::string& path) override { watchLog.push_back("start " + path); }
    void EndWatching(const std::string& path) override { watchLog.push_back("end " + path); }
    int64_t GetWatchedModTime(const std::string&) override { return watchedTime; }
    std::string LanguageForFile(const std::string& path) override {
        return path.ends_with(".c") ? "C" : "";
    }
    bool LanguageExists(std::string_view name) override { return name == "C" || name == "Python"; }
    bool ContinueLoading(const std::string&, int percent, double, bool linesShown) override {
        progress.push_back(percent);
        shown.push_back(linesShown);
        if (betweenSlices)
            betweenSlices();
        return !cancel;
    }
    void LoadingEnded(const std::string&) override { ++loadingEnded; }

    std::map<std::string, int> settings;
    std::vector<std::string> status;
    std::vector<std::string> errors;
    std::vector<std::string> watchLog;
    int64_t watchedTime = 0;
    std::vector<int> progress;
    // Whether the lines read so far were on screen at each call.
    std::vector<bool> shown;
    bool cancel = false;
    // Runs between two slices of a load, as another process might.
    std::function<void()> betweenSlices;
    int loadingEnded = 0;

private:
    DocumentEnvironment* m_previous = nullptr;
};

struct RoundTripCase {
    const char* name;
    std::string bytes;
    std::string saved; // what saving writes; the same bytes when empty and `same` is set
    bool same;
    int lines;
    LineEnding ending;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

std::string Bytes(std::initializer_list<std::string> parts) {
    std::string all;
    for (const std::string& part : parts)
        all += part;
    return all;
}

std::string EveryByte() {
    std::string bytes;
    for (int pass = 0; pass < 3; ++pass) {
        for (int b = 0; b < 256; ++b)
            bytes += static_cast<char>(b);
    }
    return bytes;
}

// A CR LF pair whose CR is the last byte of the first 64 KiB read and whose LF starts the next.
std::string PairAcrossReads() {
    return Bytes({"a\r\n", std::string(65536 - 3 - 1, 'x'), "\r\n", "tail"});
}

// `count` lines of 0 to 96 letters, each but perhaps the last ending with `ending`: a few MB, more
// than a save gathers before it writes, so that lines meet the ends of its buffer everywhere.
std::string ManyLines(int count, const std::string& ending, bool finalEnding) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes.append(static_cast<size_t>(i % 97), static_cast<char>('a' + i % 26));
        if (i + 1 < count || finalEnding)
            bytes += ending;
    }
    return bytes;
}

// A line longer than the buffer a save gathers lines in, between short lines.
std::string LineLongerThanASaveBuffer(const std::string& ending) {
    return Bytes({"a", ending, std::string(3 << 20, 'L'), ending, "b", ending, "c"});
}

const RoundTripCase kRoundTrips[] = {
    {"Empty", "", "", true, 1, LineEnding::Dos},
    {"UnixNoFinalFeed", "a\nb", "", true, 2, LineEnding::Unix},
    {"UnixFinalFeed", "a\nb\n", "", true, 3, LineEnding::Unix},
    {"Dos", "a\r\nb\r\n", "", true, 3, LineEnding::Dos},
    {"DosNoFinalEnding", "a\r\nb", "", true, 2, LineEnding::Dos},
    {"NoEndingAtAll", "just one line", "", true, 1, LineEnding::Dos},
    {"MixedEndingDos", "a\r\nb\nc\r\n", "a\r\nb\r\nc\r\n", false, 4, LineEnding::Dos},
    {"MixedEndingUnix", "a\nb\r\nc\n", "a\nb\nc\n", false, 4, LineEnding::Unix},
    {"LoneCarriageReturns", "a\rb\n\rc\r", "", true, 2, LineEnding::Unix},
    {"CarriageReturnBeforeDosEnding", "a\r\r\nb", "", true, 2, LineEnding::Dos},
    {"NulBytes", std::string("a\0b\nc\0", 6), "", true, 2, LineEnding::Unix},
    {"EveryByteValue", EveryByte(), "", true, 4, LineEnding::Unix},
    {"LongLine", std::string(10000, 'q'), "", true, 1, LineEnding::Dos},
    {"VeryLongLines", Bytes({std::string(200000, 'l'), "\n", std::string(70000, 'm'), "\n"}), "",
     true, 3, LineEnding::Unix},
    {"DosPairAcrossReads", PairAcrossReads(), "", true, 3, LineEnding::Dos},
    {"ByteOrderMark", "\xEF\xBB\xBF" "ab\ncd", "", true, 2, LineEnding::Unix},
    {"ManyUnixLines", ManyLines(60000, "\n", true), "", true, 60001, LineEnding::Unix},
    {"ManyUnixLinesNoFinalFeed", ManyLines(60000, "\n", false), "", true, 60000, LineEnding::Unix},
    {"ManyDosLines", ManyLines(60000, "\r\n", true), "", true, 60001, LineEnding::Dos},
    {"ManyDosLinesNoFinalEnding", ManyLines(60000, "\r\n", false), "", true, 60000,
     LineEnding::Dos},
    {"UnixLineLongerThanASaveBuffer", LineLongerThanASaveBuffer("\n"), "", true, 4,
     LineEnding::Unix},
    {"DosLineLongerThanASaveBuffer", LineLongerThanASaveBuffer("\r\n"), "", true, 4,
     LineEnding::Dos},
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, SavesWhatWasLoaded) {
    const RoundTripCase& c = GetParam();
    TempFolder folder;
    WriteBytes(folder / "in", c.bytes);
    Document document;
    ASSERT_TRUE(document.Load((folder / "in")));
    EXPECT_EQ(document.LineCount(), c.lines);
    EXPECT_EQ(document.GetLineEnding(), c.ending);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.GetFileSize(), static_cast<int64_t>(c.bytes.size()));
    ASSERT_TRUE(document.WriteFile((folder / "out")));
    const std::string expected = c.same ? c.bytes : c.saved;
    EXPECT_TRUE(ReadBytes(folder / "out") == expected) << "saved bytes differ";
    EXPECT_EQ(document.GetFileSize(), static_cast<int64_t>(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Files, RoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentLoad, LinesHoldTheirBytesWithoutEndings) {
    TempFolder folder;
    WriteBytes(folder / "f", PairAcrossReads());
    Document document;
    ASSERT_TRUE(document.Load((folder / "f")));
    EXPECT_EQ(document.GetLine(0), "a");
    EXPECT_EQ(document.LineLength(1), 65532); // the CR of the split pair is not in the line
    EXPECT_EQ(document.GetLine(2), "tail");

    WriteBytes(folder / "g", std::string(10000, 'q'));
    Document longLine;
    ASSERT_TRUE(longLine.Load((folder / "g")));
    EXPECT_EQ(longLine.LineCount(), 1);
    EXPECT_EQ(longLine.LineLength(0), 10000);

    WriteBytes(folder / "h", std::string("a\0b", 3));
    Document nul;
    ASSERT_TRUE(nul.Load((folder / "h")));
    EXPECT_EQ(nul.GetLine(0), std::string_view("a\0b", 3));
}

TEST(DocumentLoad, FailsForWhatCannotBeRead) {
    TempFolder folder;
    for (const std::string& path : {(folder / "missing"), folder.Path()}) {
        Document document;
        EXPECT_FALSE(document.Load(path)) << path;
        EXPECT_EQ(document.LineCount(), 1) << path;
    }
}

// A file of `size` bytes that takes no room on the disk; false where the file system cannot
// hold such a file.
bool MakeSparseFile(const std::string& path, int64_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool made = ftruncate(fd, size) == 0;
    close(fd);
    return made;
}

// Refused before anything is read: a pipe would block the editor for ever and /dev/zero never
// ends, so an alarm ends the test if either is read.
TEST(DocumentLoad, RefusesWhatIsNotARegularFile) {
    TempFolder folder;
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "dir");
    ASSERT_EQ(symlink("/dev/zero", (folder / "zero link").c_str()), 0);
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {folder / "fifo", "Can't open '" + folder / "fifo" + "': it is not a regular file"},
        {"/dev/zero", "Can't open '/dev/zero': it is not a regular file"},
        {"/dev/null", "Can't open '/dev/null': it is not a regular file"},
        {folder / "zero link",
         "Can't open '" + folder / "zero link" + "': it is not a regular file"},
        {folder / "dir", "Can't open '" + folder / "dir" + "': it is a folder"},
    };
    alarm(20);
    for (const Case& c : cases) {
        FakeEnvironment environment;
        Document document;
        EXPECT_FALSE(document.Load(c.path)) << c.path;
        EXPECT_EQ(environment.errors, std::vector<std::string>{c.message});
        EXPECT_EQ(document.LineCount(), 1) << c.path;
        EXPECT_TRUE(environment.watchLog.empty()) << c.path;
    }
    alarm(0);
}

// A file larger than the memory free for it is refused when it is opened, before a byte of it is
// read, with the sizes in the message. The memory reading is faked, so the files stay sparse.
TEST(DocumentLoad, AFileLargerThanMemoryIsRefused) {
    struct Case {
        int64_t fileBytes;
        int64_t freeBytes;
        const char* sizes; // the end of the message; null when the file loads
    };
    const Case cases[] = {
        {int64_t{10} * 1000 * 1000 * 1000, int64_t{3} * 1000 * 1000 * 1000,
         "it is 10.0 GB and only 3.0 GB of memory is free"},
        {1000, 1000, "it is 0.0 MB and only 0.0 MB of memory is free"},
        {50 * 1000 * 1000, 40 * 1000 * 1000, "it is 50.0 MB and only 40.0 MB of memory is free"},
        {1000, 2000, nullptr},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder / ("f" + std::to_string(c.fileBytes));
        if (!MakeSparseFile(path, c.fileBytes))
            GTEST_SKIP() << "this file system cannot hold a sparse file of " << c.fileBytes;
        SetAvailableMemoryForTests([&c] { return c.freeBytes; });
        FakeEnvironment environment;
        Document document;
        const bool loaded = document.Load(path);
        SetAvailableMemoryForTests({});
        EXPECT_EQ(loaded, c.sizes == nullptr) << path;
        const std::vector<std::string> expected =
            c.sizes == nullptr
                ? std::vector<std::string>{}
                : std::vector<std::string>{"Not enough memory to open '" + path + "': " + c.sizes};
        EXPECT_EQ(environment.errors, expected);
        EXPECT_EQ(document.LineCount(), 1);
        EXPECT_EQ(document.GetLine(0).size(), c.sizes == nullptr ? size_t(c.fileBytes) : 0u);
        EXPECT_TRUE(c.sizes == nullptr || environment.watchLog.empty()) << path;
    }
}

// The address sanitizer's shadow memory needs the room an address-space limit takes away.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressLimitWorks = false;
#else
constexpr bool kAddressLimitWorks = true;
#endif
#else
constexpr bool kAddressLimitWorks = true;
#endif

// Under an address-space limit, in a child process: a file larger than what the limit leaves is
// refused at once, and one that passes that check but needs more memory than its size (a line
// offset for every byte) fails while loading. Either gives the message, and the next file opens.
TEST(DocumentLoad, RunningOutOfMemoryFailsTheLoadAndTheEditorGoesOn) {
    if (!kAddressLimitWorks)
        GTEST_SKIP() << "an address-space limit cannot be set under the address sanitizer";
    TempFolder folder;
    const std::string sparse = folder / "sparse";
    ASSERT_TRUE(MakeSparseFile(sparse, int64_t{1} << 30));
    const std::string feeds = folder / "feeds";
    WriteBytes(feeds, std::string(32 << 20, '\n'));
    WriteBytes(folder / "small", "fine\n");
    for (const std::string& path : {sparse, feeds}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::ifstream status("/proc/self/status");
            std::string line;
            rlim_t used = 0;
            while (std::getline(status, line))
                if (line.starts_with("VmSize:"))
                    used = std::stoull(line.substr(7)) * 1024;
            const rlimit limit{used + (64 << 20), used + (64 << 20)};
            if (used == 0 || setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(2);
            FakeEnvironment environment;
            bool failedWell = false;
            {
                Document document;
                // Refused at once with the sizes, or dropped when the memory ran out.
                failedWell =
                    !document.Load(path) && document.LineCount() == 1 &&
                    environment.errors.size() == 1 &&
                    environment.errors[0].starts_with("Not enough memory to open '" + path + "'");
            }
            Document next;
            _exit(!failedWell ? 3 : next.Load(folder / "small") ? 0 : 4);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << path;
        EXPECT_EQ(WEXITSTATUS(status), 0) << path;
    }
}

// Line lengths are ints: a line of 2 GiB and more is refused instead of being loaded with a length
// that has wrapped round.
TEST(DocumentLoad, ALineTooLongForTheEditorIsRefused) {
    TempFolder folder;
    const std::string path = folder / "long line";
    if (!MakeSparseFile(path, (int64_t{2} << 30) + 10))
        GTEST_SKIP() << "this file system cannot hold a sparse file of 2 GiB";
    FakeEnvironment environment;
    Document document;
    EXPECT_FALSE(document.Load(path));
    ASSERT_EQ(environment.errors.size(), 1u);
    if (environment.errors[0].starts_with("Not enough memory"))
        GTEST_SKIP() << "not enough memory here to read 1 GiB of a line";
    EXPECT_EQ(environment.errors[0],
              "Can't open '" + path + "': it has a line longer than 1024 MiB");
    EXPECT_EQ(document.LineCount(), 1);
    EXPECT_EQ(document.LineLength(0), 0);
}

TEST(DocumentLoad, MixedLineEndingsAreAnnounced) {
    struct Case {
        const char* bytes;
        std::vector<std::string> status;
    };
    const Case cases[] = {
        {"a\r\nb\nc\r\n", {"Mixed line endings: saving as DOS (CR LF)"}},
        {"a\nb\r\nc\n", {"Mixed line endings: saving as Unix (LF)"}},
        {"a\r\nb\r\n", {}},
        {"a\nb\rc\n", {}},
        {"no ending", {}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        WriteBytes(folder / "f", c.bytes);
        FakeEnvironment environment;
        Document document;
        ASSERT_TRUE(document.Load(folder / "f"));
        EXPECT_EQ(environment.status, c.status) << c.bytes;
    }
}

TEST(DocumentLoad, RecordsTheFileAndItsLanguage) {
    FakeEnvironment environment;
    TempFolder folder;
    const std::string path = (folder / "main.c");
    WriteBytes(path, "int x;\n");
    chmod(path.c_str(), 0444);
    Document document;
    ASSERT_TRUE(document.Load(path));
    EXPECT_EQ(document.GetPath(), path);
    EXPECT_EQ(document.GetPathDirectory(), folder.Path() + "/");
    EXPECT_TRUE(document.IsReadOnly());
    EXPECT_EQ(document.GetFileSize(), 7);
    EXPECT_EQ(document.GetModTime(), GetFileModTime(path));
    EXPECT_EQ(document.GetLanguage(), "C");
    EXPECT_EQ(environment.watchLog, std::vector<std::string>{"start " + path});
}

TEST(DocumentLoad, RelativePathsBecomeAbsolute) {
    TempFolder folder;
    WriteBytes(folder / "rel.txt", "x");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    Document document;
    const bool loaded = document.Load("rel.txt");
    std::filesystem::current_path(previous);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(document.GetPath(), (folder / "rel.txt"));
}

TEST(DocumentLoad, RunsInSlicesThatCanBeCancelled) {
    TempFolder folder;
    WriteBytes(folder / "big", std::string(300000, 'z') + "\n" + std::string(300000, 'y'));
    // Every clock reading is a second later, so each slice ends after one read.
    double now = 0;
    SetTimeCounterForTests([&now] { return now += 0.5; });
    {
        FakeEnvironment environment;
        Document document;
        ASSERT_TRUE(document.Load((folder / "big")));
        EXPECT_GE(environment.progress.size(), 5u);
        for (size_t i = 1; i < environment.progress.size(); ++i)
            EXPECT_GE(environment.progress[i], environment.progress[i - 1]);
        EXPECT_LT(environment.progress.back(), 100);
        EXPECT_EQ(environment.loadingEnded, 1);
        EXPECT_EQ(document.LineCount(), 2);
    }
    {
        FakeEnvironment environment;
        environment.cancel = true;
        Document document;
        EXPECT_FALSE(document.Load((folder / "big")));
        EXPECT_EQ(environment.progress.size(), 1u);
        EXPECT_EQ(environment.loadingEnded, 1);
    }
    SetTimeCounterForTests({});
}

// Another process cuts the file short while it loads: the user is told, and the document is
// one empty line rather than part of the file.
TEST(DocumentLoad, AFileCutShortWhileItLoadsGivesAnErrorAndNoHalfDocument) {
    TempFolder folder;
    const std::string path = folder / "big";
    WriteBytes(path, std::string(300000, 'z') + "\n" + std::string(300000, 'y'));
    double now = 0;
    SetTimeCounterForTests([&now] { return now += 0.5; });
    FakeEnvironment environment;
    environment.betweenSlices = [&path] { ASSERT_EQ(truncate(path.c_str(), 1000), 0); };
    Document document;
    EXPECT_FALSE(document.Load(path));
    SetTimeCounterForTests({});
    EXPECT_EQ(environment.errors,
              std::vector<std::string>{"Couldn't read '" + path +
                                       "': it became shorter while it was read"});
    EXPECT_EQ(document.LineCount(), 1);
    EXPECT_EQ(document.GetLine(0), "");
    EXPECT_TRUE(environment.watchLog.empty());
    EXPECT_EQ(environment.loadingEnded, 1);
}

// The lines of a file as the editor holds them: cut at each line feed, a CR before it dropped.
std::vector<std::string> LinesOf(const std::string& bytes) {
    std::vector<std::string> lines(1);
    for (const char c : bytes) {
        if (c == '\n') {
            if (!lines.back().empty() && lines.back().back() == '\r')
                lines.back().pop_back();
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

std::string NumberedLines(int count, std::string_view ending) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += "line " + std::to_string(i) + " of the file" + std::string(ending);
    return bytes;
}

struct ShownWhileLoadingCase {
    const char* name;
    std::string bytes;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const ShownWhileLoadingCase& c, std::ostream* out) {
    *out << c.name;
}

const ShownWhileLoadingCase kShownWhileLoading[] = {
    {"UnixLines", NumberedLines(20000, "\n")},
    {"DosLines", NumberedLines(20000, "\r\n")},
    {"FirstLineLongerThanAReadThenShortOnes",
     std::string(150000, 'w') + "\n" + NumberedLines(10000, "\n")},
    {"EmptyLines", std::string(200000, '\n')},
    {"NoFinalFeed", NumberedLines(15000, "\n") + "the end"},
};

class ShownWhileLoading : public ::testing::TestWithParam<ShownWhileLoadingCase> {};

// A file read in many slices: after each slice that left lines, the lines so far are offered to
// be shown; they are the file's first lines, whole, while the document says it is loading; the
// environment hears that they are on screen; the finished document is the whole file.
TEST_P(ShownWhileLoading, TheLinesReadSoFarAreTheFirstLinesOfTheFile) {
    const ShownWhileLoadingCase& c = GetParam();
    TempFolder folder;
    WriteBytes(folder / "in", c.bytes);
    const std::vector<std::string> lines = LinesOf(c.bytes);
    double now = 0;
    SetTimeCounterForTests([&now] { return now += 0.5; });
    FakeEnvironment environment;
    Document document;
    std::vector<int> shownCounts;
    const bool loaded = document.Load(folder / "in", [&](int percent) {
        EXPECT_TRUE(document.IsLoading());
        EXPECT_GE(percent, 0);
        EXPECT_LT(percent, 100);
        const int count = document.LineCount();
        EXPECT_GT(count, 0);
        EXPECT_LE(count, static_cast<int>(lines.size()));
        for (int y = 0; y < count; ++y)
            if (document.GetLine(y) != lines[static_cast<size_t>(y)]) {
                ADD_FAILURE() << "line " << y << " of " << count << " shown while loading";
                break;
            }
        shownCounts.push_back(count);
        return true;
    });
    SetTimeCounterForTests({});
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(document.IsLoading());
    ASSERT_GE(shownCounts.size(), 2u) << "the file loads in several slices";
    for (size_t i = 1; i < shownCounts.size(); ++i)
        EXPECT_GE(shownCounts[i], shownCounts[i - 1]);
    // Every call after the lines were first shown tells the environment they are on screen.
    const size_t firstShown = environment.progress.size() - shownCounts.size();
    for (size_t i = 0; i < environment.shown.size(); ++i)
        EXPECT_EQ(environment.shown[i], i >= firstShown) << "call " << i;
    ASSERT_EQ(document.LineCount(), static_cast<int>(lines.size()));
    for (int y = 0; y < document.LineCount(); ++y)
        ASSERT_EQ(document.GetLine(y), lines[static_cast<size_t>(y)]) << "line " << y;
    ASSERT_TRUE(document.WriteFile(folder / "out"));
    EXPECT_EQ(ReadBytes(folder / "out"), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, ShownWhileLoading, ::testing::ValuesIn(kShownWhileLoading),
                         [](const auto& info) { return std::string(info.param.name); });

// How a load that showed its first lines can end short: cancelled (Escape) or the file cut short
// by another process. Neither leaves any of the lines that were on screen.
struct EndedShortCase {
    const char* name;
    bool cancel;
    bool truncate;
    std::vector<std::string> errors; // "PATH" stands for the file's path
};

void PrintTo(const EndedShortCase& c, std::ostream* out) {
    *out << c.name;
}

const EndedShortCase kEndedShort[] = {
    {"Cancelled", true, false, {}},
    {"CutShort", false, true, {"Couldn't read 'PATH': it became shorter while it was read"}},
};

class EndedShortWhileShown : public ::testing::TestWithParam<EndedShortCase> {};

TEST_P(EndedShortWhileShown, LeavesNoHalfDocument) {
    const EndedShortCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder / "big";
    WriteBytes(path, NumberedLines(20000, "\n"));
    double now = 0;
    SetTimeCounterForTests([&now] { return now += 0.5; });
    FakeEnvironment environment;
    Document document;
    int shownCalls = 0;
    const bool loaded = document.Load(path, [&](int) {
        ++shownCalls;
        // The second time the lines are shown, the user presses Escape or the file is cut.
        if (shownCalls == 2) {
            environment.cancel = c.cancel;
            if (c.truncate) {
                EXPECT_EQ(truncate(path.c_str(), 1000), 0);
            }
        }
        return true;
    });
    SetTimeCounterForTests({});
    EXPECT_FALSE(loaded);
    EXPECT_GE(shownCalls, 2);
    EXPECT_FALSE(document.IsLoading());
    std::vector<std::string> errors;
    for (std::string error : c.errors)
        errors.push_back(error.replace(error.find("PATH"), 4, path));
    EXPECT_EQ(environment.errors, errors);
    EXPECT_EQ(document.LineCount(), 1);
    EXPECT_EQ(document.GetLine(0), "");
    EXPECT_TRUE(environment.watchLog.empty());
    EXPECT_EQ(environment.loadingEnded, 2)
        << "once when the lines were first shown, once at the end";
}

INSTANTIATE_TEST_SUITE_P(Ends, EndedShortWhileShown, ::testing::ValuesIn(kEndedShort),
                         [](const auto& info) { return std::string(info.param.name); });

// A document loaded from `name` in the folder, then changed.
void LoadAndEdit(Document& document, const TempFolder& folder, const std::string& name,
                 const std::string& bytes) {
    WriteBytes(folder / name, bytes);
    ASSERT_TRUE(document.Load((folder / name)));
    document.Insert(0, 0, '!');
    ASSERT_TRUE(document.IsModified());
}

TEST(DocumentSave, TypingAfterASaveMakesTheDocumentModified) {
    TempFolder folder;
    Document document;
    LoadAndEdit(document, folder, "f.txt", "abc");
    ASSERT_TRUE(document.Save());
    EXPECT_FALSE(document.IsModified());
    document.Insert(1, 0, '?');
    EXPECT_TRUE(document.IsModified());
    document.Undo();
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(ReadBytes(folder / "f.txt"), "!abc");
}

TEST(DocumentSave, KeepsThePermissionBitsOfTheFileItReplaces) {
    TempFolder folder;
    Document document;
    LoadAndEdit(document, folder, "f.txt", "abc\n");
    chmod((folder / "f.txt").c_str(), 0640);
    ASSERT_TRUE(document.Save());
    struct stat info {};
    ASSERT_EQ(stat((folder / "f.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(folder / "f.txt"), "!abc\n");
}

// Every way a save can fail: the message shown, and nothing changed on disk.
TEST(DocumentSave, FailuresLeaveTheOriginalAndTheDocumentModified) {
    struct Case {
        const char* name;
        std::function<std::string(const TempFolder&)> target; // the path saved to
        const char* message;
    };
    const std::vector<Case> cases = {
        {"MissingFolder", [](const TempFolder& f) { return f / "no-such-folder/f.txt"; },
         "Couldn't save - does path exist?"},
        {"PathIsAFolder",
         [](const TempFolder& f) {
             std::filesystem::create_directory(f / "sub");
             WriteBytes(f / "sub/inside", "keep");
             return (f / "sub");
         },
         "Couldn't save file - reason unknown. It is not read only"},
        {"ReadOnlyFile",
         [](const TempFolder& f) {
             WriteBytes(f / "ro.txt", "read only text");
             chmod((f / "ro.txt").c_str(), 0444);
             return (f / "ro.txt");
         },
         "Couldn't save file - it is read only"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        Document document;
        LoadAndEdit(document, folder, "original.txt", "original");
        const std::string target = c.target(folder);
        const auto before =
            std::filesystem::exists(target) && !std::filesystem::is_directory(target)
                ? ReadBytes(target)
                : std::string();
        EXPECT_FALSE(document.SaveAs(target)) << c.name;
        EXPECT_EQ(document.GetPath(), (folder / "original.txt")) << c.name;

        document.SetPath(target);
        MessageBoxRecorder boxes;
        EXPECT_FALSE(document.SaveWithOptions()) << c.name;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes.boxes[0].title, "Scrivlet") << c.name;
        EXPECT_EQ(boxes.boxes[0].text, c.message) << c.name;
        EXPECT_TRUE(document.IsModified()) << c.name;
        if (!before.empty()) {
            EXPECT_EQ(ReadBytes(target), before) << c.name;
        }
        EXPECT_EQ(ReadBytes(folder / "original.txt"), "original") << c.name;
        if (std::filesystem::is_directory(target)) {
            EXPECT_EQ(ReadBytes(std::filesystem::path(target) / "inside"), "keep") << c.name;
        }
        // No temporary file is left behind.
        int entries = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(folder.Path()))
            ++entries;
        EXPECT_EQ(entries, std::string(c.name) == "MissingFolder" ? 1 : 2) << c.name;
    }
}

// A write that fails (here: the file-size limit is reached) fails the save, and the file keeps its
// old bytes: for a small document the failure comes with the final flush, for a large one with a
// write on the way.
TEST(DocumentSave, AFailedWriteFailsTheSaveAndKeepsTheFile) {
    for (const size_t size : {size_t{100000}, size_t{3000000}}) {
        TempFolder folder;
        Document document;
        LoadAndEdit(document, folder, "big.txt", std::string(size, 'w'));
        WriteBytes(folder / "f.txt", "small original");
        document.SetPath((folder / "f.txt"));

        struct rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = old;
        limited.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limited);
        MessageBoxRecorder boxes;
        const bool saved = document.SaveWithOptions();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_FALSE(saved) << size;
        EXPECT_TRUE(document.IsModified()) << size;
        EXPECT_EQ(ReadBytes(folder / "f.txt"), "small original") << size;
        ASSERT_EQ(boxes.boxes.size(), 1u) << size;
        EXPECT_EQ(boxes.boxes[0].text, "Couldn't save file - reason unknown. It is not read only");
        int entries = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(folder.Path()))
            ++entries;
        EXPECT_EQ(entries, 2) << size; // f.txt and big.txt, no temporary file
    }
}

// A document opened through a link is saved into the file the link leads to; one with a second
// hard link is saved into the file both names share; one owned by another user stays theirs.
TEST(DocumentSave, SavingKeepsLinksAndTheOwner) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> prepare; // given "real.txt", makes "doc.txt"
        const char* alsoReads;                          // another name that must show the save
    };
    const Case cases[] = {
        {"SymbolicLink", [](const TempFolder& f) { symlink("real.txt", (f / "doc.txt").c_str()); },
         "real.txt"},
        {"HardLink",
         [](const TempFolder& f) { link((f / "real.txt").c_str(), (f / "doc.txt").c_str()); },
         "real.txt"},
        {"OtherOwner",
         [](const TempFolder& f) {
             std::filesystem::rename(f / "real.txt", f / "doc.txt");
             chown((f / "doc.txt").c_str(), 4321, 4321);
         },
         "doc.txt"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        WriteBytes(folder / "real.txt", "text\n");
        c.prepare(folder);
        struct stat before {};
        lstat((folder / "doc.txt").c_str(), &before);
        Document document;
        ASSERT_TRUE(document.Load(folder / "doc.txt")) << c.name;
        document.Insert(0, 0, '!');
        ASSERT_TRUE(document.Save()) << c.name;
        EXPECT_EQ(ReadBytes(folder / c.alsoReads), "!text\n") << c.name;
        struct stat after {};
        lstat((folder / "doc.txt").c_str(), &after);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << c.name;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
        EXPECT_EQ(after.st_nlink, before.st_nlink) << c.name;
    }
}

TEST(DocumentSave, UntitledDocumentsDoNotSave) {
    Document document;
    document.SetUntitledPath("*** Untitled ***/001");
    document.Insert(0, 0, 'x');
    EXPECT_FALSE(document.Save());
    MessageBoxRecorder boxes;
    EXPECT_FALSE(document.SaveWithOptions());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Couldn't save - does path exist?");
}

TEST(DocumentSave, SaveWithOptionsTrimsConvertsAndReports) {
    FakeEnvironment environment;
    environment.settings = {
        {"RemoveTrailingSpaceOnSave", 1}, {"ConvertTabsToSpacesOnSave", 1}, {"TabSize", 4}};
    TempFolder folder;
    Document document;
    WriteBytes(folder / "f.txt", "a  \n\tb\t \n");
    ASSERT_TRUE(document.Load((folder / "f.txt")));
    ASSERT_TRUE(document.SaveWithOptions());
    EXPECT_EQ(ReadBytes(folder / "f.txt"), "a\n    b\n");
    EXPECT_EQ(environment.status, std::vector<std::string>{"File saved"});
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(document.Undo()); // the tab conversion
    EXPECT_TRUE(document.Undo()); // the trimming
    EXPECT_EQ(Text(document), "a  \n\tb\t \n");
}

TEST(DocumentSave, SaveAsMovesTheDocumentAndItsWatch) {
    FakeEnvironment environment;
    TempFolder folder;
    Document document;
    LoadAndEdit(document, folder, "old.txt", "text");
    const std::string newPath = (folder / "new.txt");
    ASSERT_TRUE(document.SaveAs(newPath));
    EXPECT_EQ(document.GetPath(), newPath);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(ReadBytes(newPath), "!text");
    EXPECT_EQ(ReadBytes(folder / "old.txt"), "text");
    const std::string oldPath = (folder / "old.txt");
    EXPECT_EQ(environment.watchLog,
              (std::vector<std::string>{"start " + oldPath, "end " + oldPath, "start " + newPath}));
}

TEST(DocumentSave, ChangedOnDiskComparesWithTheWatcherAllowingAnHourShift) {
    FakeEnvironment environment;
    TempFolder folder;
    Document document;
    WriteBytes(folder / "f.txt", "x");
    ASSERT_TRUE(document.Load((folder / "f.txt")));
    const int64_t mine = document.GetModTime();
    const int64_t hour = int64_t{3600} * 1000000000; // file times are in nanoseconds
    struct Case {
        int64_t watched;
        bool changed;
    };
    for (const Case c : {Case{mine, false}, Case{mine - hour, false}, Case{mine + hour, true},
                         Case{mine - 3600, true}, Case{mine - 1, true}, Case{0, true}}) {
        environment.watchedTime = c.watched;
        EXPECT_EQ(document.HasChangedOnDisk(), c.changed) << c.watched - mine;
    }
}

TEST(DocumentLanguage, SetLanguage) {
    FakeEnvironment environment;
    Document document;
    EXPECT_TRUE(document.SetLanguage("Python"));
    EXPECT_EQ(document.GetLanguage(), "Python");
    EXPECT_FALSE(document.SetLanguage("Klingon"));
    EXPECT_EQ(document.GetLanguage(), "Python");
    EXPECT_TRUE(document.SetLanguage("NONE"));
    EXPECT_EQ(document.GetLanguage(), "");
}

} // namespace
