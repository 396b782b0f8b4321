/*
 * Maps SDL events onto the input manager's calls. A key code is resolved in a fixed order, and the
 * first lookup that does not return -1 wins. The order is keypad keys by NumLock state, then named
 * keys, then letters, digits and function keys by symbol, and last letters, digits and punctuation
 * by scan code. Key presses also type Backspace, Tab and Enter as characters, while text events
 * carry every other character. Mouse buttons switch mouse capture on and off, and wheel steps are
 * scaled before being passed on.
 */
#include "platform/SdlInput.h"

#include "core/Charset.h"
#include "platform/InputManager.h"

#include <string_view>

namespace {

// Checked before the named keys, so keypad 7 gives 103 with NumLock on and 36 without. Keypad
// Enter and the keypad operators are not in this table and fall through to NamedKeyCode.
int KeypadCode(SDL_Keycode key, bool numLock) {
    struct KeypadKey {
        SDL_Keycode key;
        int withNumLock;
        int without;
    };
    static constexpr KeypadKey kKeys[] = {
        {SDLK_KP_0, 96, 45},  {SDLK_KP_1, 97, 35},  {SDLK_KP_2, 98, 40},       {SDLK_KP_3, 99, 34},
        {SDLK_KP_4, 100, 37}, {SDLK_KP_5, 101, 12}, {SDLK_KP_6, 102, 39},      {SDLK_KP_7, 103, 36},
        {SDLK_KP_8, 104, 38}, {SDLK_KP_9, 105, 33}, {SDLK_KP_PERIOD, 110, 46},
    };
    for (const KeypadKey& entry : kKeys) {
        if (entry.key == key)
            return numLock ? entry.withNumLock : entry.without;
    }
    return -1;
}

// Reached only through PositionKeyCode, after the symbol lookups fail, so these codes follow the
// key's position and not what the layout prints on it.
int PunctuationCode(SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_SEMICOLON:
        return 186;
    case SDL_SCANCODE_EQUALS:
        return 187;
    case SDL_SCANCODE_COMMA:
        return 188;
    case SDL_SCANCODE_MINUS:
        return 189;
    case SDL_SCANCODE_PERIOD:
        return 190;
    case SDL_SCANCODE_SLASH:
        return 191;
    case SDL_SCANCODE_APOSTROPHE:
        return 192;
    case SDL_SCANCODE_LEFTBRACKET:
        return 219;
    case SDL_SCANCODE_BACKSLASH:
        return 220;
    case SDL_SCANCODE_RIGHTBRACKET:
        return 221;
    case SDL_SCANCODE_NONUSHASH:
        return 222;
    case SDL_SCANCODE_GRAVE:
        return 223;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return 226;
    default:
        return -1;
    }
}

// The left and right variants of Shift, Ctrl and Alt share one code, and so do Enter and keypad
// Enter.
int NamedKeyCode(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return 17;
    case SDLK_LALT:
    case SDLK_RALT:
        return 18;
    case SDLK_PAUSE:
        return 19;
    case SDLK_CAPSLOCK:
        return 20;
    case SDLK_ESCAPE:
        return 27;
    case SDLK_SPACE:
        return 32;
    case SDLK_PAGEUP:
        return 33;
    case SDLK_PAGEDOWN:
        return 34;
    case SDLK_END:
        return 35;
    case SDLK_HOME:
        return 36;
    case SDLK_LEFT:
        return 37;
    case SDLK_UP:
        return 38;
    case SDLK_RIGHT:
        return 39;
    case SDLK_DOWN:
        return 40;
    case SDLK_PRINTSCREEN:
        return 44;
    case SDLK_INSERT:
        return 45;
    case SDLK_DELETE:
        return 46;
    case SDLK_LGUI:
        return 91;
    case SDLK_RGUI:
        return 92;
    case SDLK_APPLICATION:
        return 93;
    case SDLK_KP_MULTIPLY:
        return 106;
    case SDLK_KP_PLUS:
        return 107;
    case SDLK_KP_MINUS:
        return 109;
    case SDLK_KP_DIVIDE:
        return 111;
    case SDLK_NUMLOCKCLEAR:
        return 144;
    case SDLK_SCROLLLOCK:
        return 145;
    default:
        return -1;
    }
}

