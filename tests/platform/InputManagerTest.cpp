/*
 * Tests InputManager against a clock the fixture controls: FrameAt sets m_now and then calls
 * Advance, and events fed in through the On… calls show up only after that Advance. Key state is
 * read from the global g_keyPressed, g_keyHeld and g_keyReleased arrays, and typed text from
 * TypedCharacters, which lasts only one frame. Table-driven tests build a fresh InputManager for
 * each case so that held modifiers do not carry over. KeyNames is also tested here for the round
 * trip between key codes and names.
 */
#include "platform/InputManager.h"
#include "core/Clock.h"
#include "core/ErrorReport.h"
#include "core/MessageBox.h"
#include "platform/KeyNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTimeCounterForTests([this] { return m_now; });
        GetTimeSeconds(); // starts the clock at m_now
    }
    void TearDown() override { SetTimeCounterForTests({}); }

    // Advances the frame at a given time (seconds since the test began).
    void FrameAt(double seconds) {
        m_now = seconds;
        m_input.Advance();
    }

    double m_now = 0.0;
    InputManager m_input;
};

// The platform's Delete code is reported under kKeyDelete and typed as character 127, and the
// platform code itself is never marked as pressed. On the next frame, the release shows and the
// typed text is empty again.
TEST_F(InputManagerTest, DeleteIsKey127ForOneFrameAndTypesCharacter127) {
    m_input.OnKeyDown(kKeyDeletePlatform, false);
    FrameAt(0.01);
    EXPECT_EQ(g_keyPressed[kKeyDelete], 1);
    EXPECT_EQ(g_keyHeld[kKeyDelete], 1);
    EXPECT_EQ(g_keyPressed[kKeyDeletePlatform], 0);
    EXPECT_EQ(m_input.TypedCharacters(), U"\x7f");
    m_input.OnKeyUp(kKeyDeletePlatform, false);
    FrameAt(0.02);
    EXPECT_EQ(g_keyPressed[kKeyDelete], 0);
    EXPECT_EQ(g_keyReleased[kKeyDelete], 1);
    EXPECT_EQ(g_keyHeld[kKeyDelete], 0);
    EXPECT_EQ(m_input.TypedCharacters(), U"");
}

// With Alt held, indicated by the true flag, Delete stays under its platform code and types
// nothing. It is released with the flag false after Alt is up, yet neither code is left held.
TEST_F(InputManagerTest, DeleteWithAltKeepsCode46AndNeverSticks) {
    m_input.OnKeyDown(kKeyAlt, true);
    m_input.OnKeyDown(kKeyDeletePlatform, true);
    FrameAt(0.01);
    EXPECT_EQ(g_keyPressed[kKeyDeletePlatform], 1);
    EXPECT_EQ(g_keyPressed[kKeyDelete], 0);
    EXPECT_EQ(m_input.TypedCharacters(), U"");
    // Alt is let go first, so Delete comes up as an ordinary key.
    m_input.OnKeyUp(kKeyAlt, true);
    m_input.OnKeyUp(kKeyDeletePlatform, false);
    FrameAt(0.02);
    EXPECT_EQ(g_keyHeld[kKeyDeletePlatform], 0);
    EXPECT_EQ(g_keyHeld[kKeyDelete], 0);
}

TEST_F(InputManagerTest, TypedCharacterRules) {
    // Each case presses heldKeys first and then sends one character; typed says whether that
    // character alone must come out. Ctrl or Alt stop typing, Escape is never typed, Backspace is,
    // and a code point beyond the BMP arrives as one char32_t.
    struct Case {
        const char* name;
        std::vector<int> heldKeys;
        int character;
        bool typed;
    };
    const std::vector<Case> cases = {
        {"plain letter", {}, 'a', true},
        {"shifted letter", {kKeyShift}, 'A', true},
        {"with Ctrl", {kKeyCtrl}, 'a', false},
        {"with Alt", {kKeyAlt}, 'a', false},
        {"Escape", {}, kKeyEscape, false},
        {"Latin-1 letter", {}, 0xE9, true},
        {"Backspace", {}, kKeyBackspace, true},
        {"Cyrillic letter", {}, 0x436, true},
        {"ideograph", {}, 0x4E2D, true},
        {"emoji beyond the BMP", {}, 0x1F600, true},
        {"emoji with Ctrl", {kKeyCtrl}, 0x1F600, false},
    };
    for (const Case& c : cases) {
        InputManager input;
        for (int key : c.heldKeys)
            input.OnKeyDown(key, key == kKeyAlt);
        input.OnCharacter(c.character);
        input.Advance();
        EXPECT_EQ(input.TypedCharacters(),
                  c.typed ? std::u32string(1, static_cast<char32_t>(c.character)) : U"")
            << c.name;
    }
}

