// Replace all builds each changed line once and changes all of them in one step. Whatever the
// pattern, the result must be what replacing match after match with a deletion and an insertion
// (each an edit of the document, the search going on after the inserted text) gives: the same
// text and count, one Undo giving back every byte with the caret where those edits' Undo put it,
// and Redo the same again.

#include "search/DocumentFinder.h"

#include "MarkedText.h"
#include "core/TextEncoding.h"
#include "document/Document.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each letter anywhere in flags turns on one option: 'c' match case, 'w' whole word, 'x' regular
// expression. Any other character is ignored, so "" gives a case-blind plain-text search and "wc"
// a whole-word search that keeps case.
SearchOptions OptionsOf(std::string_view flags) {
    SearchOptions options;
    options.matchCase = flags.find('c') != std::string_view::npos;
    options.wholeWord = flags.find('w') != std::string_view::npos;
    options.regex = flags.find('x') != std::string_view::npos;
    return options;
}

// Match after match, each replaced by a deletion and an insertion, in one undo group.
int ReplaceMatchByMatch(Document& document, std::string_view find, std::string_view replacement,
                        const SearchOptions& options) {
    const auto pattern = CompileSearchPattern(find, options, nullptr, document.GetEncoding());
    int count = 0;
    TextPosition position;
    // Every deletion and insertion goes into one undo group, so a single Undo reverts the whole
    // pass. That single Undo is what the test expects from ReplaceAll.
    document.StartUndoGroup();
    for (;;) {
        MatchVector vector{};
        int line = -1;
        // The search runs forward from position. found is the number of filled pairs in vector,
        // and zero or less ends the loop. line receives the match's line, and vector[0] and
        // vector[1] receive its start and end columns.
        const int found = document.FindInDocument(*pattern, position.x, position.y, false,
                                                  options.wholeWord, vector, &line);
        if (found <= 0)
            break;
        const TextPosition start{vector[0], line};
        const TextPosition end{vector[1], line};
        // References such as \1 are expanded against the line before it is edited, because the
        // deletion below removes the captured text. A plain search inserts the replacement as
        // written.
        const std::string text =
            options.regex
                ? ExpandReplacement(replacement, document.GetLine(line), vector.data(), found)
                : std::string(replacement);
        // An empty match deletes nothing, so the replacement is only inserted.
        if (end.x > start.x)
            document.DeleteRange(start.x, start.y, end.x, end.y);
        // InsertBlock returns the position after the inserted text, and the next search starts
        // there, so it cannot match inside the replacement. For example, replacing "a" with "aa"
        // in "banana" turns the first match at 1..2 into "baanana" with after at x=3. The next
        // search then finds the 'a' that was at 3 and is now at 4.
        const TextPosition after =
            text.empty() ? start : document.InsertBlock(start.x, start.y, text);
        ++count;
        position = after;
        // An empty match would be found again at the same place, so the search steps one whole
        // character past it, or to the next line's start, and stops after the last line's end. For
        // example, "" replaced by "-" in "ab" inserts at 0, 2 and 4, giving "-a-b-".
        if (start == end) {
            if (after.x < document.LineLength(after.y))
                position.x =
                    NextCharacterStart(document.GetLine(after.y), after.x, document.GetEncoding());
            else if (after.y + 1 < document.LineCount())
                position = {0, after.y + 1};
            else
                break;
        }
    }
    document.EndUndoGroup();
    return count;
}

// These are the fields compared between the two ways of replacing. undoShow and redoShow keep
// -1,-1 when Undo reports nothing to undo. The defaulted == compares every field, so one EXPECT_EQ
// checks them all.
struct Outcome {
    int count = 0;
    std::string replaced;
    bool modified = false;
    TextPosition undoShow{-1, -1};
    std::string undone;
    bool undoneModified = false;
    TextPosition redoShow{-1, -1};
    std::string redone;
    bool operator==(const Outcome&) const = default;
};

// Texts longer than 200 bytes are cut so that a failing ManyLines case prints a readable message.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    const auto text = [](const std::string& t) { return t.size() > 200 ? t.substr(0, 200) : t; };
    return out << o.count << " replacements" << (o.modified ? " modified" : "") << "\n"
               << text(o.replaced) << "\nundo at " << o.undoShow.x << "," << o.undoShow.y
               << (o.undoneModified ? " modified" : "") << "\n"
               << text(o.undone) << "\nredo at " << o.redoShow.x << "," << o.redoShow.y << "\n"
               << text(o.redone);
}

// Each call loads the text into a fresh document, runs replace on it and records the result. Undo
// and then Redo run only when Undo returns true; otherwise their fields keep their defaults.
template <class Replace>
Outcome ReplaceAndUndo(const std::string& text, TextEncoding encoding, Replace replace) {
    Document document;
    doctest::LoadText(document, text);
    document.SetEncoding(encoding);
    Outcome outcome;
    outcome.count = replace(document);
    outcome.replaced = doctest::Text(document);
    outcome.modified = document.IsModified();
    if (document.Undo(&outcome.undoShow)) {
        outcome.undone = doctest::Text(document);
        outcome.undoneModified = document.IsModified();
        document.Redo(&outcome.redoShow);
        outcome.redone = doctest::Text(document);
    }
    return outcome;
}

// flags is read by OptionsOf. encoding defaults to EightBit, and only the UTF-8 case overrides it.
struct LinesCase {
    const char* name;
    std::string text;
    const char* find;
    const char* replacement;
    const char* flags;
    TextEncoding encoding = TextEncoding::EightBit;
};

