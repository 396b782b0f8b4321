/*
 * Runs edit sequences on a Document and checks undo and redo: each EditCase in kCases is fed step
 * by step through RunStep, and the test then compares the final text, the modified flag and the
 * caret that the last Undo or Redo reported. RunStep keeps its own column and row while typing or
 * deleting so that consecutive characters land where a caret would be. A few standalone tests
 * cover what the table cannot express: a line ending restored by undoing a group, the record count
 * of a typing run, and the saved index once the saved state is discarded.
 */
#include "DocumentTestSupport.h"

#include "document/Document.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sstream>

using doctest::LoadText;
using doctest::Text;

namespace {

// An edit sequence is a list of steps, each a line of words:
//   type X Y TEXT   types TEXT from (X, Y) ('\n' in TEXT is Enter)
//   bs X Y N        N backspaces from (X, Y)
//   del X Y N       N forward deletes at (X, Y)
//   undo / redo     must do something;  noundo / noredo  must do nothing
//   save            marks the document saved, as a successful save does
//   group / endgroup, eol unix|dos
struct EditCase {
    const char* name;
    const char* initial;
    std::vector<std::string> steps;
    const char* expected;
    // Expected IsModified() after the last step, so a case can show that undo back to the saved
    // text clears the flag.
    bool modified;
    TextPosition caret; // after the last undo or redo; {-1, -1} when not checked
};

// Failures name the case rather than dump its bytes.
void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.name;
}

// Undo and Redo write the caret they report into caret; typing and deleting leave it alone, so its
// value after a case comes only from the last undo or redo.
void RunStep(Document& document, const std::string& step, TextPosition& caret) {
    std::istringstream words(step);
    std::string verb;
    words >> verb;
    int x = 0;
    int y = 0;
    if (verb == "type") {
        words >> x >> y;
        // Consumes the single space after Y, so TEXT starts at the next byte even when it is a
        // space or '\n'; "type 2 0 \n" gives TEXT "\n".
        words.get();
        std::string text;
        // A '\0' delimiter never occurs in the step strings, so this reads the rest of the step,
        // spaces and newlines included.
        std::getline(words, text, '\0');
        for (const char c : text) {
            document.Insert(x, y, c);
            // After Enter the next character goes to the start of the following line, as the caret
            // would.
            if (c == '\n') {
                x = 0;
                ++y;
            } else {
                ++x;
            }
        }
    } else if (verb == "bs" || verb == "del") {
        int count = 0;
        words >> x >> y >> count;
        for (int i = 0; i < count; ++i) {
            // A forward delete keeps its position: each call removes the character now at (x, y),
            // so "del 2 0 3" on "abcdefg" removes c, d and e.
            if (verb == "del") {
                document.Delete(x, y);
            } else if (x > 0) {
                document.Delete(--x, y);
            } else {
                // Backspace at column 0 moves to the end of the previous line and deletes there;
                // on "ab\ncd", "bs 0 1 1" deletes at (2, 0).
                --y;
                x = document.LineLength(y);
                document.Delete(x, y);
            }
        }
    } else if (verb == "undo" || verb == "noundo") {
        // The bool from Undo must match what the step demands: true for undo, false for noundo;
        // the step is printed on mismatch.
        EXPECT_EQ(document.Undo(&caret), verb == "undo") << step;
    } else if (verb == "redo" || verb == "noredo") {
        EXPECT_EQ(document.Redo(&caret), verb == "redo") << step;
    } else if (verb == "save") {
        document.MarkSaved();
    } else if (verb == "group") {
        document.StartUndoGroup();
    } else if (verb == "endgroup") {
        document.EndUndoGroup();
    } else if (verb == "eol") {
        std::string mode;
        words >> mode;
        document.SetLineEnding(mode == "dos" ? LineEnding::Dos : LineEnding::Unix);
    } else {
        ADD_FAILURE() << "unknown step " << step;
    }
}

