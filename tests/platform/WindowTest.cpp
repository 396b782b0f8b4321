/*
 * Drives the main window through SDL's offscreen driver and checks what reaches the rest of the
 * editor: key codes, typed text, mouse, focus, close requests, dropped files, resizes, moves,
 * flips, clipboard bytes, titles and headless message boxes. The fixture creates the one shared
 * window once per suite and a fresh InputManager per test. Each test pushes hand-built SDL events
 * and calls Frame, which pumps them into that InputManager and then advances it, so results show
 * in its accessors and in the g_key arrays. A few tests run outside the fixture: answer codes,
 * placement clamping, a window of their own, and startup in a child process under a changed
 * environment that has no usable display.
 */
#include "HelperProcess.h"

#include "core/Application.h"
#include "core/Clock.h"
#include "core/MessageBox.h"
#include "platform/Clipboard.h"
#include "platform/FileOpenEventHandler.h"
#include "platform/InputManager.h"
#include "platform/MainWindow.h"
#include "platform/PlatformMessageBox.h"
#include "platform/Surface.h"
#include "platform/WindowPlacement.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// One window for the whole program, headless through SDL's offscreen driver; events are pushed
// into SDL's queue and taken out by the window's own pump, as in the editor.
class WindowTest : public ::testing::Test {
protected:
    // Runs once before the first WindowTest test. The driver variable has to be set before Create
    // so SDL picks the offscreen driver; a failing ASSERT here returns only from this function.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        ASSERT_TRUE(Window().Create(-1, -1, 800, 600, error)) << error;
    }
    // A function-local static, built on first use and kept to program exit, so every test in the
    // suite shares the same window and sees what earlier tests did to its size, title and
    // position.
    static MainWindow& Window() {
        static MainWindow window;
        return window;
    }

    // A null input manager means the pumped events reach nothing, so each test starts with nothing
    // queued from window creation or from the previous test.
    void SetUp() override {
        m_input = std::make_unique<InputManager>();
        Window().PumpEvents(nullptr); // drop whatever creating the window queued
    }

    // Stamps the current tick count, as SDL does for real events. SDL_PushEvent returns 1 when the
    // event was queued and 0 or less when it was filtered or failed; the ASSERT only leaves this
    // helper, not the test.
    static void Push(SDL_Event event) {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // The pressed state is derived from the event type so a key down and a key up stay consistent;
    // repeat stays 0, so a repeat has to be built by hand.
    static void PushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode,
                        Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        Push(event);
    }
    // SDL_strlcpy cuts the text to the event's fixed buffer and always ends it with a NUL, so each
    // test string must fit in one event.
    static void PushText(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
        Push(event);
    }
    // For a size change data1 and data2 are the new width and height; for a move they are the new
    // x and y.
    static void PushWindowEvent(SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        event.window.data1 = data1;
        event.window.data2 = data2;
        Push(event);
    }
    // Pumps the queued events and publishes them as one frame.
    void Frame() {
        // Advance comes after the pump so the presses from this frame's events become visible; a
        // later Frame with no events clears them while held keys stay held.
        Window().PumpEvents(m_input.get());
        m_input->Advance();
    }

    // Held in a unique_ptr so a test can swap in a new manager between cases and start from clean
    // key and text state.
    std::unique_ptr<InputManager> m_input;
};