// Many lines, so that the changed ones lie in many of the store's chunks.
std::string ManyLines(int count, const char* pattern) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += '\n';
        text += std::to_string(i) + pattern + std::string(static_cast<size_t>(i % 37), 'z');
    }
    return text;
}

class ReplaceAllLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ReplaceAllLinesTest, MatchesReplacingMatchAfterMatch) {
    const LinesCase& c = GetParam();
    const SearchOptions options = OptionsOf(c.flags);
    // Both runs start from the same text and encoding on separate documents. The reference
    // replaces one match at a time, and ReplaceAll must give the same count, texts, modified flags
    // and Undo and Redo caret positions.
    const Outcome all = ReplaceAndUndo(c.text, c.encoding, [&](Document& document) {
        // The finder gets a callback that ignores both of its arguments.
        DocumentFinder finder([](std::string_view, bool) {});
        return finder.ReplaceAll(document, c.find, c.replacement, options);
    });
    const Outcome reference = ReplaceAndUndo(c.text, c.encoding, [&](Document& document) {
        return ReplaceMatchByMatch(document, c.find, c.replacement, options);
    });
    EXPECT_EQ(all, reference);
    // The exact-restore check runs only when the replacement changed the text. Where the result
    // equals the input, as in SameText, only equality with the reference is checked.
    if (all.replaced != c.text) {
        EXPECT_EQ(all.undone, c.text) << "one Undo gives back every byte";
    }
}

// Each test name comes from the case's name field. The ManyLines cases produce thousands of
// changed lines.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceAllLinesTest,
    ::testing::Values(
        LinesCase{"Grows", "banana\nana", "a", "aa", "c"},
        LinesCase{"Shrinks", "banana\nana", "an", "", "c"},
        LinesCase{"AdjacentMatchesDeleted", "aaaa b aa\naa", "a", "", "c"},
        LinesCase{"SameText", "a b a", "a", "a", "c"},
        LinesCase{"AtLineStartsAndEnds", "ab\nba\nb\n\nbb", "b", "B!", "c"},
        LinesCase{"FirstAndLastLine", "x\nmiddle\nx", "x", "yy", "c"},
        LinesCase{"CaseBlind", "Cat cAt\ncat", "cat", "dog", ""},
        LinesCase{"WholeWord", "cat concat cats cat.\ncat", "cat", "dog", "w"},
        LinesCase{"WholeWordNextToTheReplacement", "a-a a", "a", "b-", "wc"},
        LinesCase{"LookBehindSeesTheReplacement", "xaa xa\naxa", "(?<=x)a", "x", "xc"},
        LinesCase{"RegexGroups", "key=value a=b\nc=d", "(\\w+)=(\\w+)", "\\2=\\1", "x"},
        LinesCase{"StarPattern", "bab\naa\n", "a*", "X", "x"},
        LinesCase{"StarPatternDeleted", "baab\naa", "a*", "", "x"},
        LinesCase{"EmptyPattern", "ab\ncd", "", "-", ""},
        LinesCase{"EmptyPatternEmptyReplacement", "ab\nc", "", "", ""},
        LinesCase{"StartOfLine", "one\n\ntwo", "^", "> ", "x"},
        LinesCase{"EndOfLine", "x\ny\n", "$", ";", "x"},
        LinesCase{"WordBoundary", "ab cd.\ne", "\\b", "|", "x"},
        LinesCase{"LineBreakInTheReplacement", "a,b,c\nd,", ",", "\n", "c"},
        LinesCase{"CarriageReturnFromAGroup", "a,b,c", "(\\w),", "\\1\r", "x"},
        LinesCase{"LoneCarriageReturnCaptured", "ab\ra,b\nc", "(\\r)", "<\\1>", "x"},
        LinesCase{"EmptyMatchesInUtf8", "\xc3\xa9t\xc3\xa9", "", "-", "", TextEncoding::Utf8},
        LinesCase{"ManyLinesGrowing", ManyLines(30000, " foo bar foo "), "foo",
                  "a replacement much longer than what it replaces", "c"},
        LinesCase{"ManyLinesShrinking", ManyLines(30000, "foofoo bar"), "foo", "", "c"},
        LinesCase{"ManyLinesRegex", ManyLines(20000, " k=v "), "(\\w)=(\\w)", "\\2:\\1", "x"},
        LinesCase{"EveryThirdLine", ManyLines(20000, "7"), "37", "_", "c"}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy of the text taken before replace all (as a recovery snapshot is) keeps the old text.
TEST(ReplaceAllLines, ASharedCopyKeepsTheTextItWasTakenFrom) {
    Document document;
    const std::string text = ManyLines(5000, " foo ");
    doctest::LoadText(document, text);
    // before is read only after ReplaceAll has run. Joining its lines with '\n' must give back the
    // loaded text, while the document itself now differs.
    const LineStore before = document.ShareLines();
    DocumentFinder finder([](std::string_view, bool) {});
    // Each of the 5000 lines holds one " foo ", so the count is exactly 5000.
    EXPECT_EQ(finder.ReplaceAll(document, "foo", "bar", OptionsOf("c")), 5000);
    std::string copied;
    for (int y = 0; y < before.LineCount(); ++y)
        copied += std::string(y > 0 ? "\n" : "") + std::string(before.Line(y));
    EXPECT_EQ(copied, text);
    EXPECT_NE(doctest::Text(document), text);
}

} // namespace
