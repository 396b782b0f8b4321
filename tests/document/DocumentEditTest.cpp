/*
 * Tests single-character editing, text and word queries, brace matching, whole-document edits and
 * line listeners on Document. Each test fills a new document with LoadText and compares the result
 * through Text, while RecordingListener and MessageBoxRecorder capture what listeners heard and
 * which error boxes appeared. Undo, Redo and IsModified are checked after edits to show which
 * changes form one undo step and when the document counts as unchanged. The line-listener test
 * registers two listeners through the add and remove calls and checks the order in which every
 * document notifies them.
 */
#include "DocumentTestSupport.h"

#include "document/Document.h"

#include <gtest/gtest.h>

#include <functional>

using doctest::LoadText;
using doctest::RecordingListener;
using doctest::Text;

namespace {

const std::string kFiveLines = "line0\nline1\nline2\nline3\nline4";

TEST(DocumentEdit, NewDocumentIsOneEmptyLine) {
    Document document;
    EXPECT_EQ(document.LineCount(), 1);
    EXPECT_EQ(document.GetLine(0), "");
    EXPECT_EQ(document.GetLineEnding(), LineEnding::Dos);
    EXPECT_FALSE(document.IsModified());
}

TEST(DocumentEdit, LineFeedAtColumnZeroMovesTheLineDownAndTellsListeners) {
    Document document;
    LoadText(document, kFiveLines);
    RecordingListener first;
    RecordingListener second;
    document.Insert(0, 3, '\n');
    EXPECT_EQ(Text(document), "line0\nline1\nline2\n\nline3\nline4");
    const std::string expected = "inserted " + document.GetPath() + " 3";
    EXPECT_EQ(first.heard, std::vector<std::string>{expected});
    EXPECT_EQ(second.heard, std::vector<std::string>{expected});
}

TEST(DocumentEdit, CarriageReturnSplitsLikeALineFeed) {
    Document document;
    LoadText(document, "abcd");
    document.Insert(2, 0, '\r');
    EXPECT_EQ(Text(document), "ab\ncd");
}

TEST(DocumentEdit, DeleteNoUndoAtEndOfLastLineDoesNothing) {
    Document document;
    LoadText(document, kFiveLines);
    RecordingListener listener;
    // At the end of the last line there is nothing to join, so the call returns 0, the text stays
    // the same and no listener is told.
    EXPECT_EQ(document.DeleteNoUndo(5, 4), 0);
    EXPECT_EQ(Text(document), kFiveLines);
    EXPECT_TRUE(listener.heard.empty());
}

TEST(DocumentEdit, DeleteNoUndoAtEndOfALineJoinsTheNext) {
    Document document;
    LoadText(document, kFiveLines);
    RecordingListener listener;
    EXPECT_EQ(document.DeleteNoUndo(5, 3), 13);
    EXPECT_EQ(Text(document), "line0\nline1\nline2\nline3line4");
    EXPECT_EQ(listener.heard, std::vector<std::string>{"deleted " + document.GetPath() + " 3"});
}

TEST(DocumentEdit, DeleteNoUndoReturnsTheCharacter) {
    Document document;
    LoadText(document, "abc");
    // The deleted character is returned; a column past the end of the line returns 0 and changes
    // nothing.
    EXPECT_EQ(document.DeleteNoUndo(1, 0), 'b');
    EXPECT_EQ(document.DeleteNoUndo(7, 0), 0);
    EXPECT_EQ(Text(document), "ac");
}

TEST(DocumentEdit, InsertPastTheEndPadsWithSpacesAndUndoRemovesAll) {
    Document document;
    LoadText(document, "abc");
    // Column 6 on "abc" (length 3) is reached with three padding spaces; a single Undo removes the
    // padding and the x together and clears the modified flag.
    document.Insert(6, 0, 'x');
    EXPECT_EQ(Text(document), "abc   x");
    EXPECT_TRUE(document.Undo());
    EXPECT_EQ(Text(document), "abc");
    EXPECT_FALSE(document.IsModified());
}

TEST(DocumentEdit, DeletePastTheEndDoesNothing) {
    Document document;
    LoadText(document, "abc\nd");
    // Column 4 lies past the end of "abc" (length 3), so nothing happens; only a column exactly at
    // the end of the line joins the next line.
    document.Delete(4, 0);
    EXPECT_EQ(Text(document), "abc\nd");
    EXPECT_FALSE(document.IsModified());
}

// Each case uses its own document and recorder; the error message only has to start with the
// expected text, and the text must be unchanged.
TEST(DocumentEdit, BadArgumentsRaiseSeriousErrorsAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(Document&)> call;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"insert bad line", [](Document& d) { d.Insert(0, 9, 'x'); },
         "Document::Insert called with invalid 'y' argument"},
        {"insert negative column", [](Document& d) { d.Insert(-1, 0, 'x'); },
         "Document::Insert specified column < 0"},
        {"delete below -1", [](Document& d) { d.Delete(-2, 0); },
         "Document::Delete specified column < -1"},
        {"delete no undo negative", [](Document& d) { d.DeleteNoUndo(-1, 0); },
         "Document::DeleteNoUndo called with negative idx"},
    };
    for (const Case& c : cases) {
        doctest::MessageBoxRecorder boxes;
        Document document;
        LoadText(document, "abc");
        c.call(document);
        EXPECT_EQ(Text(document), "abc") << c.name;
        ASSERT_FALSE(boxes.boxes.empty()) << c.name;
        EXPECT_EQ(boxes.boxes[0].title, "Serious Error") << c.name;
        EXPECT_EQ(boxes.boxes[0].text.find(c.message), 0u) << c.name;
    }
}