// Worked cases: in TypingElsewhereStartsANewRecord "ab" ends at column 2, so "c" at column 5 opens
// a second record and one undo removes only c, leaving the caret at 5; in
// TypingRightAfterTheRunContinuesIt "c" at column 2 extends the run and one undo removes all
// three.
const EditCase kCases[] = {
    {"TypingMergesIntoOneRecord", "", {"type 0 0 abc", "undo", "noundo"}, "", false, {0, 0}},
    {"TypingElsewhereStartsANewRecord",
     "hello world",
     {"type 0 0 ab", "type 5 0 c", "undo"},
     "abhello world",
     true,
     {5, 0}},
    {"TypingRightAfterTheRunContinuesIt",
     "hello world",
     {"type 0 0 ab", "type 2 0 c", "undo"},
     "hello world",
     false,
     {0, 0}},
    {"BackspacesRestoreInOrder", "abcdefg", {"bs 5 0 3", "undo"}, "abcdefg", false, {5, 0}},
    {"ForwardDeletesRestoreInOrder", "abcdefg", {"del 2 0 3", "undo"}, "abcdefg", false, {5, 0}},
    {"DeleteThenBackspaceAtTheSameSpotMerge",
     "abcdef",
     {"del 2 0 1", "bs 2 0 1", "undo"},
     "abcdef",
     false,
     {3, 0}},
    {"BackspacesAreRedone", "abcdefg", {"bs 5 0 3", "undo", "redo"}, "abfg", true, {2, 0}},
    {"SaveUndoRedoIsUnmodified", "x", {"type 1 0 a", "save", "undo", "redo"}, "xa", false, {2, 0}},
    {"SaveUndoThenAnEditIsModifiedForGood",
     "x",
     {"type 1 0 a", "save", "undo", "type 0 0 b", "undo"},
     "x",
     true,
     {0, 0}},
    {"TypeSaveTypeIsModified", "", {"type 0 0 ab", "save", "type 2 0 cd"}, "abcd", true, {-1, -1}},
    {"TypeSaveTypeUndoReturnsToTheSavedText",
     "",
     {"type 0 0 ab", "save", "type 2 0 cd", "undo"},
     "ab",
     false,
     {2, 0}},
    {"GroupUndoesAsOne",
     "hello world",
     {"group", "type 0 0 ab", "type 7 0 c", "del 0 0 1", "endgroup", "undo"},
     "hello world",
     false,
     {0, 0}},
    {"GroupRedoesAsOne",
     "hello",
     {"group", "type 0 0 ab", "type 7 0 c", "endgroup", "undo", "redo"},
     "abhelloc",
     true,
     {8, 0}},
    {"StartingAGroupInsideAGroupBeginsAnother",
     "",
     {"group", "type 0 0 a", "group", "type 5 0 b", "endgroup", "undo"},
     "a",
     true,
     {1, 0}},
    {"LineEndingAndTextUndoTogether",
     "abc",
     {"group", "eol unix", "type 3 0 d", "endgroup", "undo"},
     "abc",
     false,
     {3, 0}},
    {"NewEditDiscardsRedo",
     "",
     {"type 0 0 a", "undo", "type 0 0 b", "noredo"},
     "b",
     true,
     {-1, -1}},
    {"NothingToUndoOrRedo", "abc", {"noundo", "noredo"}, "abc", false, {-1, -1}},
    {"EnterIsUndoneAndRedone", "abcd", {"type 2 0 \n", "undo"}, "abcd", false, {2, 0}},
    {"RedoneEnterPutsTheCaretOnTheNewLine",
     "abcd",
     {"type 2 0 \n", "undo", "redo"},
     "ab\ncd",
     true,
     {0, 1}},
    {"JoinByBackspaceIsUndone", "ab\ncd", {"bs 0 1 1", "undo"}, "ab\ncd", false, {0, 1}},
    {"PaddedEnterIsUndoneWhole", "abc", {"type 5 0 \n", "undo"}, "abc", false, {3, 0}},
    {"PaddedEnterIsRedoneWhole", "abc", {"type 5 0 \n", "undo", "redo"}, "abc  \n", true, {0, 1}},
    {"DeletedLoneCarriageReturnComesBackInTheLine",
     "a\rb",
     {"del 1 0 1", "undo"},
     "a\rb",
     false,
     {2, 0}},
    {"BackspacedLoneCarriageReturnIsRedoneAndUndone",
     "a\r\rb",
     {"bs 3 0 2", "undo", "redo", "undo"},
     "a\r\rb",
     false,
     {3, 0}},
};

class UndoSequences : public ::testing::TestWithParam<EditCase> {};

TEST_P(UndoSequences, EndInTheExpectedState) {
    const EditCase& c = GetParam();
    Document document;
    LoadText(document, c.initial);
    // Starts outside any document so that a case expecting {-1, -1} skips the caret check below.
    TextPosition caret{-1, -1};
    for (const std::string& step : c.steps)
        RunStep(document, step, caret);
    EXPECT_EQ(Text(document), c.expected);
    EXPECT_EQ(document.IsModified(), c.modified);
    if (c.caret.x >= 0) {
        EXPECT_EQ(caret.x, c.caret.x);
        EXPECT_EQ(caret.y, c.caret.y);
    }
}

// The case name becomes the test name, so names must be unique and use only letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Edits, UndoSequences, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Loading CR LF text puts the document in DOS mode; switching to Unix inside a group with an edit
// must come back with that one undo.
TEST(Undo, LineEndingChangeInAGroupIsRestored) {
    Document document;
    LoadText(document, "a\r\nb");
    ASSERT_EQ(document.GetLineEnding(), LineEnding::Dos);
    document.StartUndoGroup();
    document.SetLineEnding(LineEnding::Unix);
    document.Insert(1, 1, 'x');
    document.EndUndoGroup();
    EXPECT_TRUE(document.Undo());
    EXPECT_EQ(document.GetLineEnding(), LineEnding::Dos);
    EXPECT_EQ(Text(document), "a\nb");
    EXPECT_FALSE(document.IsModified());
}

// Each insert lands right after the last, so all 100 characters join the one typing record.
TEST(Undo, ARunOfTypingIsOneRecordOfOneByteACharacter) {
    Document document;
    for (int i = 0; i < 100; ++i)
        document.Insert(i, 0, 'x');
    EXPECT_EQ(document.GetUndoHistory().RecordCount(), 1);
}

// Undoing past the save and then editing drops the saved state from the history; -2 marks that,
// and the document can then never become unmodified through undo or redo.
TEST(Undo, SavedIndexBecomesMinusTwoWhenTheSavedStateIsDiscarded) {
    Document document;
    document.Insert(0, 0, 'a');
    document.MarkSaved();
    document.Undo();
    document.Insert(0, 0, 'b');
    EXPECT_EQ(document.GetUndoHistory().SavedIndex(), -2);
    EXPECT_TRUE(document.IsModified());
}

} // namespace
