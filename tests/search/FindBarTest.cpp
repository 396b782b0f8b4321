// The find bar as a widget: its modes, focus routing among its boxes, commands, the document it
// searches, the search in files it hands over to an engine, and the folder chooser.
#include "search/FindBar.h"

#include "MarkedText.h"
#include "core/Charset.h"
#include "core/RecordedBoxes.h"
#include "gui/KeyboardShortcutManager.h"
#include "gui/StatusBar.h"
#include "gui/Tooltip.h"
#include "platform/BitmapWriter.h"
#include "search/FilesSearch.h"
#include "views/DocViewTestSupport.h"

#include <string>
#include <vector>

namespace {

using searchtest::MarkedText;
using searchtest::SetMarkedText;

// An engine that runs until stopped and counts what the bar asks of it.
class RecordingEngine : public FilesSearch {
public:
    // Start records each request in arrival order, so a test can inspect the first request the bar
    // handed over. It reports success and marks the engine running, so the bar treats it as busy
    // until Stop is called.
    bool Start(const FilesSearchRequest& request) override {
        requests.push_back(request);
        running = true;
        return true;
    }
    // Advance only counts calls and never finishes the search. The engine therefore runs until
    // Stop, and the count shows how many frames the bar passed on to it.
    void Advance() override { ++advances; }
    // Stop clears running and counts each call; the files test expects the count to go from 1
    // after "close" to 2 after "stop".
    void Stop() override {
        running = false;
        ++stops;
    }
    bool IsRunning() const override { return running; }
    // Fixed answers, so whatever the bar shows about the running search does not vary from run to
    // run.
    std::string CurrentFolder() const override { return "/src/deep"; }
    std::string CurrentFile() const override { return "main.cpp"; }

    // Public so that tests read what the bar asked of the engine directly.
    std::vector<FilesSearchRequest> requests;
    bool running = false;
    int advances = 0;
    int stops = 0;
};

class FindBarTest : public viewtest::DocViewTest {
protected:
    // The status bar is registered globally before the bar is built, so every message the bar
    // posts lands in m_status. The bar gets an 800 by 48 rectangle and becomes the GUI root. The
    // fixture's document view is made current, so document commands have a target.
    void SetUp() override {
        DocViewTest::SetUp();
        g_app.statusBar = &m_status;
        // No parent widget; the recording engine serves as the find-in-files engine.
        m_bar = std::make_unique<FindBar>(nullptr, &m_engine);
        m_bar->SetRect(0, 0, 800, 48);
        m_gui.SetRoot(m_bar.get());
        m_gui.SetCurrentDocView(m_view.get());
    }
    void TearDown() override {
        // The bar is destroyed while the global status pointer still names m_status; the pointer
        // is cleared afterwards so later tests do not see this fixture's status bar.
        m_bar.reset();
        g_app.statusBar = nullptr;
        DocViewTest::TearDown();
    }