// Each code is the index used in g_keyPressed, g_keyHeld and g_keyReleased. Letters follow the
// layout's symbol, so SDLK_z on the Y position gives 'Z'; a symbol outside ASCII such as 0xE9 on
// the 2 key falls back to the position, giving '2'. Punctuation follows the position (o umlaut on
// the semicolon key gives 186, as ';' does). Keypad keys depend on NumLock: keypad 1 gives 97 with
// it and 35, the End code, without; keypad period gives 110 or 127, the Delete code.
TEST_F(WindowTest, KeyCodesFollowTheLayoutForLettersAndThePositionForPunctuation) {
    struct Case {
        const char* name;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Uint16 mod;
        int code;
    };
    const std::vector<Case> cases = {
        {"a", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 'A'},
        {"z on a German layout (the Y position)", SDLK_z, SDL_SCANCODE_Y, KMOD_NONE, 'Z'},
        {"7", SDLK_7, SDL_SCANCODE_7, KMOD_NONE, '7'},
        {"e acute on the 2 key", 0xE9, SDL_SCANCODE_2, KMOD_NONE, '2'},
        {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_NONE, 186},
        {"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_NONE, 187},
        {"comma", SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_NONE, 188},
        {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE, 189},
        {"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, KMOD_NONE, 190},
        {"slash", SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_NONE, 191},
        {"quote", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_NONE, 192},
        {"o umlaut on the semicolon key", 0xF6, SDL_SCANCODE_SEMICOLON, KMOD_NONE, 186},
        {"left bracket", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_NONE, 219},
        {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_NONE, 220},
        {"right bracket", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_NONE, 221},
        {"grave", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, KMOD_NONE, 223},
        {"keypad 1 with NumLock", SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NUM, 97},
        {"keypad 1 without NumLock", SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NONE, 35},
        {"keypad 9 without NumLock", SDLK_KP_9, SDL_SCANCODE_KP_9, KMOD_NONE, 33},
        {"keypad 0 with NumLock", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, 96},
        {"keypad period with NumLock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, 110},
        {"keypad period without NumLock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 127},
        {"keypad slash", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, 111},
        {"keypad star", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, 106},
        {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE, 107},
        {"keypad minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_NONE, 109},
        {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, 13},
        {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, 127},
        {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, 45},
        {"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, 36},
        {"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, 35},
        {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, 33},
        {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 34},
        {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 37},
        {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, 38},
        {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, 39},
        {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 40},
        {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8},
        {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, 9},
        {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 13},
        {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 27},
        {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 32},
        {"left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE, 16},
        {"right Shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_NONE, 16},
        {"right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_NONE, 17},
        {"Pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_NONE, 19},
        {"CapsLock", SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, KMOD_NONE, 20},
        {"NumLock", SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NONE, 144},
        {"ScrollLock", SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, KMOD_NONE, 145},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 112},
        {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, 123},
        {"F13", SDLK_F13, SDL_SCANCODE_F13, KMOD_NONE, 124},
        {"F24", SDLK_F24, SDL_SCANCODE_F24, KMOD_NONE, 135},
    };
    for (const Case& c : cases) {
        // A new manager per case so a key from the previous case cannot add to PressedCount.
        m_input = std::make_unique<InputManager>();
        PushKey(SDL_KEYDOWN, c.sym, c.scancode, c.mod);
        Frame();
        // Exactly one press for one key down, so no key is reported twice.
        EXPECT_EQ(m_input->PressedCount(), 1) << c.name;
        EXPECT_EQ(g_keyPressed[static_cast<size_t>(c.code)], 1) << c.name;
        EXPECT_EQ(g_keyHeld[static_cast<size_t>(c.code)], 1) << c.name;
        // The key up carries the same modifiers as the key down; the release only shows in the
        // frame that pumps it.
        PushKey(SDL_KEYUP, c.sym, c.scancode, c.mod);
        Frame();
        EXPECT_EQ(g_keyReleased[static_cast<size_t>(c.code)], 1) << c.name;
        EXPECT_EQ(g_keyHeld[static_cast<size_t>(c.code)], 0) << c.name;
    }
}

TEST_F(WindowTest, AutoRepeatedKeyDownCountsAsPressedAgain) {
    PushKey(SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN);
    Frame();
    // The press is visible for exactly one frame: the empty frame below clears it while the key
    // stays held.
    EXPECT_EQ(g_keyPressed[40], 1);
    Frame();
    EXPECT_EQ(g_keyPressed[40], 0);
    EXPECT_EQ(g_keyHeld[40], 1);
    // Built by hand because PushKey leaves repeat at 0.
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.repeat = 1;
    repeat.key.keysym.sym = SDLK_DOWN;
    repeat.key.keysym.scancode = SDL_SCANCODE_DOWN;
    Push(repeat);
    Frame();
    // An auto-repeated key down counts as a new press, so a held arrow key keeps stepping.
    EXPECT_EQ(g_keyPressed[40], 1);
}

// Text events are decoded from UTF-8 into code points, including the C1 control 0x81. Ctrl or
// plain Alt held stops text, AltGr does not. Some keys type a character of their own: Delete gives
// 0x7F and Backspace, Tab and Enter give \b, \t and \r, while Escape gives nothing and Alt or Ctrl
// held removes them.
TEST_F(WindowTest, TypedCharactersFromTextAndKeys) {
    struct Case {
        const char* name;
        std::vector<std::pair<SDL_Keycode, SDL_Scancode>> held;
        std::function<void()> type;
        std::u32string typed;
    };
    const std::vector<Case> cases = {
        {"text", {}, [] { PushText("h\xC3\xA9"); }, U"h\u00E9"},
        {"euro sign and the C1 control 0x81",
         {},
         [] { PushText("\xE2\x82\xAC\xC2\x81"); },
         U"\u20AC\u0081"},
        {"Cyrillic, CJK and an emoji in one event",
         {},
         [] { PushText("\xD0\xB6\xE4\xB8\xAD\xF0\x9F\x98\x80"); },
         U"\u0436\u4E2D\U0001F600"},
        {"Ctrl", {{SDLK_LCTRL, SDL_SCANCODE_LCTRL}}, [] { PushText("s"); }, U""},
        {"Alt", {{SDLK_LALT, SDL_SCANCODE_LALT}}, [] { PushText("f"); }, U""},
        {"AltGr",
         {{SDLK_MODE, SDL_SCANCODE_RALT}},
         [] { PushText("@{[\xE2\x82\xAC"); },
         U"@{[\u20AC"},
        {"Escape", {}, [] { PushKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); }, U""},
        {"Delete", {}, [] { PushKey(SDL_KEYDOWN, SDLK_DELETE, SDL_SCANCODE_DELETE); }, U"\x7f"},
        {"Alt+Delete",
         {{SDLK_LALT, SDL_SCANCODE_LALT}},
         [] { PushKey(SDL_KEYDOWN, SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_LALT); },
         U""},
        {"Backspace Tab Enter",
         {},
         [] {
             PushKey(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
             PushKey(SDL_KEYDOWN, SDLK_TAB, SDL_SCANCODE_TAB);
             PushKey(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
         },
         U"\b\t\r"},
        {"Ctrl+Enter",
         {{SDLK_RCTRL, SDL_SCANCODE_RCTRL}},
         [] { PushKey(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RCTRL); },
         U""},
    };
    for (const Case& c : cases) {
        m_input = std::make_unique<InputManager>();
        // The held keys are queued before the typing, so in the one frame below the modifier is
        // already down when the text or key arrives.
        for (const auto& [sym, scancode] : c.held)
            PushKey(SDL_KEYDOWN, sym, scancode);
        c.type();
        Frame();
        EXPECT_EQ(m_input->TypedCharacters(), c.typed) << c.name;
    }
}

TEST_F(WindowTest, AltGrIsNeitherAltNorCtrl) {
    // AltGr comes as SDLK_MODE on the right Alt position with KMOD_MODE. Neither code 17 nor 18 is
    // held afterwards, the Q under it is still pressed and its text still arrives.
    PushKey(SDL_KEYDOWN, SDLK_MODE, SDL_SCANCODE_RALT, KMOD_MODE);
    PushKey(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, KMOD_MODE);
    PushText("@");
    Frame();
    EXPECT_EQ(g_keyHeld[17], 0);
    EXPECT_EQ(g_keyHeld[18], 0);
    EXPECT_EQ(g_keyPressed['Q'], 1);
    EXPECT_EQ(m_input->TypedCharacters(), U"@");
    // A right Alt that is plain Alt (layouts without AltGr) is Alt.
    m_input = std::make_unique<InputManager>();
    // SDLK_RALT with KMOD_RALT is held as 18, and text typed with it is dropped like any Alt
    // combination.
    PushKey(SDL_KEYDOWN, SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT);
    PushText("x");
    Frame();
    EXPECT_EQ(g_keyHeld[18], 1);
    EXPECT_EQ(m_input->TypedCharacters(), U"");
}

// Motion, a right-button press and the wheel land in one frame; all three are read after it.
TEST_F(WindowTest, MouseButtonsWheelAndMotion) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 30;
    motion.motion.y = 40;
    Push(motion);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_RIGHT;
    press.button.state = SDL_PRESSED;
    Push(press);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    Push(wheel);
    Frame();
    EXPECT_EQ(m_input->MouseX(), 30);
    EXPECT_EQ(m_input->MouseY(), 40);
    EXPECT_TRUE(m_input->Button(MouseButton::Right).wentDown);
    EXPECT_FALSE(m_input->Button(MouseButton::Left).wentDown);
    EXPECT_EQ(m_input->WheelTotal(), -2);
    // Leaving the window sets MouseX to -1, yet a button release queued after the leave in the
    // same frame is still reported as cameUp.
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    press.type = SDL_MOUSEBUTTONUP;
    press.button.state = SDL_RELEASED;
    Push(press);
    Frame();
    EXPECT_EQ(m_input->MouseX(), -1);
    EXPECT_TRUE(m_input->Button(MouseButton::Right).cameUp);
}

TEST_F(WindowTest, FocusChangesReachTheInputManager) {
    // The key goes down with no key up before focus leaves; after focus returns it is not held, so
    // a key released while the window was inactive cannot stay stuck down.
    PushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_FALSE(m_input->IsActive());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_TRUE(m_input->IsActive());
    EXPECT_EQ(g_keyHeld['A'], 0);
}

TEST_F(WindowTest, CloseButtonIsACloseRequestAndTheWindowStays) {
    // The close button only raises a request; the window stays open so the editor can ask about
    // unsaved changes. SDL_QUIT raises the same request.
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    Frame();
    EXPECT_TRUE(m_input->TakeCloseRequest());
    EXPECT_TRUE(Window().IsOpen());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Frame();
    EXPECT_TRUE(m_input->TakeCloseRequest());
}

struct RecordingHandler : FileOpenEventHandler {
    // Keeps every name in arrival order, for comparison with what was dropped.
    void OnFileOpen(const std::string& fileName) override { files.push_back(fileName); }
    std::vector<std::string> files;
};

TEST_F(WindowTest, DroppedFilesOpenInOrderWithTheirBytesUnchanged) {
    RecordingHandler handler;
    Window().SetFileOpenHandler(&handler);
    const std::vector<std::string> names = {"/tmp/one.txt", "/tmp/two words.c",
                                            "/tmp/caf\xC3\xA9.h"};
    for (const std::string& name : names) {
        SDL_Event drop{};
        drop.type = SDL_DROPFILE;
        // SDL_strdup because a drop event's file string lives on SDL's heap and the side that
        // receives the event frees it with SDL_free.
        drop.drop.file = SDL_strdup(name.c_str());
        Push(drop);
    }
    Frame();
    // Cleared before the handler on the stack goes out of scope, so the shared window keeps no
    // pointer to it.
    Window().SetFileOpenHandler(nullptr);
    EXPECT_EQ(handler.files, names);
}

TEST_F(WindowTest, ResizeFollowsTheClientAreaAndRunsAFrame) {
    int frames = 0;
    // The callback captures frames by reference, so it is removed at the end before frames goes
    // out of scope.
    Window().SetResizeCallback([&] { ++frames; });
    // Starting from 5, a reset to 0 shows that the event asked for a redraw.
    g_renderCounter = 5;
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480);
    Frame();
    EXPECT_EQ(g_renderCounter, 0) << "a resize asks for a redraw";
    g_renderCounter = 5;
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    Frame();
    EXPECT_EQ(g_renderCounter, 0) << "so does an exposed window";
    EXPECT_EQ(Window().ClientWidth(), 640);
    EXPECT_EQ(Window().ClientHeight(), 480);
    EXPECT_EQ(GetSurface().Width(), 640);
    EXPECT_EQ(GetSurface().Height(), 480);
    // One call: the size change ran the resize callback and the exposed event did not.
    EXPECT_EQ(frames, 1);
    Window().SetResizeCallback({});
}

TEST_F(WindowTest, MovesUpdateThePublishedPosition) {
    // References, so they follow later updates to the published position.
    const int& left = Window().Left();
    const int& top = Window().Top();
    // The offscreen driver moves without announcing it; a window system sends the event.
    SDL_SetWindowPosition(static_cast<SDL_Window*>(Window().NativeHandle()), 50, 60);
    // -1 is still the position passed to Create in SetUpTestSuite; setting the position alone
    // changes nothing published.
    EXPECT_EQ(left, -1);
    PushWindowEvent(SDL_WINDOWEVENT_MOVED, 50, 60);
    Frame();
    // Without a window manager there is no frame, so the outer corner is the client corner.
    EXPECT_EQ(left, 50);
    EXPECT_EQ(top, 60);
}

TEST_F(WindowTest, FlipCopiesTheSurfaceToTheWindow) {
    // The shared surface has the current client size, so the window surface read below matches it.
    GetSurface().Fill(0x123456);
    Window().Flip(GetSurface());
    SDL_Surface* shown = SDL_GetWindowSurface(static_cast<SDL_Window*>(Window().NativeHandle()));
    ASSERT_NE(shown, nullptr);
    Uint8 r = 0, g = 0, b = 0;
    // Reads the pixel at column 7, row 5 and decodes it through the window surface's own format,
    // so the check holds for any pixel layout.
    const auto* pixel = static_cast<const Uint8*>(shown->pixels) + 5 * shown->pitch +
                        7 * shown->format->BytesPerPixel;
    Uint32 value = 0;
    SDL_memcpy(&value, pixel, shown->format->BytesPerPixel);
    SDL_GetRGB(value, shown->format, &r, &g, &b);
    EXPECT_EQ(r, 0x12);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x56);
}

TEST_F(WindowTest, ClipboardRoundTripKeepsEveryByte) {
    std::string bytes;
    // Bytes 1 to 255; 0 is left out because it ends a C string.
    for (int c = 1; c < 256; ++c)
        bytes += static_cast<char>(c);
    ASSERT_TRUE(PutClipboardText(bytes));
    EXPECT_EQ(GetClipboardText(), bytes);
    // Set through SDL directly as UTF-8. GetClipboardText returns one byte per character: é comes
    // back as 0xE9, and the snowman, which has no single byte, as '?'.
    ASSERT_EQ(SDL_SetClipboardText("snow \xE2\x98\x83 caf\xC3\xA9"), 0);
    EXPECT_EQ(GetClipboardText(), "snow ? caf\xE9");
}

// A title naming a file holds the name's bytes: UTF-8 is shown as it is, other text through the
// 8-bit table.
TEST_F(WindowTest, TitleIsShownAsUtf8) {
    struct Case {
        std::string title;
        std::string shown;
    };
    const Case cases[] = {
        {"caf\xE9 - Scrivlet", "caf\xC3\xA9 - Scrivlet"},
        {"Scrivlet - [/tmp/caf\xC3\xA9/\xE4\xB8\xAD\xF0\x9F\x98\x80.txt]",
         "Scrivlet - [/tmp/caf\xC3\xA9/\xE4\xB8\xAD\xF0\x9F\x98\x80.txt]"},
    };
    // Each case sets the title on the shared window, replacing the previous one.
    for (const Case& c : cases) {
        Window().SetTitle(c.title);
        EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(Window().NativeHandle())),
                     c.shown.c_str());
    }
}

TEST_F(WindowTest, HeadlessMessageBoxesAnswerTheSafeChoiceWithoutBlocking) {
    // True under the offscreen driver the suite set up.
    EXPECT_TRUE(IsHeadless());
    InstallPlatformMessageBox();
    struct Case {
        int kind;
        int answer;
    };
    // Kinds 0 to 3 answer 2, 1, 3 and 1, the No, Cancel, Ok and Cancel codes from the test below;
    // kinds -1 and 7 are out of range, answer -1 and write nothing to stderr.
    for (const Case c :
         {Case{0, 2}, Case{1, 1}, Case{2, 3}, Case{3, 1}, Case{-1, -1}, Case{7, -1}}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(ShowMessageBoxWithCode("Scrivlet", "Save changes?", c.kind), c.answer) << c.kind;
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written, c.answer == -1 ? "" : "[Scrivlet] Save changes?\n") << c.kind;
    }
    // Clears the installed function so later tests do not get the headless boxes.
    SetMessageBoxFunction({});
}

TEST(MessageBoxCodes, AnswersKeepTheirNumbers) {
    EXPECT_EQ(MessageBoxAnswerCode(MessageBoxAnswer::Cancel), 1);
    EXPECT_EQ(MessageBoxAnswerCode(MessageBoxAnswer::No), 2);
    EXPECT_EQ(MessageBoxAnswerCode(MessageBoxAnswer::Ok), 3);
    EXPECT_EQ(MessageBoxAnswerCode(MessageBoxAnswer::Yes), 5);
    // A test hook answers in place of the user: an OK box answered with its only button is 3.
    const MessageBoxFunction previous = SetMessageBoxFunction(
        [](std::string_view, std::string_view, MessageBoxKind) { return MessageBoxAnswer::Ok; });
    EXPECT_EQ(ShowMessageBoxWithCode("About", "Scrivlet", 2), 3);
    SetMessageBoxFunction(previous);
}

TEST(WindowPlacement, RestoredPlacementsAreClamped) {
    struct Case {
        int left, top, width, height;
        WindowPlacement expected;
    };
    // The screen is 1920 by 1080. Sizes are held between 320 by 240 and 3000 by 2300. A left of
    // -5000 with width 800 becomes -700, leaving 100 columns on screen; a left of 5000 becomes
    // 1820, which is 1920 - 100; a top of 5000 becomes 840, which is 1080 - 240. A left of -1
    // stays -1 while a top of -1 becomes 0.
    const std::vector<Case> cases = {
        {-1, -1, 800, 600, {-1, 0, 800, 600}},         {10, 20, 100, 100, {10, 20, 320, 240}},
        {10, 20, 5000, 5000, {10, 20, 3000, 2300}},    {-5000, 0, 800, 600, {-700, 0, 800, 600}},
        {5000, 5000, 800, 600, {1820, 840, 800, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampWindowPlacement(c.left, c.top, c.width, c.height, 1920, 1080), c.expected)
            << c.left << "," << c.top << " " << c.width << "x" << c.height;
}

// Sets environment variables for the life of the object (nullptr unsets one) and restores them.
class EnvironmentScope {
public:
    explicit EnvironmentScope(const std::vector<std::pair<std::string, const char*>>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            // The prior value is saved before the change; nullopt records that the variable was
            // unset, so the destructor unsets it again.
            m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value)
                setenv(name.c_str(), value, 1);
            else
                unsetenv(name.c_str());
        }
    }
    ~EnvironmentScope() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    // Copies are deleted so each saved value is restored only once.
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    // Each variable's name with its value before this object changed it.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// An X display number that no server on this machine has taken.
std::string UnservedDisplay() {
    // Counts up from 96 with no upper bound, skipping any number that has an X socket or lock
    // file.
    for (int number = 96;; ++number) {
        const std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) &&
            !std::filesystem::exists("/tmp/.X" + n + "-lock"))
            return ":" + n;
    }
}

// Without a reachable desktop the window is refused in one line, and SDL's stand-in drivers
// (which show nothing) are used only when SDL_VIDEODRIVER names them.
TEST(MainWindowWithoutDisplay, CreationFailsWithOneLineUnlessAStandInIsNamed) {
    // A display number with no server, so connecting to it fails instead of reaching a real
    // desktop.
    const std::string deadDisplay = UnservedDisplay();
    // Where a Wayland client looks for the compositor's socket; there is none in it.
    const std::string runtime = std::filesystem::temp_directory_path();
    struct Case {
        const char* name;
        const char* display;
        const char* waylandDisplay;
        const char* driver;
        const char* runtimeDir;
        int exitCode;
        std::string reason; // the start of the one line written on failure
    };
    // The cases hold raw pointers into runtime and deadDisplay, which live until the test ends.
    const char* const tmp = runtime.c_str();
    const std::vector<Case> cases = {
        {"no display at all", nullptr, nullptr, nullptr, tmp, 1,
         "Couldn't open the window: no display"},
        {"X display without a server", deadDisplay.c_str(), nullptr, nullptr, tmp, 1,
         "Couldn't open the window (DISPLAY='" + deadDisplay + "', WAYLAND_DISPLAY unset): "},
        {"no server and no runtime folder", deadDisplay.c_str(), nullptr, nullptr, nullptr, 1,
         "Couldn't open the window (DISPLAY='" + deadDisplay + "', WAYLAND_DISPLAY unset): "},
        {"Wayland display without a compositor", nullptr, "scrivlet-none", nullptr, tmp, 1,
         "Couldn't open the window (DISPLAY unset, WAYLAND_DISPLAY='scrivlet-none'): "},
        {"X driver named, no server", deadDisplay.c_str(), nullptr, "x11", tmp, 1,
         "Couldn't open the window: "},
        {"offscreen named", deadDisplay.c_str(), nullptr, "offscreen", tmp, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An optional so the helper can be started inside the block below and still be used after
        // it.
        std::optional<HelperProcess> helper;
        {
            const EnvironmentScope environment({{"DISPLAY", c.display},
                                                {"WAYLAND_DISPLAY", c.waylandDisplay},
                                                {"SDL_VIDEODRIVER", c.driver},
                                                {"XDG_RUNTIME_DIR", c.runtimeDir}});
            // Starts the helper with the argument window while the variables are set, so the child
            // inherits them; closing the block then gives this process its own environment back.
            helper.emplace(std::vector<std::string>{"window"});
        }
        const int code = helper->ExitCode();
        helper->WaitForOutput("\n", 2000);
        EXPECT_EQ(code, c.exitCode);
        const std::string& output = helper->Output();
        // The offscreen driver opens the window, and the helper exits 0 without writing anything.
        if (c.exitCode == 0) {
            EXPECT_EQ(output, "");
            continue;
        }
        // Reason is a prefix that has to start the output, and exactly one newline means the error
        // is a single line.
        EXPECT_EQ(output.find(c.reason), 0u) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
}

TEST(MainWindowClamping, TinyAndHugeClientSizesAreClamped) {
    // Set again because this test is outside the fixture and can run on its own.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // A window of its own next to the shared one; the shared surface follows the most recently
    // created window, as the width check shows.
    MainWindow window;
    std::string error;
    ASSERT_TRUE(window.Create(-5000, -1, 100, 5000, error)) << error;
    // Asked for 100 by 5000, the client area is clamped to the 320 minimum width and the 2300
    // maximum height.
    EXPECT_EQ(window.ClientWidth(), 320);
    EXPECT_EQ(window.ClientHeight(), 2300);
    EXPECT_EQ(GetSurface().Width(), 320);
}

} // namespace
