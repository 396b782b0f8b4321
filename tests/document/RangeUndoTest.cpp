// A text of many lines is inserted as one undo record and undone by deleting its lines in one
// step; lines replaced whole are one record; line marks follow lines added and removed in ranges.

#include "document/DocumentEditing.h"
#include "document/DocumentSelection.h"
#include "document/LineMarks.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using doctest::LoadText;
using doctest::Text;

// --- A paste of many lines, its Undo and its Redo ---------------------------------------------

struct PasteCase {
    const char* name;
    std::string text;
    TextPosition at;
    std::string pasted;
    std::string after;
    TextPosition undoShow; // where Undo puts the caret
    TextPosition redoShow; // and Redo
};

// Numbered lines of a few words; `count` of them, joined by `lineBreak`.
std::string NumberedLines(int count, const char* lineBreak) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + " of the pasted text" + lineBreak;
    return text;
}

std::string ManyLinesAfter() {
    return "ab" + NumberedLines(40000, "\n") + "cd\nef";
}

class PasteTest : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteTest, IsOneRecordUndoneAndRedoneByteForByte) {
    const PasteCase& c = GetParam();
    Document document;
    LoadText(document, c.text);
    const int records = document.GetUndoHistory().RecordCount();
    // Padding spaces before the text are a record of their own, as typing them is.
    const bool padded = c.at.x > document.LineLength(c.at.y);
    document.StartUndoGroup();
    document.InsertBlock(c.at.x, c.at.y, c.pasted);
    document.EndUndoGroup();
    EXPECT_EQ(Text(document), c.after);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(document.GetUndoHistory().RecordCount(), records + (padded ? 2 : 1));
    for (int round = 0; round < 2; ++round) {
        TextPosition show{-1, -1};
        ASSERT_TRUE(document.Undo(&show));
        EXPECT_EQ(Text(document), c.text);
        EXPECT_EQ(show, c.undoShow);
        EXPECT_FALSE(document.IsModified());
        ASSERT_TRUE(document.Redo(&show));
        EXPECT_EQ(Text(document), c.after);
        EXPECT_EQ(show, c.redoShow);
        EXPECT_TRUE(document.IsModified());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PasteTest,
    ::testing::Values(
        PasteCase{"InTheMiddleOfALine", "abc\ndef", {1, 0}, "X\nY", "aX\nYbc\ndef", {1, 0}, {1, 1}},
        PasteCase{"EndingWithABreak", "abc", {3, 0}, "1\n2\n", "abc1\n2\n", {3, 0}, {0, 2}},
        PasteCase{
            "EveryKindOfBreak", "ab", {1, 0}, "1\r\n2\r3\n\r\n4", "a1\n2\n3\n\n4b", {1, 0}, {1, 4}},
        PasteCase{"PastTheLineEnd", "ab\ncd", {4, 0}, "x\ny", "ab  x\ny\ncd", {2, 0}, {1, 1}},
        PasteCase{"OnTheLastLine", "ab\ncd", {0, 1}, "\n\n", "ab\n\n\ncd", {0, 1}, {0, 3}},
        PasteCase{"AtTheStart", "", {0, 0}, "only\nlines", "only\nlines", {0, 0}, {5, 1}},
        PasteCase{"ManyLines",
                  "abcd\nef",
                  {2, 0},
                  NumberedLines(40000, "\n"),
                  ManyLinesAfter(),
                  {2, 0},
                  {0, 40000}},
        PasteCase{"ManyLinesWithCrLf",
                  "abcd\nef",
                  {2, 0},
                  NumberedLines(40000, "\r\n"),
                  ManyLinesAfter(),
                  {2, 0},
                  {0, 40000}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A paste undone and redone again and again, typed into and saved ---------------------------

struct RoundsCase {
    const char* name;
    // 'U' Undo, 'R' Redo, 't' typing in a pasted line, 'S' a save compared with the text.
    const char* steps;
};

// The byte offset of (x, y) in a text of '\n'-separated lines.
size_t OffsetOf(const std::string& text, TextPosition at) {
    size_t offset = 0;
    for (int y = 0; y < at.y; ++y)
        offset = text.find('\n', offset) + 1;
    return offset + static_cast<size_t>(at.x);
}

class PasteRoundsTest : public ::testing::TestWithParam<RoundsCase> {};

// The pasted lines span many chunks of a file read into one block; Undo keeps them as they were
// and Redo puts them back, so every round and every save must give the same bytes again.
TEST_P(PasteRoundsTest, EveryStepAndEverySaveHoldsTheExpectedBytes) {
    const RoundsCase& c = GetParam();
    TempFolder folder;
    const std::string original = NumberedLines(30000, "\n") + "last";
    doctest::WriteBytes(folder / "text.txt", original);
    Document document;
    ASSERT_TRUE(document.Load(folder / "text.txt"));
    const TextPosition pasteAt{3, 15000};
    const std::string pasted = NumberedLines(20000, "\n") + "end";
    std::string afterPaste = original;
    afterPaste.insert(OffsetOf(original, pasteAt), pasted);
    // The texts the undo history leads through, and the one the document holds now.
    std::vector<std::string> states = {original, afterPaste};
    size_t current = 1;
    document.StartUndoGroup();
    document.InsertBlock(pasteAt.x, pasteAt.y, pasted);
    document.EndUndoGroup();
    ASSERT_EQ(Text(document), afterPaste);
    int saves = 0;
    for (const char* step = c.steps; *step != 0; ++step) {
        const std::string context =
            std::string("step ") + *step + " at " + std::to_string(step - c.steps);
        switch (*step) {
        case 'U':
            ASSERT_EQ(document.Undo(), current > 0) << context;
            current -= current > 0 ? 1 : 0;
            break;
        case 'R':
            ASSERT_EQ(document.Redo(), current + 1 < states.size()) << context;
            current += current + 1 < states.size() ? 1 : 0;
            break;
        case 't': {
            // Into a line in the middle of the paste while it is there, else into the file's.
            const TextPosition at{2, 20000};
            const std::string typed = "typed";
            for (size_t i = 0; i < typed.size(); ++i)
                document.Insert(at.x + static_cast<int>(i), at.y, typed[i]);
            std::string next = states[current];
            next.insert(OffsetOf(next, at), typed);
            states.resize(current + 1);
            states.push_back(next);
            ++current;
            break;
        }
        case 'S': {
            const std::filesystem::path saved = folder / ("saved" + std::to_string(++saves));
            ASSERT_TRUE(document.WriteFile(saved)) << context;
            ASSERT_EQ(doctest::ReadBytes(saved), states[current]) << context;
            break;
        }
        }
        ASSERT_EQ(Text(document), states[current]) << context;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PasteRoundsTest,
                         ::testing::Values(RoundsCase{"UndoRedoUndo", "URUS"},
                                           RoundsCase{"ManyRounds", "URURURURS"},
                                           RoundsCase{"SavedAtEachStep", "SUSRSUSRS"},
                                           RoundsCase{"TypedAfterARedo", "URtUURRSUUUS"},
                                           RoundsCase{"TypedIntoTheFileAfterAnUndo", "UtURRS"},
                                           RoundsCase{"RedoneTwiceOverTyping", "tUURRUURRS"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Undo steps of mixed edits
// ---------------------------------------------------------------------

// One edit as the editing commands make it: typing outside a group, a paste or the deletion of
// a selection in a group of its own.
struct Edit {
    enum Kind { Type, Paste, DeleteSelection, Save } kind;
    TextPosition at;
    std::string text;
    TextPosition to; // the selection's other end, for DeleteSelection
};

struct StepsCase {
    const char* name;
    std::string text;
    std::vector<Edit> edits;
};

void Apply(Document& document, const Edit& edit) {
    const DocumentSelection selection(document);
    DocumentEditing editing(document);
    switch (edit.kind) {
    case Edit::Type:
        for (size_t i = 0; i < edit.text.size(); ++i)
            document.Insert(edit.at.x + static_cast<int>(i), edit.at.y, edit.text[i]);
        break;
    case Edit::Paste:
        selection.SetCursor(edit.at.x, edit.at.y, false);
        editing.InsertText(edit.text);
        break;
    case Edit::DeleteSelection:
        selection.SetCursor(edit.at.x, edit.at.y, false);
        selection.SetCursor(edit.to.x, edit.to.y, true);
        editing.DeleteSelection();
        break;
    case Edit::Save:
        document.MarkSaved();
        break;
    }
}

class UndoStepsTest : public ::testing::TestWithParam<StepsCase> {};

TEST_P(UndoStepsTest, EachEditIsOneStep) {
    const StepsCase& c = GetParam();
    Document document;
    LoadText(document, c.text);
    // The text after each edit that is an undo step, and whether it is modified: all but the
    // state last saved (the loaded one when nothing was saved).
    std::vector<std::pair<std::string, bool>> states{{Text(document), false}};
    size_t saved = 0;
    for (const Edit& edit : c.edits) {
        Apply(document, edit);
        if (edit.kind == Edit::Save)
            saved = states.size() - 1;
        else
            states.push_back({Text(document), true});
    }
    for (size_t i = 0; i < states.size(); ++i)
        states[i].second = i != saved;
    for (size_t i = states.size() - 1; i-- > 0;) {
        ASSERT_TRUE(document.Undo()) << "undo to state " << i;
        EXPECT_EQ(Text(document), states[i].first) << "undo to state " << i;
        EXPECT_EQ(document.IsModified(), states[i].second) << "undo to state " << i;
    }
    EXPECT_FALSE(document.Undo());
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(document.Redo()) << "redo to state " << i;
        EXPECT_EQ(Text(document), states[i].first) << "redo to state " << i;
        EXPECT_EQ(document.IsModified(), states[i].second) << "redo to state " << i;
    }
    EXPECT_FALSE(document.Redo());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UndoStepsTest,
    ::testing::Values(StepsCase{"TypePasteType",
                                "one\ntwo",
                                {{Edit::Type, {3, 0}, "ab", {}},
                                 {Edit::Paste, {5, 0}, "1\n2\n3", {}},
                                 {Edit::Type, {1, 2}, "cd", {}}}},
                      StepsCase{"TwoPastesInARow",
                                "xy",
                                {{Edit::Paste, {1, 0}, "a\nb", {}},
                                 {Edit::Paste, {1, 1}, "c\r\nd\re", {}}}},
                      StepsCase{"PasteDeleteType",
                                "first\nsecond\nthird",
                                {{Edit::Paste, {2, 1}, NumberedLines(9000, "\n"), {}},
                                 {Edit::DeleteSelection, {1, 0}, "", {3, 8000}},
                                 {Edit::Type, {0, 0}, "zz", {}}}},
                      StepsCase{"SavedAfterThePaste",
                                "abc",
                                {{Edit::Type, {0, 0}, "q", {}},
                                 {Edit::Paste, {2, 0}, NumberedLines(3000, "\n"), {}},
                                 {Edit::Save, {}, "", {}},
                                 {Edit::Type, {0, 1}, "w", {}}}},
                      StepsCase{"DeletedLoneCarriageReturnsComeBackAsCharacters",
                                "a\rb\nc\rd\ne",
                                {{Edit::DeleteSelection, {1, 0}, "", {2, 1}},
                                 {Edit::Paste, {0, 0}, "p\nq", {}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Lines replaced whole ----------------------------------------------------------------------

TEST(ReplaceLines, IsOneRecordUndoneAndRedoneByteForByte) {
    Document document;
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += (i > 0 ? "\n" : "") + std::to_string(i) + " some text";
    LoadText(document, text);
    LineTexts texts;
    std::string expected;
    for (int y = 0; y < document.LineCount(); ++y) {
        std::string line(document.GetLine(y));
        // Every seventh line much longer, every eleventh emptied.
        if (y % 7 == 0)
            line += std::string(300, 'x');
        else if (y % 11 == 0)
            line.clear();
        if (y % 7 == 0 || y % 11 == 0)
            texts.Add(y, line);
        expected += (y > 0 ? "\n" : "") + line;
    }
    const int records = document.GetUndoHistory().RecordCount();
    document.ReplaceLines(std::move(texts), {3, 1}, {4, 5});
    EXPECT_EQ(Text(document), expected);
    EXPECT_EQ(document.GetUndoHistory().RecordCount(), records + 1);
    TextPosition show;
    ASSERT_TRUE(document.Undo(&show));
    EXPECT_EQ(Text(document), text);
    EXPECT_EQ(show, (TextPosition{3, 1}));
    EXPECT_FALSE(document.IsModified());
    ASSERT_TRUE(document.Redo(&show));
    EXPECT_EQ(Text(document), expected);
    EXPECT_EQ(show, (TextPosition{4, 5}));
}

// --- Line marks and ranges of lines ------------------------------------------------------------

struct MarksCase {
    const char* name;
    std::vector<int> marks;
    bool deleted; // OnLinesDeleted, else OnLinesInserted
    int line;
    int count;
};

class RangeMarksTest : public ::testing::TestWithParam<MarksCase> {};

// A range announced at once moves the marks as the single announcements one after another do.
TEST_P(RangeMarksTest, MoveAsTheSingleAnnouncementsDo) {
    const MarksCase& c = GetParam();
    LineMarks range("", nullptr);
    LineMarks single("", nullptr);
    for (const int line : c.marks) {
        range.ToggleMark(line, "/f");
        single.ToggleMark(line, "/f");
    }
    if (c.deleted) {
        range.OnLinesDeleted("/f", c.line, c.count);
        for (int i = 0; i < c.count; ++i)
            single.OnLineDeleted("/f", c.line);
    } else {
        range.OnLinesInserted("/f", c.line, c.count);
        for (int i = 0; i < c.count; ++i)
            single.OnLineInserted("/f", c.line + i);
    }
    EXPECT_EQ(range.MarkedLines("/f"), single.MarkedLines("/f"));
    range.OnLinesDeleted("/other", 0, 5);
    EXPECT_EQ(range.MarkedLines("/f"), single.MarkedLines("/f")) << "another file's lines";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RangeMarksTest,
    ::testing::Values(MarksCase{"DeletedAroundMarks", {1, 3, 4, 8, 20}, true, 2, 5},
                      MarksCase{"DeletedFromAMark", {2, 3, 9}, true, 2, 3},
                      MarksCase{"DeletedBelowEveryMark", {0, 1}, true, 5, 4},
                      MarksCase{"DeletedNone", {4, 5}, true, 4, 0},
                      MarksCase{"InsertedAtAMark", {1, 3, 4, 8}, false, 3, 4},
                      MarksCase{"InsertedAboveEveryMark", {7, 9}, false, 0, 2},
                      MarksCase{"InsertedBelowEveryMark", {0, 1}, false, 5, 10}),
    [](const auto& info) { return std::string(info.param.name); });

struct FollowCase {
    const char* name;
    std::function<void(Document&)> edit;
    std::vector<int> after;
};

class MarksFollowTest : public ::testing::TestWithParam<FollowCase> {};

// Marks on lines 1, 3, 5 and 9 of a document of twelve lines "0" to "11".
TEST_P(MarksFollowTest, MarksFollowTheEdit) {
    const FollowCase& c = GetParam();
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += (i > 0 ? "\n" : "") + std::to_string(i);
    Document document;
    LoadText(document, text);
    LineMarks marks("", nullptr);
    for (const int line : {1, 3, 5, 9})
        marks.ToggleMark(line, document.GetPath());
    c.edit(document);
    EXPECT_EQ(marks.MarkedLines(document.GetPath()), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MarksFollowTest,
    ::testing::Values(
        // Lines 3 to 6 joined onto line 2: the marks of 3 and 5 go, 9 moves up by four.
        FollowCase{"RangeDeleted", [](Document& d) { d.DeleteRange(1, 2, 0, 6); }, {1, 5}},
        FollowCase{"RangeDeletedFromAMarkedLine",
                   [](Document& d) { d.DeleteRange(0, 3, 1, 5); },
                   {1, 3, 7}},
        FollowCase{
            "LinesPasted", [](Document& d) { d.InsertBlock(1, 3, "a\nb\nc"); }, {1, 5, 7, 11}},
        FollowCase{"PasteUndone",
                   [](Document& d) {
                       d.InsertBlock(1, 4, "a\nb\nc");
                       d.Undo();
                   },
                   {1, 3, 5, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