TEST_F(InputManagerTest, CtrlLetterIsStillAKeyPress) {
    m_input.OnKeyDown(kKeyCtrl, false);
    m_input.OnKeyDown('S', false);
    // 19 is the control character for Ctrl+S, with S the 19th letter. It is dropped from the typed
    // text, while both Ctrl and S count toward PressedCount.
    m_input.OnCharacter(19);
    FrameAt(0.01);
    EXPECT_EQ(g_keyPressed['S'], 1);
    EXPECT_EQ(g_keyHeld[kKeyCtrl], 1);
    EXPECT_EQ(m_input.PressedCount(), 2);
    EXPECT_EQ(m_input.TypedCharacters(), U"");
}

TEST_F(InputManagerTest, CtrlPressedWhileAltIsHeldCounts) {
    // Alt first, then Ctrl: a Ctrl+Alt shortcut must see both keys held.
    m_input.OnKeyDown(kKeyAlt, true);
    // Ctrl arrives with the Alt flag set, and it must still be marked held and later released.
    m_input.OnKeyDown(kKeyCtrl, true);
    m_input.OnKeyDown('K', true);
    FrameAt(0.01);
    EXPECT_EQ(g_keyHeld[kKeyCtrl], 1);
    EXPECT_EQ(g_keyHeld[kKeyAlt], 1);
    EXPECT_EQ(g_keyPressed['K'], 1);
    m_input.OnKeyUp(kKeyCtrl, true);
    FrameAt(0.02);
    EXPECT_EQ(g_keyHeld[kKeyCtrl], 0);
    EXPECT_EQ(g_keyReleased[kKeyCtrl], 1);
}

TEST_F(InputManagerTest, EscapeIsPressedButNeverTyped) {
    m_input.OnKeyDown(kKeyEscape, false);
    m_input.OnCharacter(kKeyEscape);
    FrameAt(0.01);
    EXPECT_EQ(g_keyPressed[kKeyEscape], 1);
    EXPECT_EQ(m_input.TypedCharacters(), U"");
}

TEST_F(InputManagerTest, AtMost128CharactersWaitPerFrame) {
    // 200 characters are queued before one frame. Only the first 128 are kept, so the kept text
    // starts with the oldest, "abc".
    for (int i = 0; i < 200; ++i)
        m_input.OnCharacter('a' + i % 26);
    FrameAt(0.01);
    EXPECT_EQ(m_input.TypedCharacters().size(), 128u);
    EXPECT_EQ(m_input.TypedCharacters().substr(0, 3), U"abc");
}

TEST_F(InputManagerTest, OutOfRangeCodesAreReportedAndNotRecorded) {
    std::vector<std::string> boxes;
    const MessageBoxFunction previous =
        SetMessageBoxFunction([&](std::string_view, std::string_view text, MessageBoxKind) {
            boxes.emplace_back(text);
            return MessageBoxAnswer::No;
        });
    m_input.OnKeyDown(300, false);
    // The flag is set back to false before each later bad code, so the test can expect a box for
    // each of the three.
    g_ignoreSeriousErrors = false;
    // 0x110000 is one past the last Unicode code point, and 0xD800 is the first surrogate. Neither
    // may be recorded.
    m_input.OnCharacter(0x110000);
    g_ignoreSeriousErrors = false;
    m_input.OnCharacter(0xD800);
    g_ignoreSeriousErrors = false;
    FrameAt(0.01);
    EXPECT_EQ(m_input.PressedCount(), 0);
    EXPECT_EQ(m_input.TypedCharacters(), U"");
    ASSERT_EQ(boxes.size(), 3u);
    // Only the first line of each box, up to its first newline, is compared.
    EXPECT_EQ(boxes[0].substr(0, boxes[0].find('\n')),
              "Keypress value out of range (WM_KEYDOWN: wParam = 300)");
    EXPECT_EQ(boxes[1].substr(0, boxes[1].find('\n')),
              "Keypress value out of range (WM_CHAR: wParam = 1114112)");
    EXPECT_EQ(boxes[2].substr(0, boxes[2].find('\n')),
              "Keypress value out of range (WM_CHAR: wParam = 55296)");
    SetMessageBoxFunction(previous);
}