    CommandResult Bar(std::string_view command, CommandArgs arguments = std::nullopt) {
        // Every command appears to come from the source "test"; arguments default to none.
        return m_bar->ReceiveCommand("test", command, arguments);
    }
    // Types UTF-8 text as the keyboard does: one character a command.
    void Type(std::string_view text) {
        while (!text.empty()) {
            // DecodeUtf8 gives the byte length of the first character. A multi-byte character is
            // therefore sent whole in a single insert_text command, while "abc" takes three
            // commands.
            const size_t length = DecodeUtf8(text).length;
            Bar("insert_text", text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    // Empties the focused box and types the text into it.
    void Enter(std::string_view text) {
        // "EditBox" is not a box's own name: TheFocusedBoxAnswersToEditBox shows it resolves to
        // the focused box, so Enter writes into whichever box has focus.
        Widget* box = m_bar->GetWidgetByName("EditBox");
        // Select all, then delete, empties the box whatever it held before Type inserts the new
        // text.
        box->ReceiveCommand("test", "selectAll", std::nullopt);
        box->ReceiveCommand("test", "delete", std::nullopt);
        Type(text);
    }
    std::string FocusedName() const {
        const EditBox* box = m_bar->FocusedBox();
        // Returns "none" when no box has focus, so tests can always compare strings.
        return box ? box->Name() : std::string("none");
    }
    std::vector<std::string> FocusListNames() const {
        std::vector<std::string> names;
        // FocusList is read in the order Tab visits the boxes, which the tables compare against.
        for (const EditBox* box : m_bar->FocusList())
            names.push_back(box->Name());
        return names;
    }

    StatusBar m_status{nullptr, 0};
    RecordingEngine m_engine;
    std::unique_ptr<FindBar> m_bar;
};

// --- Modes -------------------------------------------------------------------------------------

struct ModeCase {
    // The number passed to setMode as "mode=N"; the tables cover 0 to 3.
    int mode;
    // The bar's height in that mode: 48 for modes 0 and 1, then 22 more for each further row,
    // giving 70 and 92.
    int height;
    // Names of the boxes in focus order; controls lists the other shown widgets in ShownControls
    // order.
    std::vector<std::string> boxes;
    std::vector<std::string> controls;
};

class FindBarModeTest : public FindBarTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FindBarModeTest, SetModeShowsTheModesBoxesAndFocusesTheBar) {
    const ModeCase& c = GetParam();
    // The bar starts hidden, so the test shows that setMode itself brings it up.
    ASSERT_TRUE(m_bar->IsHidden());
    // setMode answers with "nothing" rather than null; null is what unknown or refused commands
    // return.
    EXPECT_TRUE(Bar("setMode", "mode=" + std::to_string(c.mode)).IsNothing());
    EXPECT_EQ(static_cast<int>(m_bar->GetMode()), c.mode);
    EXPECT_FALSE(m_bar->IsHidden());
    EXPECT_EQ(m_gui.FocusedWidget(), m_bar.get());
    EXPECT_EQ(m_bar->Height(), c.height);
    EXPECT_EQ(FocusListNames(), c.boxes);
    // Whatever the mode, the find box is the box that gets the focus.
    EXPECT_EQ(FocusedName(), "FindEditBox");
    std::vector<std::string> controls;
    for (const Widget* control : m_bar->ShownControls())
        controls.push_back(control->Name());
    EXPECT_EQ(controls, c.controls);
    // Only the boxes of the mode are found by name.
    for (const char* name :
         {"FindEditBox", "ReplaceEditBox", "PathEditBox", "FilePatternEditBox"}) {
        const bool listed = std::find(c.boxes.begin(), c.boxes.end(), name) != c.boxes.end();
        // Lookup by name only finds a box while the current mode shows it, so hidden boxes cannot
        // be reached by name.
        EXPECT_EQ(m_bar->GetWidgetByName(name) != nullptr, listed) << name;
    }
}

// Modes 2 and 3 drop SearchBackwards and the find/replace buttons, and add the open-files tick box
// and the Cd, Browse and Go buttons. Mode 3 adds the replace box to mode 2's boxes and needs the
// extra 22 pixels of height.
INSTANTIATE_TEST_SUITE_P(
    Table, FindBarModeTest,
    ::testing::Values(
        ModeCase{0,
                 48,
                 {"FindEditBox"},
                 {"MatchCase", "WholeWordOnly", "RegularExpressions", "SearchBackwards",
                  "FindNextButton"}},
        ModeCase{1,
                 48,
                 {"FindEditBox", "ReplaceEditBox"},
                 {"MatchCase", "WholeWordOnly", "RegularExpressions", "SearchBackwards",
                  "FindNextButton", "ReplaceButton", "ReplaceAllButton"}},
        ModeCase{2,
                 70,
                 {"FindEditBox", "PathEditBox", "FilePatternEditBox"},
                 {"MatchCase", "WholeWordOnly", "RegularExpressions", "SearchInOpenFiles",
                  "CdButton", "BrowseButton", "GoButton"}},
        ModeCase{3,
                 92,
                 {"FindEditBox", "ReplaceEditBox", "PathEditBox", "FilePatternEditBox"},
                 {"MatchCase", "WholeWordOnly", "RegularExpressions", "SearchInOpenFiles",
                  "CdButton", "BrowseButton", "GoButton"}}));

TEST_F(FindBarTest, AnInvalidModeIsASeriousErrorAndTheModeStays) {
    // Collects message boxes raised while it lives; ReArm before each attempt lets each of the
    // three bad calls record its own box.
    RecordedBoxes boxes;
    Bar("setMode", "mode=1");
    // Three bad inputs: no argument at all, one above the highest mode 3, and a negative number.
    for (CommandArgs arguments : {CommandArgs(), CommandArgs("mode=4"), CommandArgs("mode=-2")}) {
        boxes.ReArm();
        Bar("setMode", arguments);
        // The mode stays the one set by mode=1 just before.
        EXPECT_EQ(m_bar->GetMode(), FindBar::Mode::ReplaceInDocument);
    }
    ASSERT_EQ(boxes.boxes.size(), 3u);
    for (const std::string& box : boxes.boxes)
        EXPECT_EQ(box.rfind("Serious Error|Invalid mode passed to FindBar::SetMode", 0), 0u) << box;
}

TEST_F(FindBarTest, NothingLaidOutOverlaps) {
    for (int mode = 0; mode < 4; ++mode) {
        Bar("setMode", "mode=" + std::to_string(mode));
        // The rectangle is resized to the mode's own height before checking, so the bottom-edge
        // check uses that height.
        m_bar->SetRect(0, 0, 800, m_bar->Height());
        std::vector<const Widget*> placed(m_bar->FocusList().begin(), m_bar->FocusList().end());
        for (const Widget* control : m_bar->ShownControls())
            placed.push_back(control);
        for (size_t i = 0; i < placed.size(); ++i) {
            const Widget& a = *placed[i];
            EXPECT_GE(a.X(), 0);
            EXPECT_LE(a.X() + a.Width(), 800) << a.Name();
            EXPECT_LE(a.Y() + a.Height(), m_bar->Height()) << a.Name() << " in mode " << mode;
            for (size_t j = i + 1; j < placed.size(); ++j) {
                const Widget& b = *placed[j];
                // Two rectangles are apart when one lies wholly left of, right of, above or below
                // the other. Because the test uses <=, edges that only touch count as apart.
                const bool apart = a.X() + a.Width() <= b.X() || b.X() + b.Width() <= a.X() ||
                                   a.Y() + a.Height() <= b.Y() || b.Y() + b.Height() <= a.Y();
                EXPECT_TRUE(apart) << a.Name() << " and " << b.Name() << " in mode " << mode;
            }
        }
    }
}

// --- Focus among the boxes ---------------------------------------------------------------------

struct TabCase {
    int mode;
    bool openFilesOnly;
    // Each character is one key press, applied in order; focused holds the box focused after each
    // press.
    const char* presses; // N: Tab (NextEditBox), P: Shift+Tab (PrevEditBox)
    std::vector<std::string> focused;
};

class FindBarTabTest : public FindBarTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(FindBarTabTest, TabCyclesThroughTheBoxesShown) {
    const TabCase& c = GetParam();
    Bar("setMode", "mode=" + std::to_string(c.mode));
    // Ticking open-files-only takes the path and filter boxes out of the Tab cycle, as the true
    // cases show.
    if (c.openFilesOnly)
        m_bar->OpenFilesOnly().SetTicked(true);
    std::vector<std::string> focused;
    for (const char* press = c.presses; *press; ++press) {
        Bar(*press == 'N' ? "NextEditBox" : "PrevEditBox");
        // A frame step and one Advance run before the focus is read, as they do in every focus
        // test here.
        Step();
        m_bar->Advance();
        focused.push_back(FocusedName());
    }
    EXPECT_EQ(focused, c.focused);
}

// Trace for mode 2: starting on FindEditBox, N goes to the path box, N to the pattern box, and N
// wraps to the find box; P then wraps back to the pattern box. With a single box, N and P both
// stay on it.
INSTANTIATE_TEST_SUITE_P(
    Table, FindBarTabTest,
    ::testing::Values(
        TabCase{0, false, "NP", {"FindEditBox", "FindEditBox"}},
        TabCase{1, false, "NNP", {"ReplaceEditBox", "FindEditBox", "ReplaceEditBox"}},
        TabCase{2,
                false,
                "NNNP",
                {"PathEditBox", "FilePatternEditBox", "FindEditBox", "FilePatternEditBox"}},
        TabCase{2, true, "NP", {"FindEditBox", "FindEditBox"}},
        TabCase{3,
                false,
                "NNNNP",
                {"ReplaceEditBox", "PathEditBox", "FilePatternEditBox", "FindEditBox",
                 "FilePatternEditBox"}},
        TabCase{
            3, true, "NNNP", {"ReplaceEditBox", "FindEditBox", "ReplaceEditBox", "FindEditBox"}}));

TEST_F(FindBarTest, TickingOpenFilesOnlyPullsTheFocusBackToABoxShown) {
    Bar("setMode", "mode=3");
    // In mode 3 two Tabs go from the find box through the replace box to the path box.
    Bar("NextEditBox");
    Bar("NextEditBox");
    ASSERT_EQ(FocusedName(), "PathEditBox");
    m_bar->OpenFilesOnly().SetTicked(true);
    Step();
    m_bar->Advance();
    // The focus moves to the replace box, the shown box just before the path box, rather than back
    // to the find box.
    EXPECT_EQ(FocusedName(), "ReplaceEditBox");
}

TEST_F(FindBarTest, TheFocusedBoxAnswersToEditBoxAndHasItsTextSelected) {
    Bar("setMode", "mode=1");
    // The sequence types "abc" into the find box and "xyz" into the replace box. The final Tab
    // wraps the focus back to the find box, which selects its whole text.
    Enter("abc");
    Bar("NextEditBox");
    Enter("xyz");
    Bar("NextEditBox");
    EXPECT_EQ(m_bar->GetWidgetByName("EditBox"), &m_bar->FindBox());
    EXPECT_EQ(m_bar->FindBox().Selection(), "abc");
    // The lower-case name still finds the MatchCase tick box. The open-files tick box is found
    // under the name "SearchInOpenFiles", and GoButton is not shown in mode 1.
    EXPECT_EQ(m_bar->GetWidgetByName("matchcase"), &m_bar->MatchCase());
    EXPECT_EQ(m_bar->GetWidgetByName("SearchInOpenFiles"), &m_bar->OpenFilesOnly());
    EXPECT_EQ(m_bar->GetWidgetByName("FindBar"), m_bar.get());
    EXPECT_EQ(m_bar->GetWidgetByName("GoButton"), nullptr);
    // Typed characters reach the focused box only.
    Type("!");
    // The typed "!" replaces the selected "abc", and the replace box keeps its own text.
    EXPECT_EQ(m_bar->FindBox().Text(), "!");
    EXPECT_EQ(m_bar->ReplaceBox().Text(), "xyz");
}

TEST_F(FindBarTest, AClickOnABoxFocusesIt) {
    Bar("setMode", "mode=1");
    const EditBox& replace = m_bar->ReplaceBox();
    Wait(1.0);
    // The click lands 5 pixels right of and 3 pixels below the replace box's top-left corner, so
    // it falls inside that box.
    MoveMouse(replace.X() + 5, replace.Y() + 3);
    PressLeft();
    Frame();
    m_bar->Advance();
    EXPECT_EQ(FocusedName(), "ReplaceEditBox");
}

// --- Showing and hiding ------------------------------------------------------------------------

struct OpenCase {
    // Marked text: "|" is the caret, and "[" and "]" enclose the selection.
    const char* document;
    const char* findBox;
};

class FindBarOpenTest : public FindBarTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(FindBarOpenTest, OpenTakesTheSelectionOrTheWordAtTheCaret) {
    // "old" is set first, so every case shows that open overwrites the box, even with an empty
    // string.
    m_bar->FindBox().SetText("old");
    SetMarkedText(Doc(), GetParam().document);
    Bar("open");
    EXPECT_EQ(m_bar->FindBox().Text(), GetParam().findBox);
    EXPECT_EQ(m_gui.FocusedWidget(), m_bar.get());
}

// A caret inside a word takes the whole word. A selection is taken as it stands. A caret sitting
// before the comma after "hello" yields an empty box. A selection spanning lines yields only its
// part on the first line.
INSTANTIATE_TEST_SUITE_P(Table, FindBarOpenTest,
                         ::testing::Values(OpenCase{"he|llo world", "hello"},
                                           OpenCase{"hel[lo wo]rld", "lo wo"},
                                           OpenCase{"hello|, world", ""},
                                           OpenCase{"a[b c\nd]e", "b c"}));

TEST_F(FindBarTest, CloseHidesTheBarAndGivesTheFocusBack) {
    Bar("setMode", "mode=0");
    // close answers with nothing, hides the bar and hands the focus back to the document view;
    // toggleHidden then flips visibility each time.
    EXPECT_TRUE(Bar("close").IsNothing());
    EXPECT_TRUE(m_bar->IsHidden());
    EXPECT_EQ(m_gui.FocusedWidget(), m_view.get());
    Bar("toggleHidden");
    EXPECT_FALSE(m_bar->IsHidden());
    Bar("toggleHidden");
    EXPECT_TRUE(m_bar->IsHidden());
}

TEST_F(FindBarTest, TheCloseIconClosesTheBar) {
    Bar("setMode", "mode=0");
    m_bar->SetRect(0, 0, 800, 48);
    Wait(1.0);
    // Here x is 788 and y is 11, in the bar's top-right corner where the close icon is expected.
    MoveMouse(800 - 4 - 8, 3 + 8);
    PressLeft();
    // Press and release happen in separate frames; the bar is only checked after the release has
    // been processed.
    Step();
    m_bar->Advance();
    ReleaseLeft();
    Step();
    m_bar->Advance();
    EXPECT_TRUE(m_bar->IsHidden());
}

TEST_F(FindBarTest, UnknownCommandsAreNotUnderstood) {
    // An unknown command yields null, unlike "nothing" for handled commands.
    EXPECT_TRUE(Bar("Fly").IsNull());
}

// --- Searching the document --------------------------------------------------------------------

TEST_F(FindBarTest, EnterInTheFindBoxFindsTheNextMatch) {
    SetMarkedText(Doc(), "|one two\none");
    Bar("setMode", "mode=0");
    Enter("one");
    Bar("EditBoxReturn");
    EXPECT_EQ(MarkedText(Doc()), "[one] two\none");
    Bar("EditBoxReturn");
    EXPECT_EQ(MarkedText(Doc()), "one two\n[one]");
    // A find leaves the view's scroll margin at 0.3.
    EXPECT_DOUBLE_EQ(m_view->ScrollMargin(), 0.3);
    // Shift+F3 goes the other way.
    Bar("FindInDoc", "directionInverse=true");
    EXPECT_EQ(MarkedText(Doc()), "[one] two\none");
    Bar("FindNextButton");
    EXPECT_EQ(MarkedText(Doc()), "one two\n[one]");
    // The searched text becomes the newest entry of the find box's history.
    EXPECT_EQ(m_bar->FindBox().History().back(), "one");
}

// A find through a long document, with a clock that moves 10 ms every time it is read: each frame
// searches one piece, the status bar shows how far it got and how to stop it.
struct LongFindCase {
    // Also used as the test-instance name through the naming lambda in INSTANTIATE_TEST_SUITE_P.
    const char* name;
    // What happens after a few frames: "stop", "close", "edit", "switch" or "" (let it run).
    const char* interruption;
    // The status message once the search has ended; it is empty when the search runs to the match.
    const char* message;
    bool found;
};

class FindBarLongFindTest : public FindBarTest,
                            public ::testing::WithParamInterface<LongFindCase> {};

TEST_P(FindBarLongFindTest, GoesOnEveryFrameAndStops) {
    const LongFindCase& c = GetParam();
    std::string filler;
    // Each filler line is 12 bytes, so 20000 of them put 240000 bytes between the selection and
    // "needle". With the clock moving on every read, one frame cannot cover that much.
    for (int i = 0; i < 20000; ++i)
        filler += "filler line\n";
    SetMarkedText(Doc(), "x[ab]c\n" + filler + "needle");
    // Captured so the test can show the selection is left alone while the search is under way.
    const std::string before = MarkedText(Doc());
    KeyboardShortcutManager keys;
    // Esc is bound to FindBar's Stop, so the progress line can name Esc as the stop key.
    keys.LoadText("key=Esc object=FindBar command=Stop focus=global\n", "test");
    g_keyboardShortcutManager = &keys;
    Bar("setMode", "mode=0");
    Enter("needle");
    // Each read of the clock adds 0.01 seconds, so each frame's time runs out after a few reads.
    SetTimeCounterForTests([this] { return m_now += 0.01; });

    // FindInDoc returns 0 here and leaves a find in progress instead of finishing at once.
    EXPECT_EQ(m_bar->FindInDoc(false), 0);
    EXPECT_TRUE(m_bar->IsFinding());
    for (int frame = 0; frame < 10; ++frame)
        m_bar->Advance();
    ASSERT_TRUE(m_bar->IsFinding());
    EXPECT_EQ(MarkedText(Doc()), before);
    const std::string progress = m_status.Message();
    // The progress text is "Searching... ", then a percentage, then the hint that StopHint would
    // give.
    EXPECT_EQ(progress.rfind("Searching... ", 0), 0u) << progress;
    EXPECT_NE(progress.find("% - Press Esc to stop"), std::string::npos) << progress;

    const std::string_view interruption = c.interruption;
    if (interruption == "stop" || interruption == "close") {
        // "stop" and "close" both answer with nothing; "close" only stops the running find.
        EXPECT_TRUE(Bar(c.interruption).IsNothing());
        // The bar stays open: the first "close" only stops the search.
        EXPECT_FALSE(m_bar->IsHidden());
    } else if (interruption == "edit") {
        // Inserts "z" and moves the caret to the document start, so the find has been overtaken by
        // an edit.
        Doc().InsertBlock(0, 1, "z");
        DocumentSelection(Doc()).SetCursor(0, 0, false);
    } else if (interruption == "switch") {
        m_gui.SetCurrentDocView(nullptr);
    }
    // Taken after the interruption, so the expected document is whatever the interruption left.
    std::string after = MarkedText(Doc());
    // At most 5000 frames; the loop ends as soon as the find finishes.
    for (int frame = 0; frame < 5000 && m_bar->IsFinding(); ++frame)
        m_bar->Advance();
    EXPECT_FALSE(m_bar->IsFinding());
    EXPECT_EQ(m_status.Message(), c.message);
    if (c.found)
        after = "xabc\n" + filler + "[needle]";
    EXPECT_EQ(MarkedText(Doc()), after);
    g_keyboardShortcutManager = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindBarLongFindTest,
    ::testing::Values(LongFindCase{"RunsToTheMatch", "", "", true},
                      LongFindCase{"Stop", "stop", "Search stopped", false},
                      LongFindCase{"Close", "close", "Search stopped", false},
                      LongFindCase{"AnEditCancels", "edit",
                                   "Search cancelled: the document changed", false},
                      LongFindCase{"AnotherDocumentCancels", "switch",
                                   "Search cancelled: another document was shown", false}),
    [](const auto& info) { return std::string(info.param.name); });

// MatchCase is toggled on, so "One" is skipped and the first find stops on the lower-case "one".
TEST_F(FindBarTest, TheTicksDecideTheSearch) {
    SetMarkedText(Doc(), "|One one axb a.b");
    Bar("setMode", "mode=0");
    Enter("one");
    m_bar->MatchCase().ReceiveCommand("test", "Toggle", std::nullopt);
    Bar("FindInDoc");
    EXPECT_EQ(MarkedText(Doc()), "One [one] axb a.b");
    Enter("a.b");
    m_bar->Regex().ReceiveCommand("test", "Select", std::nullopt);
    ASSERT_EQ(m_bar->FindBox().Text(), "a.b");
    // Options reflects the regex tick box once it has been selected.
    ASSERT_TRUE(m_bar->Options().regex);
    Bar("FindInDoc");
    EXPECT_EQ(MarkedText(Doc()), "One one [axb] a.b");
    // From "axb", a backward search finds no "a.b" match before it. It wraps to the end, takes the
    // final "a.b", and posts "Search wrapped".
    m_bar->Backwards().SetTicked(true);
    Bar("FindInDoc");
    EXPECT_EQ(MarkedText(Doc()), "One one axb [a.b]");
    EXPECT_EQ(m_status.Message(), "Search wrapped");
}

TEST_F(FindBarTest, ReplaceAndReplaceAllWorkInReplaceModeOnly) {
    SetMarkedText(Doc(), "|a-b a-b a-b");
    Bar("setMode", "mode=0");
    Enter("a-b");
    // In find mode neither replace command touches the text.
    Bar("ReplaceAllInDoc");
    Bar("ReplaceInDoc");
    EXPECT_EQ(doctest::Text(Doc()), "a-b a-b a-b");

    Bar("setMode", "mode=1");
    Enter("a-b");
    Bar("NextEditBox");
    Enter("c");
    // Enter in replace mode replaces: the first press shows the match, the second replaces it.
    Bar("EditBoxReturn");
    Bar("EditBoxReturn");
    EXPECT_EQ(MarkedText(Doc()), "c [a-b] a-b");
    // ReplaceButton replaces the selected match and moves on to the next one.
    Bar("ReplaceButton");
    EXPECT_EQ(MarkedText(Doc()), "c c [a-b]");
    // Only one "a-b" is left at this point, hence "1 replacements made".
    Bar("ReplaceAllButton");
    EXPECT_EQ(doctest::Text(Doc()), "c c c");
    EXPECT_EQ(m_status.Message(), "1 replacements made");
    // This empties the replace box (which has focus), then sets the find text to "c" and the
    // replacement to "dd" before replacing all three.
    Enter("");
    Bar("PrevEditBox");
    Enter("c");
    Bar("NextEditBox");
    Enter("dd");
    Bar("ReplaceAllInDoc");
    EXPECT_EQ(doctest::Text(Doc()), "dd dd dd");
    EXPECT_EQ(m_status.Message(), "3 replacements made");
    // A single Undo restores all three words, so one Replace All is undone as one step.
    EXPECT_TRUE(Doc().Undo());
    EXPECT_EQ(doctest::Text(Doc()), "c c c");
}

TEST_F(FindBarTest, TypedTextIsSearchedForInTheDocumentsEncoding) {
    struct Case {
        const char* name;
        TextEncoding encoding;
        const char* text; // the document's bytes
        const char* find; // typed, UTF-8
        const char* replace;
        const char* want; // the document's bytes after Replace All
        const char* status;
    };
    // Each case gives the document's bytes, the typed find and replace text, and the expected
    // bytes and status after Replace All in that encoding. The last two cases expect the document
    // to stay unchanged, with a status naming which text could not be held.
    const Case cases[] = {
        {"8-bit: a typed e-acute is the byte 0xE9", TextEncoding::EightBit, "caf\xE9 caf\xC3\xA9",
         "\xC3\xA9", "\xE2\x82\xAC", "caf\x80 caf\xC3\xA9", "1 replacements made"},
        {"UTF-8: a typed e-acute is its two bytes", TextEncoding::Utf8, "caf\xE9 caf\xC3\xA9",
         "\xC3\xA9", "e", "caf\xE9 cafe", "1 replacements made"},
        {"UTF-8: Cyrillic, CJK and an emoji", TextEncoding::Utf8,
         "\xD0\xB6\xE4\xB8\xAD\xF0\x9F\x98\x80 \xD0\xB6", "\xD0\xB6", "\xF0\x9F\x98\x80",
         "\xF0\x9F\x98\x80\xE4\xB8\xAD\xF0\x9F\x98\x80 \xF0\x9F\x98\x80", "2 replacements made"},
        {"8-bit: a search text the set cannot hold finds nothing", TextEncoding::EightBit,
         "\xD0\xB6 ?", "\xD0\xB6", "x", "\xD0\xB6 ?",
         "The 8-bit document cannot hold a character of the search text"},
        {"8-bit: nor is a replacement it cannot hold put in", TextEncoding::EightBit, "a ?", "a",
         "\xE4\xB8\xAD", "a ?", "The 8-bit document cannot hold a character of the replacement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().DeleteRange(0, 0, Doc().LineLength(0), 0);
        SetMarkedText(Doc(), std::string("|") + c.text);
        // The encoding is set after the bytes are in place, so the bytes are stored exactly as the
        // case gives them.
        Doc().SetEncoding(c.encoding);
        // Cleared so that each case's status is its own and not left over from the previous case.
        m_status.ClearMessage();
        Bar("setMode", "mode=1");
        ASSERT_EQ(FocusedName(), "FindEditBox");
        Enter(c.find);
        Bar("NextEditBox");
        Enter(c.replace);
        Bar("ReplaceAllInDoc");
        EXPECT_EQ(doctest::Text(Doc()), c.want);
        EXPECT_EQ(m_status.Message(), c.status);
    }
}

TEST_F(FindBarTest, WithoutADocumentNothingHappens) {
    m_gui.SetCurrentDocView(nullptr);
    m_bar->PathBox().SetText("/kept");
    for (int mode : {0, 1}) {
        Bar("setMode", "mode=" + std::to_string(mode));
        Enter("x");
        // Each command still answers with nothing when there is no current document.
        for (const char* command : {"FindInDoc", "ReplaceInDoc", "ReplaceAllInDoc", "EditBoxReturn",
                                    "FindNextButton", "ReplaceButton", "ReplaceAllButton"})
            EXPECT_TRUE(Bar(command).IsNothing()) << command;
    }
    Bar("setMode", "mode=2");
    // With no document, the folder button leaves the path box as it was and posts no status
    // message.
    Bar("CdButton");
    EXPECT_EQ(m_bar->PathBox().Text(), "/kept");
    EXPECT_EQ(m_status.Message(), "");
}

TEST_F(FindBarTest, TheFolderButtonTakesTheDocumentsFolder) {
    Doc().SetPath("/work/notes/today.txt");
    Bar("setMode", "mode=2");
    Bar("CdButton");
    // The folder of the document's path, without the file name or a trailing slash.
    EXPECT_EQ(m_bar->PathBox().Text(), "/work/notes");
}

TEST_F(FindBarTest, TickBoxesStartFromTheWidgetHistory) {
    // The bar is destroyed first, so the new one reads the history values set just below.
    m_bar.reset();
    GuiHistory().SetInt("WholeWordOnly", 1);
    GuiHistory().SetInt("RegularExpressions", 1);
    m_bar = std::make_unique<FindBar>(nullptr, &m_engine);
    const SearchOptions options = m_bar->Options();
    EXPECT_FALSE(options.matchCase);
    EXPECT_TRUE(options.wholeWord);
    EXPECT_TRUE(options.regex);
    EXPECT_TRUE(m_bar->IsHidden());
    m_bar->Regex().ReceiveCommand("test", "Toggle", std::nullopt);
    // Toggling the regex tick box writes the new state, 0, back to the widget history.
    EXPECT_EQ(GuiHistory().GetInt("RegularExpressions", -1), 0);
}

// --- Searching files ---------------------------------------------------------------------------

TEST_F(FindBarTest, WithoutAnEngineFindInFilesSaysItIsNotAvailable) {
    // With the engine removed, Go reports an error message instead of starting anything.
    m_bar->SetFilesSearch(nullptr);
    Bar("setMode", "mode=2");
    Bar("GoButton");
    EXPECT_EQ(m_status.Message(), "Find in files is not available");
    EXPECT_TRUE(m_status.IsError());
}

struct FilesCase {
    int mode;
    bool openFilesOnly;
    // The refusal message names find or replace according to the mode: replace for mode 3.
    const char* busyMessage;
};

class FindBarFilesTest : public FindBarTest, public ::testing::WithParamInterface<FilesCase> {};

TEST_P(FindBarFilesTest, GoStartsTheEngineWhichOnlyStopAndCloseInterrupt) {
    const FilesCase& c = GetParam();
    Bar("setMode", "mode=" + std::to_string(c.mode));
    m_bar->OpenFilesOnly().SetTicked(c.openFilesOnly);
    m_bar->WholeWord().SetTicked(true);
    Enter("needle");
    if (c.mode == 3) {
        Bar("NextEditBox");
        Enter("pin");
    }
    m_bar->PathBox().SetText("/src");
    m_bar->FilterBox().SetText("*.cpp *.h");
    // In modes 2 and 3 Return starts a search in files, handing exactly one request to the engine.
    Bar("EditBoxReturn");
    ASSERT_EQ(m_engine.requests.size(), 1u);
    const FilesSearchRequest& request = m_engine.requests.front();
    EXPECT_EQ(request.replace, c.mode == 3);
    EXPECT_EQ(request.findText, "needle");
    // In mode 2 replaceText still carries the replace box's text, though replace is false.
    EXPECT_EQ(request.replaceText, c.mode == 3 ? "pin" : m_bar->ReplaceBox().Text());
    EXPECT_EQ(request.folder, "/src");
    EXPECT_EQ(request.filters, "*.cpp *.h");
    EXPECT_TRUE(request.options.wholeWord);
    EXPECT_EQ(request.options.openFilesOnly, c.openFilesOnly);

    // While it runs the bar advances the engine and turns other commands away.
    Step();
    m_bar->Advance();
    // Each Advance while running advances the engine once, giving 2.
    m_bar->Advance();
    EXPECT_EQ(m_engine.advances, 2);
    for (const char* command : {"FindInDoc", "setMode", "GoButton", "insert_text", "open"}) {
        m_status.ClearMessage();
        // Every command is sent with "mode=0" so that setMode would switch modes if it were
        // accepted. Each one is instead refused with null and an error message, and the mode check
        // below confirms nothing changed.
        EXPECT_TRUE(Bar(command, "mode=0").IsNull()) << command;
        EXPECT_EQ(m_status.Message(), c.busyMessage);
        EXPECT_TRUE(m_status.IsError());
    }
    EXPECT_EQ(static_cast<int>(m_bar->GetMode()), c.mode);
    // "close" stops the search and leaves the bar open; the next "close" hides it.
    EXPECT_TRUE(Bar("close").IsNothing());
    EXPECT_EQ(m_engine.stops, 1);
    EXPECT_FALSE(m_bar->IsHidden());
    // Go restarts the engine so that "stop" can be shown to stop it too; the "close" after that
    // hides the bar because nothing is running.
    Bar("GoButton");
    EXPECT_TRUE(Bar("stop").IsNothing());
    EXPECT_EQ(m_engine.stops, 2);
    Bar("close");
    EXPECT_TRUE(m_bar->IsHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindBarFilesTest,
    ::testing::Values(FilesCase{2, false, "Find-in-files is busy. Command ignored."},
                      FilesCase{2, true, "Find-in-files is busy. Command ignored."},
                      FilesCase{3, false, "Replace-in-files is busy. Command ignored."},
                      FilesCase{3, true, "Replace-in-files is busy. Command ignored."}));

TEST_F(FindBarTest, TheStopHintNamesTheKeyBoundToStop) {
    // With no shortcut manager, the hint falls back to closing the bar.
    EXPECT_EQ(FindBar::StopHint(), "Close the find bar to stop");
    KeyboardShortcutManager keys;
    keys.LoadText("key=Ctrl+Shift+Pause object=FindBar command=Stop focus=global\n"
                  "key=Esc object=FindBar command=Stop focus=global\n",
                  "keys");
    g_keyboardShortcutManager = &keys;
    // With two keys bound to Stop, the hint names the first one loaded.
    EXPECT_EQ(FindBar::StopHint(), "Press Ctrl+Shift+Pause to stop");
    g_keyboardShortcutManager = nullptr;
}

// The tooltips name the keys that do what a button or tick box does: its own Alt hot key and
// the keys of the command it stands for.
TEST_F(FindBarTest, HintsNameTheKeysOfEachControl) {
    KeyboardShortcutManager keys;
    keys.LoadText("key=F3 object=FindBar command=FindInDoc focus=global\n"
                  "key=Shift+F3 object=FindBar command=FindInDoc directionInverse=true\n"
                  "key=Ctrl+Alt+R object=FindBar command=ReplaceAllInDoc\n"
                  "key=Alt+F object=FindBar command=FindNextButton\n"
                  "key=Alt+C object=MatchCase command=Toggle focus=MatchCase\n",
                  "keys");
    g_keyboardShortcutManager = &keys;
    const std::vector<std::pair<const Widget*, std::string>> hints = {
        {&m_bar->MatchCase(), "Alt+C"},
        {&m_bar->Regex(), ""},
        {m_bar->GetWidgetByName("FindBar"), ""},
    };
    for (const auto& [control, hint] : hints)
        EXPECT_EQ(m_bar->HintFor(*control), hint) << control->Name();
    Bar("setMode", "mode=1");
    std::vector<std::string> shown;
    for (const Widget* control : m_bar->ShownControls())
        shown.push_back(control->Name() + ": " + m_bar->HintFor(*control));
    // FindNextButton joins its Alt+F with the keys of FindInDoc, marking the inverted Shift+F3 as
    // "backwards". The key loaded as Ctrl+Alt+R is shown as Alt+Ctrl+R.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "MatchCase: Alt+C", "WholeWordOnly: ", "RegularExpressions: ",
                         "SearchBackwards: ", "FindNextButton: Alt+F, F3, Shift+F3 backwards",
                         "ReplaceButton: ", "ReplaceAllButton: Alt+Ctrl+R"}));
    // Resting on Find Next raises its hint where the mouse is.
    const Widget& findNext = *m_bar->ShownControls()[4];
    MoveMouse(findNext.X() + 3, findNext.Y() + 3);
    Frame();
    m_bar->Render();
    // After a hover frame, Render has put the button's hint into the tooltip.
    EXPECT_EQ(GetTooltip().Text(), "Alt+F, F3, Shift+F3 backwards");
    g_keyboardShortcutManager = nullptr;
    // Cleared so the tooltip does not carry into later tests.
    GetTooltip().Clear();
}

TEST_F(FindBarTest, ARunningSearchDrawsWhatItConsiders) {
    GetSurface().Resize(400, 300);
    Bar("setMode", "mode=2");
    m_bar->SetRect(0, 0, 400, 70);
    Bar("GoButton");
    // A blank surface, with the pixel at (10, 2) taken as the background, lets any differing pixel
    // count as ink.
    GetSurface().Fill(0);
    m_bar->Render();
    // The two lines of text stand left-aligned at x + 20, and nothing of the boxes is drawn.
    int inkAtLeft = 0;
    for (int y = 5; y < 65; ++y)
        for (int x = 20; x < 60; ++x)
            inkAtLeft += Pixel(x, y) != Pixel(10, 2);
    EXPECT_GT(inkAtLeft, 20);
    const EditBox& path = m_bar->PathBox();
    int inkRight = 0;
    for (int y = 5; y < 65; ++y)
        for (int x = 300; x < 360; ++x)
            inkRight += Pixel(x, y) != Pixel(10, 2);
    EXPECT_EQ(inkRight, 0) << "the boxes are not drawn; path box at " << path.X();
}

// --- Choosing a folder -------------------------------------------------------------------------

FileDialogRequest g_lastRequest;

// Records the request and answers with a chosen folder that has a doubled slash and a trailing
// slash; the table expects the path box to get it without either.
FileDialogResult ChooseSrc(const FileDialogRequest& request) {
    g_lastRequest = request;
    return {FileDialogResult::Outcome::Chosen, {"/home/me//src/"}};
}

// Records the request and answers as if the user had cancelled.
FileDialogResult Cancel(const FileDialogRequest& request) {
    g_lastRequest = request;
    return {FileDialogResult::Outcome::Cancelled, {}};
}

struct BrowseCase {
    FileDialogs::Runner runner;
    const char* path;
    const char* error;
};

class FindBarBrowseTest : public FindBarTest, public ::testing::WithParamInterface<BrowseCase> {
protected:
    void TearDown() override {
        // The runner is reset so later tests do not reach these functions.
        FileDialogs::SetRunnerForTests(nullptr);
        FindBarTest::TearDown();
    }
};

TEST_P(FindBarBrowseTest, TheFolderDialogFillsThePathBox) {
    FileDialogs::SetRunnerForTests(GetParam().runner);
    Bar("setMode", "mode=2");
    m_bar->PathBox().SetText("/old");
    Bar("BrowseButton");
    // The bar waits for every dialog it opened to be answered, then one Advance runs before the
    // results are checked.
    m_bar->Dialogs().WaitUntilAllAnswered();
    m_bar->Advance();
    EXPECT_EQ(g_lastRequest.kind, FileDialogRequest::Kind::Folder);
    // The dialog asks for a folder and starts at the path box's current text.
    EXPECT_EQ(g_lastRequest.start, "/old");
    EXPECT_EQ(m_bar->PathBox().Text(), GetParam().path);
    EXPECT_EQ(m_status.Message(), GetParam().error);
}

// A cancelled dialog leaves "/old" in place and posts a failure message.
INSTANTIATE_TEST_SUITE_P(Table, FindBarBrowseTest,
                         ::testing::Values(BrowseCase{&ChooseSrc, "/home/me/src", ""},
                                           BrowseCase{&Cancel, "/old",
                                                      "Browse for folder failed"}));

// --- The picture -------------------------------------------------------------------------------

// The bar in replace mode above a document with a match selected: build/find-bar.bmp.
TEST_F(FindBarTest, PictureOfReplaceModeWithAMatchSelected) {
    GetSurface().Resize(640, 200);
    // The document view sits below the 48-pixel bar and fills the rest of the 200-pixel surface.
    m_view->SetRect(0, 48, 640, 152);
    SetMarkedText(Doc(), "|int total = 0;\nfor (int i = 0; i < count; ++i)\n    total += i;\n"
                         "return total;");
    Bar("setMode", "mode=1");
    m_bar->SetRect(0, 0, 640, 48);
    Enter("total");
    Bar("NextEditBox");
    Enter("sum");
    m_bar->WholeWord().SetTicked(true);
    Bar("FindInDoc");
    Bar("FindInDoc");
    ASSERT_EQ(Doc().Cursor().y, 2);
    Step();
    // The view is drawn first so the bar is painted over it.
    m_view->Render();
    m_bar->Render();
    std::string error;
    // Writes the surface as a bitmap into the build directory; on failure, error holds the reason.
    EXPECT_TRUE(
        WriteSurfaceBitmap(GetSurface(), std::string(SCRIVLET_BINARY_DIR) + "/find-bar.bmp", error))
        << error;
}

} // namespace