TEST(DocumentQuery, CharAt) {
    Document document;
    LoadText(document, "ab\ncd");
    // CharAt takes column then line; a column at or past the end of the line, a negative column or
    // a missing line gives 0.
    EXPECT_EQ(document.CharAt(1, 1), 'd');
    EXPECT_EQ(document.CharAt(2, 1), 0);
    EXPECT_EQ(document.CharAt(-1, 0), 0);
    EXPECT_EQ(document.CharAt(0, 5), 0);
}

TEST(DocumentQuery, GetTextRange) {
    struct Case {
        int x1, y1, x2, y2;
        const char* expected;
    };
    const Case cases[] = {
        {2, 0, 1, 2, "cdefg"}, {1, 0, 3, 0, "bc"}, {0, 0, 4, 0, "abcd"}, {0, 0, 0, 1, "abcd"},
        {2, 1, 2, 1, ""},      {-1, 0, 2, 0, ""},  {0, 0, 1, 3, ""},     {3, 0, 9, 0, "d"},
    };
    Document document;
    LoadText(document, "abcd\nef\ngh");
    for (const Case& c : cases) {
        EXPECT_EQ(document.GetTextRange(c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST(DocumentQuery, Words) {
    struct Case {
        int x;
        int start, end;
        const char* word;
    };
    // "int my_var = 3;"
    const Case cases[] = {
        {5, 4, 10, "my_var"}, {3, 3, 3, ""},    {0, 0, 3, "int"}, {14, 14, 14, ""},
        {13, 13, 14, "3"},    {15, -1, -1, ""}, {-1, -1, -1, ""},
    };
    Document document;
    LoadText(document, "int my_var = 3;");
    for (const Case& c : cases) {
        EXPECT_EQ(document.WordStart(c.x, 0), c.start) << c.x;
        EXPECT_EQ(document.WordEnd(c.x, 0), c.end) << c.x;
        EXPECT_EQ(document.GetWordAt(c.x, 0), c.word) << c.x;
    }
}

TEST(DocumentQuery, FindMatchingBrace) {
    struct Case {
        const char* text;
        int x, y, maxLines;
        bool found;
        int foundX, foundY;
    };
    // The search runs forward from an opening brace and backward from a closing one, skipping
    // nested pairs; maxLines limits the lines searched, so the braces three lines apart are found
    // with 3 but not with 2; "(()" has no match.
    const Case cases[] = {
        {"f(a(b)c)", 1, 0, 10, true, 7, 0},   {"f(a(b)c)", 7, 0, 10, true, 1, 0},
        {"f(a(b)c)", 5, 0, 10, true, 3, 0},   {"{\n  [x]\n}", 0, 0, 3, true, 0, 2},
        {"{\n  [x]\n}", 0, 2, 3, true, 0, 0}, {"{\n  [x]\n}", 0, 0, 2, false, 0, 0},
        {"f(a,\nb)", 1, 0, 1, false, 0, 0},   {"f(a,\nb)", 1, 0, 2, true, 1, 1},
        {"(()", 0, 0, 10, false, 0, 0},
    };
    for (const Case& c : cases) {
        Document document;
        LoadText(document, c.text);
        int x = -1;
        int y = -1;
        EXPECT_EQ(document.FindMatchingBrace(c.x, c.y, &x, &y, c.maxLines), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(x, c.foundX) << c.text;
            EXPECT_EQ(y, c.foundY) << c.text;
        }
    }
}

TEST(DocumentQuery, FindMatchingBraceOnANonBraceIsASeriousErrorAndFalse) {
    doctest::MessageBoxRecorder boxes;
    Document document;
    LoadText(document, "abc");
    int x = 0;
    int y = 0;
    // Column 1 is 'b', so exactly one error box is shown and the result is false.
    EXPECT_FALSE(document.FindMatchingBrace(1, 0, &x, &y, 5));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("does not contain a brace"), std::string::npos);
}

TEST(DocumentWholeEdits, RemoveTrailingSpaceIsOneUndoGroup) {
    Document document;
    // Trailing spaces and tabs are removed, so the tab-only line becomes empty; one Undo restores
    // every line and clears the modified flag, and Redo reapplies them all.
    LoadText(document, "a  \n\t\nb c \t\nd");
    document.RemoveTrailingSpace();
    EXPECT_EQ(Text(document), "a\n\nb c\nd");
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(document.Undo());
    EXPECT_EQ(Text(document), "a  \n\t\nb c \t\nd");
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(document.Redo());
    EXPECT_EQ(Text(document), "a\n\nb c\nd");
}

TEST(DocumentWholeEdits, ConvertTabsToSpaces) {
    struct Case {
        const char* text;
        int tabSize;
        const char* expected;
    };
    // A tab moves to the next multiple of tabSize: in "ab\tx" the tab at column 2 becomes 2
    // spaces; in "abcd\tx" the tab at column 4 becomes a full 4; with size 1 each tab is one
    // space.
    const Case cases[] = {
        {"\tx", 4, "    x"},           {"ab\tx", 4, "ab  x"}, {"abcd\tx", 4, "abcd    x"},
        {"a\tb\tc", 3, "a  b  c"},     {"\t\t", 2, "    "},   {"no tabs", 4, "no tabs"},
        {"x\n\ty", 8, "x\n        y"}, {"\tx", 1, " x"},
    };
    for (const Case& c : cases) {
        Document document;
        LoadText(document, c.text);
        document.ConvertTabsToSpaces(c.tabSize);
        EXPECT_EQ(Text(document), c.expected) << c.text;
        document.Undo();
        EXPECT_EQ(Text(document), c.text) << c.text;
        EXPECT_FALSE(document.IsModified()) << c.text;
    }
}

TEST(DocumentWholeEdits, SetLineEndingIsRecordedAndUndone) {
    Document document;
    LoadText(document, "a\nb");
    ASSERT_EQ(document.GetLineEnding(), LineEnding::Unix);
    // Setting the ending the document already has does not mark it modified.
    document.SetLineEnding(LineEnding::Unix);
    EXPECT_FALSE(document.IsModified());
    document.SetLineEnding(LineEnding::Dos);
    EXPECT_TRUE(document.IsModified());
    TextPosition caret{1, 1};
    EXPECT_TRUE(document.Undo(&caret));
    EXPECT_EQ(document.GetLineEnding(), LineEnding::Unix);
    EXPECT_EQ(caret, (TextPosition{1, 1})); // only the ending changed: the caret stays
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(document.Redo());
    EXPECT_EQ(document.GetLineEnding(), LineEnding::Dos);
}

} // namespace

namespace {

// Adding first twice still gives it one call per change; listeners hear changes from every
// document, in the order they were added, and after both are removed the final Delete adds nothing
// to the log.
TEST(LineListeners, AddedOnceAndToldInOrderForEveryDocument) {
    struct Ordered : LineNumberListener {
        explicit Ordered(std::vector<std::string>& log, std::string name)
            : m_log(log), m_name(std::move(name)) {}
        void OnLineDeleted(const std::string&, int line) override {
            m_log.push_back(m_name + " deleted " + std::to_string(line));
        }
        void OnLineInserted(const std::string&, int line) override {
            m_log.push_back(m_name + " inserted " + std::to_string(line));
        }
        std::vector<std::string>& m_log;
        std::string m_name;
    };
    std::vector<std::string> log;
    Ordered first(log, "first");
    Ordered second(log, "second");
    AddLineListener(&first);
    AddLineListener(&second);
    AddLineListener(&first);
    Document one;
    Document two;
    one.Insert(0, 0, '\n');
    two.Insert(0, 0, '\n');
    two.Delete(0, 0);
    RemoveLineListener(&first);
    RemoveLineListener(&second);
    one.Delete(0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"first inserted 0", "second inserted 0",
                                             "first inserted 0", "second inserted 0",
                                             "first deleted 0", "second deleted 0"}));
}

} // namespace
