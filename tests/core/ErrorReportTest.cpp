/*
 * Checks how serious errors and warnings reach the user through a replaceable message-box
 * function. The fixture installs a recorder that keeps every box and returns one chosen answer, so
 * each test can read back title, text and kind. SetUp and TearDown reset the silencing flag, and
 * TearDown removes the recorder, so no test inherits another's state. The tests cover silencing
 * after "No", exiting or calling the quit handler after "Yes", cutting long messages, and warnings
 * that never silence.
 */
#include "core/ErrorReport.h"
#include "core/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Box {
    std::string title;
    std::string text;
    MessageBoxKind kind;
};

// Records every box and answers it with a fixed answer.
class ErrorReportTest : public ::testing::Test {
protected:
    void Answer(MessageBoxAnswer answer) {
        SetMessageBoxFunction(
            [this, answer](std::string_view title, std::string_view text, MessageBoxKind kind) {
                // The views are copied into owned strings, so a recorded box does not depend on
                // the caller's buffers after the call returns.
                boxes.push_back({std::string(title), std::string(text), kind});
                return answer;
            });
    }
    // A test that answered "No" leaves the flag set; clearing it here keeps the next test's boxes
    // from being swallowed.
    void SetUp() override { g_ignoreSeriousErrors = false; }
    void TearDown() override {
        SetMessageBoxFunction({});
        g_ignoreSeriousErrors = false;
    }
    std::vector<Box> boxes;
};

TEST_F(ErrorReportTest, SeriousErrorAnsweredNoSilencesEveryLaterOne) {
    Answer(MessageBoxAnswer::No);
    // A true condition shows nothing, so the one recorded box comes from the formatted call below.
    SeriousErrorCheck(true, "not shown: the condition holds");
    SeriousErrorCheck(false, "Bad %s at %d", "m_cached", 3);
    SeriousErrorCheck(false, "second");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Serious Error");
    EXPECT_EQ(boxes[0].text, "Bad m_cached at 3\nDo you want to quit?");
    EXPECT_EQ(boxes[0].kind, MessageBoxKind::YesNo);
    // The "No" answer set the global flag, which is why "second" added no box.
    EXPECT_TRUE(g_ignoreSeriousErrors);
}

// ExitedWithCode(255) matches an exit status of -1, which is reduced to its low 8 bits.
TEST_F(ErrorReportTest, SeriousErrorAnsweredYesEndsTheProcessWithMinusOne) {
    EXPECT_EXIT(
        {
            Answer(MessageBoxAnswer::Yes);
            SeriousErrorCheck(false, "Hashtable grew too large");
        },
        ::testing::ExitedWithCode(255), "");
}

// Once the window's contents exist, quitting goes through the close request instead; the caller
// carries on until the editor closes, and a later error still asks.
TEST_F(ErrorReportTest, SeriousErrorAnsweredYesCallsTheQuitHandlerOnceInstalled) {
    int closeRequests = 0;
    SetSeriousErrorQuitHandler([&closeRequests] { ++closeRequests; });
    Answer(MessageBoxAnswer::Yes);
    SeriousErrorCheck(false, "first");
    SeriousErrorCheck(false, "second");
    // The handler is removed before the checks so no later test calls a closure over this local
    // counter.
    SetSeriousErrorQuitHandler({});
    EXPECT_EQ(closeRequests, 2);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(g_ignoreSeriousErrors);
}

TEST_F(ErrorReportTest, LongMessagesAreCutButStillShown) {
    Answer(MessageBoxAnswer::No);
    const std::string longPath(3000, 'p');
    SeriousErrorCheck(false, "%s", longPath.c_str());
    ASSERT_EQ(boxes.size(), 1u);
    // Only the first 1023 characters are kept before the question is added, and the box is still
    // shown.
    EXPECT_EQ(boxes[0].text, std::string(1023, 'p') + "\nDo you want to quit?");

    WarningCheck(false, "%s", longPath.c_str());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Warning");
    // Warnings are cut shorter, to 511 characters, get the title "Warning" and an Ok box, and have
    // no question added.
    EXPECT_EQ(boxes[1].text, std::string(511, 'p'));
    EXPECT_EQ(boxes[1].kind, MessageBoxKind::Ok);
}

TEST_F(ErrorReportTest, WarningsAreShownEveryTime) {
    Answer(MessageBoxAnswer::Ok);
    WarningCheck(true, "not shown");
    WarningCheck(false, "Couldn't create %s", "bookmarks.txt");
    WarningCheck(false, "again");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Couldn't create bookmarks.txt");
}

} // namespace
