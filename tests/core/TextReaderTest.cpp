/*
 * Checks line reading and tokenizing over a string source and a file source. Lines split into
 * tokens at blanks and separators, with quotes, backslash escapes and # comments handled along the
 * way. Further cases cover line counting, and long or unterminated lines in files. AllTokens
 * flattens a whole reader into one string, so each case compares against a single expected text.
 */
#include "core/TextFileReader.h"
#include "core/TextStringReader.h"

#include "RecordedBoxes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every token of every line, lines separated by "/" and tokens by "|".
std::string AllTokens(TextReader& reader) {
    std::string out;
    while (reader.ReadLine()) {
        if (!out.empty())
            out += "/";
        bool first = true;
        // ReadLine has to come first; GetNextToken then yields the tokens of that line until it
        // returns nothing.
        while (auto token = reader.GetNextToken()) {
            if (!first)
                out += "|";
            out += *token;
            first = false;
        }
    }
    return out;
}

struct TokenCase {
    const char* text;
    const char* tokens;
};

TEST(TextReaderTest, SplitsLinesIntoTokens) {
    // Blanks, ':' and ',' split tokens. A quoted run stays one token with its quotes, and the
    // token ends at the closing quote, even one opened in mid-word. An escaped '#' is a literal
    // that starts a new token rather than a comment. An empty line shows as "//".
    const TokenCase cases[] = {
        {"a b:c,d", "a|b|c|d"},
        {"\"Save As\" x", "\"Save As\"|x"},
        {"   \t leading and trailing  \t", "leading|and|trailing"},
        {"# only a comment", ""},
        {"key value # the rest is a comment", "key|value"},
        {"a\\#b", "a|#b"},
        {"before\\# and # after", "before|#|and"},
        {"x \"a:b,c\" y", "x|\"a:b,c\"|y"},
        {"mid\"dle quoted\"part", "mid\"dle quoted\"|part"},
        {"\"ab\"cd", "\"ab\"|cd"},
        {"\"unterminated quote", "\"unterminated quote"},
        {"escaped\\\" quote", "escaped\\\"|quote"},
        {"one\ntwo three\n\nfour", "one/two|three//four"},
        {"dos\r\nline\r\n", "dos/line"},
        {"last line without feed", "last|line|without|feed"},
    };
    for (const auto& c : cases) {
        TextStringReader reader(c.text);
        EXPECT_EQ(AllTokens(reader), c.tokens) << "text: " << c.text;
    }
}

TEST(TextReaderTest, QuotedTokenKeepsBothQuotes) {
    TextStringReader reader("\"Save As\" x");
    ASSERT_TRUE(reader.ReadLine());
    const auto token = reader.GetNextToken();
    ASSERT_TRUE(token);
    // 9 bytes are the seven characters of Save As plus both quote marks.
    EXPECT_EQ(token->size(), 9u);
    EXPECT_TRUE(reader.HasMoreTokens());
    EXPECT_EQ(reader.GetNextToken(), "x");
    EXPECT_FALSE(reader.HasMoreTokens());
    EXPECT_FALSE(reader.GetNextToken());
}

TEST(TextReaderTest, SeparatorsCanBeReplaced) {
    TextStringReader reader("/home/me/my file.txt,/tmp/b:c");
    // With ',' as the only separator, blanks, ':' and '/' stay inside the tokens.
    reader.SetSeparators(",");
    EXPECT_EQ(AllTokens(reader), "/home/me/my file.txt|/tmp/b:c");
}

TEST(TextReaderTest, CommentStrippingCanBeTurnedOff) {
    TextStringReader reader("/home/me/#notes#.txt\n/a/b\\#c\n");
    // With stripping off, the '#' text stays and so does the backslash before '#', so Line() gives
    // the raw line.
    reader.SetStripComments(false);
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.Line(), "/home/me/#notes#.txt");
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.Line(), "/a/b\\#c");
    EXPECT_FALSE(reader.ReadLine());
}

TEST(TextReaderTest, CountsLinesAndStopsAtTheEnd) {
    TextStringReader reader("a\n# comment\n\nb");
    EXPECT_EQ(reader.LineNumber(), 0);
    int lines = 0;
    while (reader.ReadLine())
        EXPECT_EQ(reader.LineNumber(), ++lines);
    // Comment-only and empty lines still count, so all four are read and the number stays at 4
    // after the end.
    EXPECT_EQ(lines, 4);
    EXPECT_FALSE(reader.ReadLine());
    EXPECT_EQ(reader.LineNumber(), 4);
}

TEST(TextFileReaderTest, ReadsLongLinesAndAnUnterminatedLastLine) {
    TempFolder folder;
    const std::string longLine(300, 'x');
    // The second line ends in CRLF and the last line has no line ending at all.
    const std::string path = folder.Write("config.txt", longLine + "\nkey = \"a b\"\r\nlast");
    TextFileReader reader(path);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.FileName(), path);
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.Line(), longLine);
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetNextToken(), "key");
    EXPECT_EQ(reader.GetNextToken(), "=");
    EXPECT_EQ(reader.GetNextToken(), "\"a b\"");
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.Line(), "last");
    EXPECT_FALSE(reader.ReadLine());
}

TEST(TextFileReaderTest, MissingFileIsNotOpen) {
    TempFolder folder;
    TextFileReader reader(folder / "absent.txt");
    EXPECT_FALSE(reader.IsOpen());
    // A reader that failed to open gives neither lines nor tokens.
    EXPECT_FALSE(reader.ReadLine());
    EXPECT_FALSE(reader.GetNextToken());
}

TEST(TextFileReaderTest, OverlongLineIsReportedAndStillDeliveredWhole) {
    RecordedBoxes boxes;
    TempFolder folder;
    // Going 10 bytes past kLongLineLimit must raise exactly one warning box. Line() must still
    // return the whole line, and the next line must read normally.
    const std::string hugeLine(TextReader::kLongLineLimit + 10, 'y');
    TextFileReader reader(folder.Write("huge.txt", hugeLine + "\nnext\n"));
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.Line().size(), hugeLine.size());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].find("Text file contains line with more than 65536 characters"),
              std::string::npos);
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.Line(), "next");
}

} // namespace