TEST_F(InputManagerTest, RemoveTypedCharacterMovesTheLastIntoItsPlace) {
    // Typed: a, 中, c, a, 中. Removing 'a' takes index 0 and moves the last 中 into it, giving 中中ca.
    // The next 'a' is itself the last character, so it just goes, giving 中中c.
    for (char32_t c : std::u32string(U"a\u4E2Dca\u4E2D"))
        m_input.OnCharacter(c);
    FrameAt(0.01);
    EXPECT_TRUE(m_input.RemoveTypedCharacter(U'a'));
    EXPECT_EQ(m_input.TypedCharacters(), U"\u4E2D\u4E2Dca");
    EXPECT_TRUE(m_input.RemoveTypedCharacter(U'a'));
    EXPECT_EQ(m_input.TypedCharacters(), U"\u4E2D\u4E2Dc");
    EXPECT_FALSE(m_input.RemoveTypedCharacter(U'z'));
}

// X and Shift are held when focus is lost, which makes the manager inactive and sets the mouse to
// -1. OnFocusGained(true) reports a Ctrl held down, so after the frame only Ctrl is held, and X is
// not reported as a fresh press.
TEST_F(InputManagerTest, FocusGainClearsKeysButKeepsAPhysicallyHeldCtrl) {
    m_input.OnKeyDown('X', false);
    m_input.OnKeyDown(kKeyShift, false);
    m_input.OnFocusLost();
    EXPECT_FALSE(m_input.IsActive());
    EXPECT_EQ(m_input.MouseX(), -1);
    m_input.OnFocusGained(true);
    FrameAt(0.01);
    EXPECT_TRUE(m_input.IsActive());
    EXPECT_EQ(g_keyHeld['X'], 0);
    EXPECT_EQ(g_keyHeld[kKeyShift], 0);
    EXPECT_EQ(g_keyHeld[kKeyCtrl], 1);
    EXPECT_EQ(g_keyPressed['X'], 0);
}

TEST_F(InputManagerTest, ClicksCloserThanAQuarterSecondAreADoubleClick) {
    struct Case {
        double gap;
        bool doubleClick;
    };
    // The gap runs from the first press at 10.0 to the frame of the second press. At 0.2 s, under
    // a quarter second, that frame reports a double click instead of wentDown; at 0.3 s it is an
    // ordinary press.
    for (const Case c : {Case{0.2, true}, Case{0.3, false}}) {
        InputManager input;
        m_now = 10.0;
        input.OnButton(MouseButton::Left, true);
        input.Advance();
        EXPECT_TRUE(input.Button(MouseButton::Left).wentDown);
        EXPECT_FALSE(input.LeftDoubleClick());
        input.OnButton(MouseButton::Left, false);
        m_now = 10.05;
        input.Advance();
        EXPECT_TRUE(input.Button(MouseButton::Left).cameUp);
        input.OnButton(MouseButton::Left, true);
        m_now = 10.0 + c.gap;
        input.Advance();
        EXPECT_EQ(input.LeftDoubleClick(), c.doubleClick) << c.gap;
        EXPECT_EQ(input.Button(MouseButton::Left).wentDown, !c.doubleClick) << c.gap;
        m_now += 0.01;
        input.Advance();
        EXPECT_FALSE(input.LeftDoubleClick()) << "lasts one frame";
    }
}

