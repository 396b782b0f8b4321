/*
 * Tests DocumentFinder's find next, replace, replace all and step-by-step find against a Document.
 * In the marked text the cases use, '|' is the caret and brackets are a selection. Each test
 * builds a Stage. Its finder sends every message to a list, which is joined with " / ". A case
 * then compares the document's marked text and those messages with what it expects. The
 * piece-by-piece tests run StartFind and then ContinueFind, one line or two per call, and check
 * that they end where a single FindNext on the same text ends.
 */
#include "search/DocumentFinder.h"

#include "MarkedText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using searchtest::MarkedText;
using searchtest::SetMarkedText;

// Ticks as letters: c match case, w whole word only, b backwards, x regular expressions.
SearchOptions OptionsOf(std::string_view flags) {
    // Starts from default options, and each letter's presence sets one flag. Order, repeats and
    // other letters make no difference, so "wcb" and "bcw" both give whole word, match case and
    // backwards, with regex off.
    SearchOptions options;
    options.matchCase = flags.find('c') != std::string_view::npos;
    options.wholeWord = flags.find('w') != std::string_view::npos;
    options.backwards = flags.find('b') != std::string_view::npos;
    options.regex = flags.find('x') != std::string_view::npos;
    return options;
}

// A document and a finder whose messages are kept, errors marked "error: ".
struct Stage {
    Document document;
    std::vector<std::string> messages;
    // The callback captures this, so messages land in the Stage that built the finder. messages is
    // declared above finder, so it exists before the finder can report anything. Error messages
    // get the "error: " prefix, and plain notices are stored as they are.
    DocumentFinder finder{[this](std::string_view text, bool error) {
        messages.push_back((error ? "error: " : "") + std::string(text));
    }};

    // Puts " / " only between messages, so no messages give "", which is what most cases expect.
    // ["Search wrapped", "No match found"] gives "Search wrapped / No match found".
    std::string Messages() const {
        std::string joined;
        for (const std::string& message : messages)
            joined += (joined.empty() ? "" : " / ") + message;
        return joined;
    }
};

// --- Find next ---------------------------------------------------------------------------------

struct FindCase {
    const char* name;
    const char* before;
    const char* find;
    const char* flags;
    bool reverse; // Shift+F3
    const char* after;
    // The joined messages expected after the one FindNext. An empty string means nothing was
    // reported.
    const char* messages;
};

class FindNextTest : public ::testing::TestWithParam<FindCase> {};

// A single FindNext from the caret or selection in before. The reverse flag flips the direction
// the options give, as in the Reverse cases.
TEST_P(FindNextTest, SelectsTheMatch) {
    const FindCase& c = GetParam();
    Stage stage;
    SetMarkedText(stage.document, c.before);
    stage.finder.FindNext(stage.document, c.find, OptionsOf(c.flags), c.reverse);
    EXPECT_EQ(MarkedText(stage.document), c.after);
    EXPECT_EQ(stage.Messages(), c.messages);
}