// Relies on SDL's letter, digit and function-key symbols being contiguous. SDLK_c gives 'A' + 2 =
// 'C', and digit keycodes equal their ASCII value. F1..F12 give 112..123, and F13..F24 continue
// with 124..135.
int CharacterKeyCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<int>(key);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 112 + (key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return 124 + (key - SDLK_F13);
    return -1;
}

// Letters and digits on a layout whose key symbol is something else (an accented letter, a
// symbol on the digit row) fall back to the key's position.
int PositionKeyCode(SDL_Scancode scancode) {
    // In scan code order 0 comes after 9, so SDL_SCANCODE_1..9 map to '1'..'9' and 0 is handled on
    // its own.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0)
        return '0';
    return PunctuationCode(scancode);
}

// Text events carry UTF-8; each character goes on by its code point, whatever script it is
// from. A malformed sequence (which SDL does not send) types nothing.
void TranslateText(std::string_view text, InputManager& input) {
    while (!text.empty()) {
        const Utf8Char decoded = DecodeUtf8(text);
        // A sequence without a code point is skipped by its length, and the rest of the text still
        // goes on.
        if (decoded.codePoint)
            input.OnCharacter(*decoded.codePoint);
        text.remove_prefix(decoded.length);
    }
}

// Backspace, Tab and Enter bring no text event; they type their control character.
void TypeControlCharacter(int code, InputManager& input) {
    if (code == kKeyBackspace || code == kKeyTab || code == kKeyEnter)
        input.OnCharacter(static_cast<char32_t>(code));
}

void TranslateKey(const SDL_KeyboardEvent& event, InputManager& input) {
    // AltGr sends neither key down nor key up; the characters it chooses arrive through text
    // events.
    if (IsAltGr(event.keysym))
        return;
    const int code = KeyCodeFromSdl(event.keysym);
    if (code < 0)
        return;
    // As on the classic desktop, keys pressed while Alt is held (and Alt itself) are system
    // keys: Delete then keeps its own code 46.
    const bool system = code == kKeyAlt || g_keyHeld[kKeyAlt] != 0;
    // The control character is typed after OnKeyDown, so the manager sees the key before its
    // character.
    if (event.type == SDL_KEYDOWN) {
        input.OnKeyDown(code, system);
        TypeControlCharacter(code, input);
    } else {
        input.OnKeyUp(code, system);
    }
}

void TranslateButton(const SDL_MouseButtonEvent& event, InputManager& input) {
    MouseButton button = MouseButton::Left;
    // Only the left, middle and right buttons are passed on; any other button is dropped without
    // changing mouse capture.
    if (event.button == SDL_BUTTON_MIDDLE)
        button = MouseButton::Middle;
    else if (event.button == SDL_BUTTON_RIGHT)
        button = MouseButton::Right;
    else if (event.button != SDL_BUTTON_LEFT)
        return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    input.OnButton(button, down);
    // A drag keeps reporting the mouse while it is outside the window.
    SDL_CaptureMouse(down ? SDL_TRUE : SDL_FALSE);
}

} // namespace

bool IsAltGr(const SDL_Keysym& key) {
    return key.sym == SDLK_MODE;
}

int KeyCodeFromSdl(const SDL_Keysym& key) {
    // KMOD_NUM in the event's modifiers gives the NumLock state at the moment of the key.
    const int keypad = KeypadCode(key.sym, (key.mod & KMOD_NUM) != 0);
    if (keypad >= 0)
        return keypad;
    const int named = NamedKeyCode(key.sym);
    if (named >= 0)
        return named;
    const int character = CharacterKeyCode(key.sym);
    if (character >= 0)
        return character;
    // When the scan code has no entry either, the result is -1 and TranslateKey ignores the key.
    return PositionKeyCode(key.scancode);
}

bool TranslateInputEvent(const SDL_Event& event, InputManager& input) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, input);
        return true;
    case SDL_TEXTINPUT:
        // event.text.text is a nul-terminated buffer, so the string_view ends at its nul.
        TranslateText(event.text.text, input);
        return true;
    case SDL_MOUSEMOTION:
        input.OnMouseMove(event.motion.x, event.motion.y);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button, input);
        return true;
    case SDL_MOUSEWHEEL: {
        // Each wheel step becomes 120 units, negated when SDL reports a flipped direction: y = 2
        // flipped gives -240.
        const int direction = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        input.OnWheel(event.wheel.y * 120 * direction);
        return true;
    }
    default:
        // Other event types are left to the caller, which learns from false that nothing was
        // handled.
        return false;
    }
}