TEST_F(InputManagerTest, HeldButtonRepeatsFrom280MsEvery70Ms) {
    m_input.OnButton(MouseButton::Left, true);
    std::vector<int> pulseFrames;
    // 60 frames a second for one second, the press in the first frame.
    for (int frame = 0; frame <= 60; ++frame) {
        // Frame 0 at time 0 takes the press.
        FrameAt(frame / 60.0);
        if (m_input.LeftRepeat())
            pulseFrames.push_back(frame);
    }
    // Ticks 4 .. 14 of 70 ms each: 11 pulses, the first at 0.28 s.
    EXPECT_EQ(pulseFrames.size(), 11u);
    ASSERT_FALSE(pulseFrames.empty());
    EXPECT_EQ(pulseFrames.front(), 17); // 17/60 = 0.283 s is the first frame past 0.28 s
    m_input.OnButton(MouseButton::Left, false);
    // Once the button is released, no further pulse comes.
    FrameAt(1.1);
    EXPECT_FALSE(m_input.LeftRepeat());
}

TEST_F(InputManagerTest, WheelCountsWholeNotchesPerMessage) {
    // A notch is 120, and each message is rounded on its own. The 60 makes nothing, and -240 makes
    // -2; if the 60 were carried, -180 would give only -1.
    m_input.OnWheel(60);
    FrameAt(0.01);
    EXPECT_EQ(m_input.WheelTotal(), 0);
    m_input.OnWheel(-240);
    FrameAt(0.02);
    EXPECT_EQ(m_input.WheelTotal(), -2);
    EXPECT_EQ(m_input.WheelDelta(), -2);
    // WheelDelta covers one frame only, so a frame with no wheel message gives 0.
    FrameAt(0.03);
    EXPECT_EQ(m_input.WheelDelta(), 0);
}

TEST_F(InputManagerTest, MouseDeltasAndMoveCallback) {
    std::vector<std::pair<int, int>> moves;
    m_input.SetMouseMoveCallback([&](int x, int y) { moves.emplace_back(x, y); });
    m_input.OnMouseMove(10, 20);
    FrameAt(0.01);
    // Deltas are taken against the previous frame's position: 13 - 10 = 3 and 18 - 20 = -2. The
    // callback sees each move as it comes.
    m_input.OnMouseMove(13, 18);
    FrameAt(0.02);
    EXPECT_EQ(m_input.MouseDeltaX(), 3);
    EXPECT_EQ(m_input.MouseDeltaY(), -2);
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{10, 20}, {13, 18}}));
    // Leaving the window sets MouseX to -1 at once, without an Advance.
    m_input.OnMouseLeftWindow();
    EXPECT_EQ(m_input.MouseX(), -1);
}

TEST_F(InputManagerTest, CloseRequestIsTakenOnce) {
    m_input.OnCloseRequest();
    // Taking the request clears it, so a second take finds nothing.
    EXPECT_TRUE(m_input.TakeCloseRequest());
    EXPECT_FALSE(m_input.TakeCloseRequest());
}

// Each code and name must map both ways. The lower-case lookups show names are matched regardless
// of case, "unnamedN" gives N back for any number, and an unknown or empty name gives -1. Code 46
// is unnamed, while 127 is "Del".
TEST(KeyNames, NamesAndCodes) {
    struct Case {
        int code;
        const char* name;
    };
    const std::vector<Case> cases = {
        {8, "Backspace"},
        {13, "Enter"},
        {27, "Esc"},
        {33, "PgUp"},
        {48, "0"},
        {65, "A"},
        {90, "Z"},
        {96, "Keypad0"},
        {105, "Keypad9"},
        {106, "*"},
        {107, "Keypad +"},
        {110, "Keypad Del"},
        {111, "Keypad Slash"},
        {112, "F1"},
        {123, "F12"},
        {124, "unnamed124"},
        {127, "Del"},
        {46, "unnamed46"},
        {186, ":"},
        {192, "\""},
        {220, "\\"},
        {223, "~"},
        {0, "unnamed0"},
        {255, "unnamed255"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetKeyName(c.code), c.name) << c.code;
        EXPECT_EQ(GetKeyCode(c.name), c.code) << c.name;
    }
    EXPECT_EQ(GetKeyCode("a"), 65);
    EXPECT_EQ(GetKeyCode("f5"), 116);
    EXPECT_EQ(GetKeyCode("keypad slash"), 111);
    EXPECT_EQ(GetKeyCode("unnamed200"), 200);
    EXPECT_EQ(GetKeyCode("unnamed46"), 46);
    EXPECT_EQ(GetKeyCode("NoSuchKey"), -1);
    EXPECT_EQ(GetKeyCode(""), -1);
}

} // namespace
