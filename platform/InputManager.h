#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

// Key tables indexed by key code 0..255, read directly by widgets during Advance.
extern std::array<uint8_t, 256> g_keyHeld;     // 1 while the key is down
extern std::array<uint8_t, 256> g_keyPressed;  // 1 if it went down (or repeated) last frame
extern std::array<uint8_t, 256> g_keyReleased; // 1 if it went up last frame

// Key codes the editor's files and widgets rely on.
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyShift = 16;
constexpr int kKeyCtrl = 17;
constexpr int kKeyAlt = 18;
constexpr int kKeyEscape = 27;
constexpr int kKeyPageUp = 33;
constexpr int kKeyPageDown = 34;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyDeletePlatform = 46; // Delete while Alt is held
constexpr int kKeyDelete = 127;        // Delete otherwise, named "Del"

enum class MouseButton { Left = 0, Middle = 1, Right = 2 };

// One mouse button as the last Advance saw it.
struct ButtonState {
    bool raw = false;      // as the latest event left it
    bool previous = false; // raw at the previous Advance
    bool held = false;
    bool wentDown = false;
    bool cameUp = false;
};

// Collects the window's input events and publishes them once per frame as a snapshot that
// widgets poll: nothing is delivered as an event. The window feeds the On... operations; Advance,
// called by the frame loop before the events of the frame are pumped, publishes what arrived
// since the previous Advance and empties the accumulators.
class InputManager {
public:
    static constexpr int kMaxTypedChars = 128;

    InputManager();

    void Advance();

    // Events, already translated to the editor's key codes and to characters by code point.
    void OnFocusGained(bool ctrlPhysicallyDown);
    void OnFocusLost();
    void OnMouseLeftWindow();
    // system: Alt is held (or it is Alt itself); then Delete keeps its platform code 46.
    void OnKeyDown(int code, bool system);
    void OnKeyUp(int code, bool system);
    // One typed character by its Unicode code point (Backspace 8, Tab 9, Enter 13, Delete 127).
    void OnCharacter(char32_t value);
    void OnMouseMove(int x, int y);
    void OnButton(MouseButton button, bool down);
    // Wheel movement in 120ths of a notch, positive away from the user.
    void OnWheel(int delta);
    void OnCloseRequest() { m_closeRequested = true; }

    // Removes one typed character of that value from this frame's characters (the last one takes
    // its place). True when there was one.
    bool RemoveTypedCharacter(char32_t value);

    // This frame's typed characters, by code point, in the order they were typed.
    std::u32string_view TypedCharacters() const {
        return {m_typed.data(), static_cast<size_t>(m_typedCount)};
    }
    int PressedCount() const { return m_pressedCount; }
    int ReleasedCount() const { return m_releasedCount; }

    // Surface pixels; (-1, -1) while the mouse is outside the window or the window lacks focus.
    int MouseX() const { return m_mouseX; }
    int MouseY() const { return m_mouseY; }
    int MouseDeltaX() const { return m_mouseDeltaX; }
    int MouseDeltaY() const { return m_mouseDeltaY; }
    int WheelTotal() const { return m_wheel; }
    int WheelDelta() const { return m_wheelDelta; }
    const ButtonState& Button(MouseButton button) const {
        return m_buttons[static_cast<size_t>(button)];
    }
    bool LeftDoubleClick() const { return m_doubleClick; }
    // Makes the rest of the frame see no left press: a widget that took the press for itself
    // (an icon) keeps the widgets advanced after it from reacting to it too.
    void ConsumeLeftPress() { m_buttons[static_cast<size_t>(MouseButton::Left)].wentDown = false; }
    bool LeftRepeat() const { return m_repeatPulse; }

    // When the first key press of this frame's snapshot was read from the window (application
    // clock); negative when the frame has none. The latency trace measures from here.
    double FirstKeyTime() const { return m_firstKeyTime; }

    bool IsActive() const { return m_active; }
    // True once after the window's close button; the frame loop takes it.
    bool TakeCloseRequest();

    void SetMouseMoveCallback(std::function<void(int x, int y)> callback) {
        m_mouseMoveCallback = std::move(callback);
    }

private:
    void AdvanceButtons();
    bool RecordKey(int code, const char* event);

    std::array<uint8_t, 256> m_pressedAccumulator{};
    std::array<uint8_t, 256> m_releasedAccumulator{};
    int m_pressedCount = 0;
    int m_releasedCount = 0;
    std::array<char32_t, kMaxTypedChars> m_typedAccumulator{};
    int m_typedAccumulatorCount = 0;
    std::array<char32_t, kMaxTypedChars> m_typed{};
    int m_typedCount = 0;

    int m_mouseX = -1;
    int m_mouseY = -1;
    int m_wheelTotal = 0;
    int m_previousMouseX = -1;
    int m_previousMouseY = -1;
    int m_previousWheel = 0;
    int m_wheel = 0;
    int m_mouseDeltaX = 0;
    int m_mouseDeltaY = 0;
    int m_wheelDelta = 0;

    std::array<ButtonState, 3> m_buttons{};
    bool m_doubleClick = false;
    bool m_repeatPulse = false;
    double m_lastLeftPress = -1000.0;
    int m_highestRepeatTick = 0;

    double m_firstKeyTimeAccumulator = -1.0;
    double m_firstKeyTime = -1.0;

    bool m_active = true;
    bool m_closeRequested = false;
    std::function<void(int, int)> m_mouseMoveCallback;
};