// A bad regex leaves the selection as it was and reports the compile failure without the "error: "
// mark. When nothing matches, the caret goes to the selection's end, and both the wrap and the
// failure are reported. An empty find text stays at the caret and reports nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, FindNextTest,
    ::testing::Values(
        FindCase{"FromTheCaret", "|one two one", "one", "", false, "[one] two one", ""},
        FindCase{"AfterTheSelection", "[one] two one", "one", "", false, "one two [one]", ""},
        FindCase{"WrapsAtTheEnd", "one two [one]", "one", "", false, "[one] two one",
                 "Search wrapped"},
        FindCase{"WrapsBackToTheOnlyMatch", "a\n[one]\nb", "one", "", false, "a\n[one]\nb",
                 "Search wrapped"},
        FindCase{"WrapsBackToTheOnlyMatchBackwards", "a\n[one]\nb", "one", "b", false,
                 "a\n[one]\nb", "Search wrapped"},
        FindCase{"BackwardsFromTheSelection", "one two [one]", "one", "b", false, "[one] two one",
                 ""},
        FindCase{"BackwardsWrapsAtTheStart", "[one] two one", "one", "b", false, "one two [one]",
                 "Search wrapped"},
        FindCase{"BackwardsFromTheStartOfTheDocument", "|ab\nab", "ab", "b", false, "ab\n[ab]",
                 "Search wrapped"},
        FindCase{"ReverseFlipsForwards", "one two [one]", "one", "", true, "[one] two one", ""},
        FindCase{"ReverseFlipsBackwards", "[one] two one", "one", "b", true, "one two [one]", ""},
        FindCase{"CaseBlind", "|One one", "one", "", false, "[One] one", ""},
        FindCase{"MatchCase", "|One one", "one", "c", false, "One [one]", ""},
        FindCase{"MatchCaseBackwards", "One one|", "ONE", "cb", false, "One one|",
                 "Search wrapped / No match found"},
        FindCase{"WholeWordSkipsPartsOfWords", "|bone one_ one", "one", "w", false,
                 "bone one_ [one]", ""},
        FindCase{"WholeWordNextToPunctuation", "|x(one).", "one", "w", false, "x([one]).", ""},
        FindCase{"WholeWordAtLineEdges", "|zone\none\nones", "one", "w", false, "zone\n[one]\nones",
                 ""},
        FindCase{"WholeWordCaseAndBackwards", "ONE one|", "one", "wcb", false, "ONE [one]", ""},
        FindCase{"RegexOffIsLiteral", "|axb a.b", "a.b", "", false, "axb [a.b]", ""},
        FindCase{"RegexOn", "|axb a.b", "a.b", "x", false, "[axb] a.b", ""},
        FindCase{"RegexWholeWordCaseBackwards", "aXb axb AXB|", "a.b", "xwcb", false,
                 "aXb [axb] AXB", ""},
        FindCase{"UnbalancedParenthesisIsLiteral", "|f(x", "(", "", false, "f[(]x", ""},
        FindCase{"OnLaterLines", "a|bc\nxyz abc", "abc", "", false, "abc\nxyz [abc]", ""},
        FindCase{"NoMatchPutsTheCaretBack", "ab|c", "zzz", "", false, "ab|c",
                 "Search wrapped / No match found"},
        FindCase{"NoMatchDropsTheSelection", "[ab]c", "zzz", "", false, "ab|c",
                 "Search wrapped / No match found"},
        FindCase{"EmptyTextMatchesAtTheCaret", "ab|c", "", "", false, "ab|c", ""},
        FindCase{"NeverAcrossALineBreak", "|ab\ncd", "b\nc", "", false, "|ab\ncd",
                 "Search wrapped / No match found"},
        FindCase{"BadRegexMovesNothing", "[ab]c", "a(b", "x", false, "[ab]c",
                 "Regular expression compilation failed at offset 3: missing closing "
                 "parenthesis"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pressing find next again and again with a pattern that matches the empty string moves on every
// time (one character after an empty match) and comes round to the start.
struct EmptyMatchWalk {
    const char* pattern;
    const char* flags;
    const char* text;
    std::vector<const char*> marks; // the marked text after each press
};

class EmptyMatchWalkTest : public ::testing::TestWithParam<EmptyMatchWalk> {};

// Each press starts from where the previous press left the caret or selection, so the marks trace
// one walk through the text.
TEST_P(EmptyMatchWalkTest, EveryPressMovesOn) {
    const EmptyMatchWalk& c = GetParam();
    Stage stage;
    SetMarkedText(stage.document, c.text);
    for (const char* expected : c.marks) {
        stage.finder.FindNext(stage.document, c.pattern, OptionsOf(c.flags), false);
        EXPECT_EQ(MarkedText(stage.document), expected) << c.pattern;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EmptyMatchWalkTest,
    ::testing::Values(
        EmptyMatchWalk{
            "", "", "|ab\nc", {"|ab\nc", "a|b\nc", "ab|\nc", "ab\n|c", "ab\nc|", "|ab\nc"}},
        EmptyMatchWalk{
            "a*", "x", "|ba\nb", {"|ba\nb", "b[a]\nb", "ba|\nb", "ba\n|b", "ba\nb|", "|ba\nb"}},
        EmptyMatchWalk{"^", "x", "|ab\nc", {"|ab\nc", "ab\n|c", "|ab\nc"}},
        EmptyMatchWalk{"\\b", "x", "|ab c", {"|ab c", "ab| c", "ab |c", "ab c|", "|ab c"}},
        EmptyMatchWalk{"", "b", "ab\nc|", {"ab\n|c", "a|b\nc", "|ab\nc", "ab\n|c"}}));

// --- Replace -----------------------------------------------------------------------------------

struct ReplaceCase {
    const char* name;
    const char* before;
    const char* find;
    const char* replacement;
    const char* flags;
    const char* after;
    const char* messages;
};

class ReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

// Replace changes the text only when the selection is itself a match; otherwise it just selects
// the next match. After a replacement it selects the next match, searching from the end of the
// inserted text.
TEST_P(ReplaceTest, ReplacesOnlyASelectedMatch) {
    const ReplaceCase& c = GetParam();
    Stage stage;
    SetMarkedText(stage.document, c.before);
    const std::string original = doctest::Text(stage.document);
    stage.finder.Replace(stage.document, c.find, c.replacement, OptionsOf(c.flags));
    EXPECT_EQ(MarkedText(stage.document), c.after);
    EXPECT_EQ(stage.Messages(), c.messages);
    // One replacement is one undo step.
    if (doctest::Text(stage.document) != original) {
        // A replacement must be exactly one undo record: a single Undo must bring back the text
        // from before it.
        EXPECT_TRUE(stage.document.Undo());
        EXPECT_EQ(doctest::Text(stage.document), original);
    }
}

// In TheLastMatch, after the only remaining "foo" is replaced, no match is left, so the caret sits
// after "bar" and both messages appear. 4294967296 is 2^32. The expected " [ab]" shows the
// reference is dropped whole, not taken as \0, which would have put "ab" back. A missing group
// inserts nothing and is reported with the error mark.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceTest,
    ::testing::Values(
        ReplaceCase{"OnPlainTextOnlySelects", "|foo foo", "foo", "bar", "", "[foo] foo", ""},
        ReplaceCase{"ASelectedMatchIsReplaced", "[foo] foo", "foo", "bar", "", "bar [foo]", ""},
        ReplaceCase{"TheLastMatch", "bar [foo]", "foo", "bar", "", "bar bar|",
                    "Search wrapped / No match found"},
        ReplaceCase{"ASelectionThatIsNoMatchOnlySelects", "[fo]o foo", "foo", "bar", "",
                    "[foo] foo", ""},
        ReplaceCase{"BackwardsNeverMatchesInsideTheReplacement", "foo [foo]", "foo", "foobar", "b",
                    "[foo] foobar", ""},
        ReplaceCase{"BackwardsWrapsToTheEnd", "x [foo]", "foo", "foobar", "b", "x [foo]bar",
                    "Search wrapped"},
        ReplaceCase{"RegexGroups", "[key=value] a=b", "(\\w+)=(\\w+)", "\\2=\\1", "x",
                    "value=key [a=b]", ""},
        ReplaceCase{"WholeMatchReference", "[ab] ab", "ab", "<\\0>", "x", "<ab> [ab]", ""},
        ReplaceCase{"ReferencesAreLiteralWithoutRegex", "[a.b] a.b", "a.b", "\\0\\\\", "",
                    "\\0\\\\ [a.b]", ""},
        ReplaceCase{"MissingGroupIsLeftOut", "[ab] ab", "ab", "\\3x", "x", "x [ab]",
                    "error: Regular expression didn't capture enough substrings for \\3 to be "
                    "valid"},
        ReplaceCase{"HugeReferenceIsLeftOut", "[ab] ab", "(a)b", "\\4294967296", "x", " [ab]",
                    "error: Regular expression didn't capture enough substrings for \\4294967296 "
                    "to be valid"},
        ReplaceCase{"ALineBreakInTheReplacement", "[,]b,c", ",", "\n", "", "\nb[,]c", ""},
        ReplaceCase{"AMatchAtALineEnd", "a[,]\nb,", ",", ";", "", "a;\nb[,]", ""},
        ReplaceCase{"BadRegexChangesNothing", "[a(b] a(b", "a(b", "x", "x", "[a(b] a(b",
                    "Regular expression compilation failed at offset 3: missing closing "
                    "parenthesis"}),
    [](const auto& info) { return std::string(info.param.name); });

// Replace pressed again and again with an empty-matching pattern: each empty match is replaced
// once and the search goes on one character further, as replace all does.
TEST(ReplaceEmptyMatches, EachPressReplacesOnceAndMovesOn) {
    // Trace of "a*" -> "X" on "bab". Press 1 only selects the empty match at 0. Press 2 replaces
    // it, giving "Xbab", and selects the "a". Press 3 gives "XbX" and the empty match right after
    // it. Press 4 inserts X there, and the caret goes to the end. Press 5 adds the final X, giving
    // "XbXXbX", as re.sub gives.
    Stage stage;
    SetMarkedText(stage.document, "|bab");
    const SearchOptions options = OptionsOf("x");
    // The last press finds the first empty match again after wrapping round.
    const std::vector<std::string> expected = {"|bab", "Xb[a]b", "XbX|b", "XbXXb|", "|XbXXbX"};
    for (const std::string& marks : expected) {
        stage.finder.Replace(stage.document, "a*", "X", options);
        EXPECT_EQ(MarkedText(stage.document), marks);
    }
}

// --- Replace all -------------------------------------------------------------------------------

struct ReplaceAllCase {
    const char* name;
    const char* before; // the caret comes back here
    const char* find;
    const char* replacement;
    const char* flags;
    const char* after;
    // ReplaceAll's return value, which must also appear in the message as "<count> replacements
    // made", or as "No match found" for 0.
    int count;
};

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceAllCase> {};

// In LineBreakAfterAGroup the inserted "\r\n" ends up as one plain line break in the text. In
// EmptyPatternEmptyReplacement five empty matches are replaced and yet the text is unchanged, so
// no undo record may be added.
TEST_P(ReplaceAllTest, ReplacesEveryMatchAsOneUndoStep) {
    const ReplaceAllCase& c = GetParam();
    Stage stage;
    SetMarkedText(stage.document, c.before);
    const std::string original = doctest::Text(stage.document);
    const DocumentCursor caret = stage.document.Cursor();
    const int records = stage.document.GetUndoHistory().RecordCount();

    EXPECT_EQ(stage.finder.ReplaceAll(stage.document, c.find, c.replacement, OptionsOf(c.flags)),
              c.count);
    EXPECT_EQ(doctest::Text(stage.document), c.after);
    EXPECT_EQ(stage.Messages(), c.count == 0 ? std::string("No match found")
                                             : std::to_string(c.count) + " replacements made");
    // When the text comes out the same, as with NoMatch or an empty replacement for an empty
    // pattern, the undo history must not grow at all.
    if (c.after == original) {
        EXPECT_EQ(stage.document.GetUndoHistory().RecordCount(), records);
        return;
    }
    // The caret keeps its line, clamped to the last line if the document now has fewer lines.
    EXPECT_EQ(stage.document.Cursor().y, std::min(caret.y, stage.document.LineCount() - 1));
    EXPECT_TRUE(stage.document.Undo());
    EXPECT_EQ(doctest::Text(stage.document), original) << "one Undo restores every byte";
    // Redo must give back the full result, so the whole replace all is one record in both
    // directions.
    EXPECT_TRUE(stage.document.Redo());
    EXPECT_EQ(doctest::Text(stage.document), c.after);
}

// Empty-matching patterns give what a regular-expression substitution over each line gives
// (Python's re.sub, for instance).
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceAllTest,
    ::testing::Values(
        ReplaceAllCase{"DoublesEachOnce", "ban|ana", "a", "aa", "", "baanaanaa", 3},
        ReplaceAllCase{"CaseBlind", "|Cat cat", "cat", "x", "", "x x", 2},
        ReplaceAllCase{"MatchCase", "|Cat cat", "cat", "x", "c", "Cat x", 1},
        ReplaceAllCase{"WholeWord", "|cat concat cats cat.\ncat", "cat", "dog", "w",
                       "dog concat cats dog.\ndog", 3},
        ReplaceAllCase{"RegexGroups", "|key=value a=b", "(\\w+)=(\\w+)", "\\2=\\1", "x",
                       "value=key b=a", 2},
        ReplaceAllCase{"RegexOffIsLiteral", "|a.b axb", "a.b", "\\1", "", "\\1 axb", 1},
        ReplaceAllCase{"LineBreakInTheReplacement", "a,b|,c", ",", "\n", "", "a\nb\nc", 2},
        ReplaceAllCase{"LineBreakAfterAGroup", "|a,b,c", "(\\w),", "\\1\r\n", "x", "a\nb\nc", 2},
        ReplaceAllCase{"LineBreakAtAnEmptyMatch", "|ab", "", "\n", "", "\na\nb\n", 3},
        ReplaceAllCase{"DeletesOverlappingRuns", "|aaaaa", "aa", "", "", "a", 2},
        ReplaceAllCase{"OverSeveralLines", "|x1\nx2\n\nx3", "x", "y", "", "y1\ny2\n\ny3", 3},
        ReplaceAllCase{"NoMatch", "a|bc", "z", "y", "", "abc", 0},
        ReplaceAllCase{"EmptyPattern", "|ab\ncd", "", "-", "", "-a-b-\n-c-d-", 6},
        ReplaceAllCase{"StarPattern", "|bab\naa", "a*", "X", "x", "XbXXbX\nXX", 6},
        ReplaceAllCase{"StartOfLine", "|one\n\ntwo", "^", "> ", "x", "> one\n> \n> two", 3},
        ReplaceAllCase{"WordBoundary", "|ab cd.\ne", "\\b", "|", "x", "|ab| |cd|.\n|e|", 6},
        ReplaceAllCase{"EndOfLine", "|x\ny", "$", ";", "x", "x;\ny;", 2},
        ReplaceAllCase{"EmptyPatternEmptyReplacement", "|ab\nc", "", "", "", "ab\nc", 5},
        ReplaceAllCase{"EmptyDocument", "|", "x*", "-", "x", "-", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// -1 tells a compile failure apart from 0 matches. Neither the text nor the undo history changes,
// and the failure is reported as a plain message.
TEST(ReplaceAll, ABadRegexChangesNothing) {
    Stage stage;
    SetMarkedText(stage.document, "a(b |a(b");
    const int records = stage.document.GetUndoHistory().RecordCount();
    EXPECT_EQ(stage.finder.ReplaceAll(stage.document, "a(b", "x", OptionsOf("x")), -1);
    EXPECT_EQ(MarkedText(stage.document), "a(b |a(b");
    EXPECT_EQ(stage.document.GetUndoHistory().RecordCount(), records);
    EXPECT_EQ(stage.Messages(),
              "Regular expression compilation failed at offset 3: missing closing parenthesis");
}

// The bad reference inserts nothing each time. It is reported once, before the count, even though
// three replacements used it.
TEST(ReplaceAll, ABadReferenceIsReportedOnce) {
    Stage stage;
    SetMarkedText(stage.document, "|ab ab ab");
    EXPECT_EQ(stage.finder.ReplaceAll(stage.document, "ab", "[\\1]", OptionsOf("x")), 3);
    EXPECT_EQ(doctest::Text(stage.document), "[] [] []");
    EXPECT_EQ(stage.Messages(),
              "error: Regular expression didn't capture enough substrings for \\1 to be valid / 3 "
              "replacements made");
}

// A macro played back is one undo group: replace all inside it does not end that group.
TEST(ReplaceAll, InsideAnOpenGroupStaysInIt) {
    // The replace all joins the group that is already open and does not end it. That is why the
    // one Undo after EndUndoGroup takes away both the inserted "x" and the "b"->"c" change.
    Stage stage;
    SetMarkedText(stage.document, "|a b");
    stage.document.StartUndoGroup();
    stage.document.InsertBlock(0, 0, "x");
    stage.finder.ReplaceAll(stage.document, "b", "c", OptionsOf(""));
    EXPECT_TRUE(stage.document.InUndoGroup());
    stage.document.EndUndoGroup();
    EXPECT_EQ(doctest::Text(stage.document), "xa c");
    EXPECT_TRUE(stage.document.Undo());
    EXPECT_EQ(doctest::Text(stage.document), "a b");
}

} // namespace

// In a UTF-8 document a case-blind search matches letters of any script and an empty match moves
// on by whole characters: replacing every empty match puts one mark between characters.
TEST(Utf8Document, SearchesMatchCharacters) {
    struct Row {
        const char* text;
        const char* find;
        const char* flags;
        const char* replacement;
        const char* after;
    };
    // Case-blind search joins ω with Ω and ж with Ж. "." takes the three-byte € as one character.
    // The empty matches of "x*" fall only between whole characters, so é is never split.
    const Row rows[] = {
        {"xωΩy", "ω", "", "o", "xooy"}, {"xωΩy", "ω", "c", "o", "xoΩy"},
        {"жЖ", "Ж", "", "-", "--"},     {"éa", "x*", "x", "|", "|é|a|"},
        {"a€b", ".", "x", "_", "___"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Stage stage;
        stage.document.SetEncoding(TextEncoding::Utf8);
        SetMarkedText(stage.document, std::string("|") + row.text);
        stage.finder.ReplaceAll(stage.document, row.find, row.replacement, OptionsOf(row.flags));
        EXPECT_EQ(stage.document.GetLine(0), row.after);
    }
}

// --- Find next in pieces -----------------------------------------------------------------------

namespace {

// A marked text with every '~' standing for ten filler lines.
std::string WithFiller(std::string_view marked) {
    // Every '~' becomes ten lines, "filler 0" to "filler 9", each ending in a line break. Every
    // other character, marks included, is copied as it is, so "a\n~b" gives a, the ten filler
    // lines, and then b.
    std::string text;
    for (const char c : marked) {
        if (c != '~') {
            text += c;
            continue;
        }
        for (int i = 0; i < 10; ++i)
            text += "filler " + std::to_string(i) + "\n";
    }
    return text;
}

struct PiecesCase {
    const char* name;
    const char* before;
    const char* find;
    const char* flags;
    bool reverse;
};

class FindInPiecesTest : public ::testing::TestWithParam<PiecesCase> {};

// Cut into pieces of one line each, a find next ends where the find next in one go ends, with the
// same messages.
TEST_P(FindInPiecesTest, EndsWhereTheSearchInOneGoEnds) {
    const PiecesCase& c = GetParam();
    const std::string before = WithFiller(c.before);
    Stage whole;
    SetMarkedText(whole.document, before);
    whole.finder.FindNext(whole.document, c.find, OptionsOf(c.flags), c.reverse);

    Stage pieces;
    SetMarkedText(pieces.document, before);
    // One line per piece. Each case has at least twenty filler lines, so the search needs many
    // ContinueFind calls.
    pieces.finder.SetPieceLines(1);
    // StartFind only sets the search up. The caret and selection stay put until ContinueFind
    // reports that the search is over.
    ASSERT_TRUE(pieces.finder.StartFind(pieces.document, c.find, OptionsOf(c.flags), c.reverse));
    const std::string started = MarkedText(pieces.document);
    int count = 0;
    DocumentFinder::FindState state = DocumentFinder::FindState::Running;
    // The 1000-call cap makes a search that never finishes fail the test instead of hanging it.
    while (state == DocumentFinder::FindState::Running && count < 1000) {
        // Until the search ends, nothing moves.
        EXPECT_EQ(MarkedText(pieces.document), started);
        state = pieces.finder.ContinueFind(pieces.document, 0.0);
        ++count;
    }
    // More than twenty calls proves the search really went piece by piece and not in a single
    // call.
    EXPECT_GT(count, 20) << "the search went in pieces";
    EXPECT_FALSE(pieces.finder.IsFinding());
    // The caret or selection, and the messages, must match the single FindNext exactly, wrap
    // notices included.
    EXPECT_EQ(MarkedText(pieces.document), MarkedText(whole.document));
    EXPECT_EQ(pieces.Messages(), whole.Messages());
}

// BackToTheSameMatch has the only needle already selected, so the search wraps all the way round
// to it. NoMatchDropsTheSelection expects the selection to end up as a bare caret, as a single
// FindNext leaves it.
INSTANTIATE_TEST_SUITE_P(
    Table, FindInPiecesTest,
    ::testing::Values(
        PiecesCase{"ForwardToTheLastLine", "|start\n~~~needle", "needle", "", false},
        PiecesCase{"ForwardWrapsToTheFirstLine", "needle\n~~~|end\n~~", "needle", "", false},
        PiecesCase{"BackwardsToTheFirstLine", "needle\n~~~|end", "needle", "b", false},
        PiecesCase{"BackwardsWrapsToTheLastLine", "~~|start\n~~~needle", "needle", "b", false},
        PiecesCase{"ReverseOfForwards", "needle\n~~~|end", "needle", "", true},
        PiecesCase{"CaseBlindLiteral", "|start\n~~~xx NEEDLE", "needle", "", false},
        PiecesCase{"RegexForwards", "|start\n~~~x qzx_12 y", "qzx_[0-9]+", "x", false},
        PiecesCase{"RegexBackwardsWraps", "~~|start\n~~~qzx_7", "QZX_\\d", "xb", false},
        PiecesCase{"RegexWithAnchorsWraps", "needle\n~~|end\n~~", "^n.*e$", "x", false},
        PiecesCase{"WholeWord", "|needles\n~~~needle.", "needle", "w", false},
        PiecesCase{"AfterTheSelection", "[needle]\n~~~needle", "needle", "", false},
        PiecesCase{"BackToTheSameMatch", "~[needle]\n~~~", "needle", "", false},
        PiecesCase{"NoMatch", "a\n~~|b", "zzz", "", false},
        PiecesCase{"NoMatchDropsTheSelection", "a\n~~[b]", "zzz", "b", false}),
    [](const auto& info) { return std::string(info.param.name); });

// What happens to a search still going on when it is stopped, or the document changes under it.
struct InterruptCase {
    const char* name;
    std::function<void(Stage&)> interrupt;
    // Whether the next ContinueFind reports Cancelled. StopFind ends the search at once and leaves
    // nothing to continue.
    bool cancelledOnContinue;
    const char* messages;
};

class InterruptFindTest : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptFindTest, LeavesTheCaretAndSelectionAlone) {
    const InterruptCase& c = GetParam();
    Stage stage;
    SetMarkedText(stage.document, WithFiller("x[ab]c\n~~~~needle"));
    stage.finder.SetPieceLines(2);
    ASSERT_TRUE(stage.finder.StartFind(stage.document, "needle", OptionsOf(""), false));
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(stage.finder.ContinueFind(stage.document, 0.0),
                  DocumentFinder::FindState::Running);
    EXPECT_GT(stage.finder.FindProgress(), 0.0);
    EXPECT_LT(stage.finder.FindProgress(), 0.5);
    // marked is taken after the interrupt, so an edit's own changes count as the expected state;
    // the check is only that the search moves nothing more.
    c.interrupt(stage);
    const std::string marked = MarkedText(stage.document);
    if (c.cancelledOnContinue) {
        EXPECT_EQ(stage.finder.ContinueFind(stage.document, 0.0),
                  DocumentFinder::FindState::Cancelled);
    }
    EXPECT_FALSE(stage.finder.IsFinding());
    // After a stop or a cancel the finder holds no document, as well as no running search.
    EXPECT_EQ(stage.finder.FindingIn(), nullptr);
    EXPECT_EQ(MarkedText(stage.document), marked);
    EXPECT_EQ(stage.Messages(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InterruptFindTest,
    ::testing::Values(
        InterruptCase{"Stopped", [](Stage& stage) { stage.finder.StopFind(); }, false, ""},
        InterruptCase{"AnEdit", [](Stage& stage) { stage.document.InsertBlock(0, 3, "needle "); },
                      true, "Search cancelled: the document changed"},
        InterruptCase{"AnUndo",
                      [](Stage& stage) {
                          // The edit is undone, so the text ends as it began, and the search is
                          // still cancelled because the document changed along the way.
                          stage.document.InsertBlock(0, 3, "needle ");
                          stage.document.Undo();
                      },
                      true, "Search cancelled: the document changed"},
        InterruptCase{
            "ACaretMove",
            [](Stage& stage) { DocumentSelection(stage.document).SetCursor(0, 5, false); }, true,
            "Search cancelled: the caret moved"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindInPieces, AnotherDocumentCancelsTheSearch) {
    Stage stage;
    SetMarkedText(stage.document, WithFiller("|a\n~~needle"));
    Document other;
    SetMarkedText(other, "|needle");
    stage.finder.SetPieceLines(1);
    ASSERT_TRUE(stage.finder.StartFind(stage.document, "needle", OptionsOf(""), false));
    EXPECT_EQ(stage.finder.FindingIn(), &stage.document);
    // Continuing with a document other than the one StartFind was given cancels the search and
    // does not touch that document's caret.
    EXPECT_EQ(stage.finder.ContinueFind(other, 0.0), DocumentFinder::FindState::Cancelled);
    EXPECT_EQ(MarkedText(other), "|needle");
}

} // namespace
