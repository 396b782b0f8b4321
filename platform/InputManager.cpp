#include "platform/InputManager.h"

#include "core/Application.h"
#include "core/Clock.h"
#include "core/ErrorReport.h"
#include "core/RedrawAreas.h"

#include <algorithm>

std::array<uint8_t, 256> g_keyHeld{};
std::array<uint8_t, 256> g_keyPressed{};
std::array<uint8_t, 256> g_keyReleased{};

namespace {

constexpr double kDoubleClickSeconds = 0.25;
constexpr double kRepeatSeconds = 0.07;
constexpr int kFirstRepeatTick = 4;

constexpr int kContextMenuKey = 93;

// Keys that change the picture by themselves, outside the widget that has the focus: Alt opens
// the menu bar, Ctrl's release ends a Ctrl+Tab walk of the document list, Escape closes things,
// the context-menu key opens a menu, and a key with Alt held is a menu or focus key. Their frames
// are drawn whole; any other key only asks for its frame (RedrawAreas.h).
void RequestFrameForKey(int code, bool system) {
    if (system || code == kKeyCtrl || code == kKeyAlt || code == kKeyEscape ||
        code == kContextMenuKey)
        RequestRedraw();
    else
        RequestKeyRedraw();
}

int CountSet(const std::array<uint8_t, 256>& table) {
    return static_cast<int>(
        std::count_if(table.begin(), table.end(), [](uint8_t v) { return v != 0; }));
}

} // namespace

InputManager::InputManager() {
    g_keyHeld.fill(0);
    g_keyPressed.fill(0);
    g_keyReleased.fill(0);
}

void InputManager::Advance() {
    g_keyPressed = m_pressedAccumulator;
    g_keyReleased = m_releasedAccumulator;
    m_pressedAccumulator.fill(0);
    m_releasedAccumulator.fill(0);
    m_pressedCount = CountSet(g_keyPressed);
    m_releasedCount = CountSet(g_keyReleased);

    m_typed = m_typedAccumulator;
    m_typedCount = m_typedAccumulatorCount;
    m_typedAccumulatorCount = 0;
    m_firstKeyTime = m_firstKeyTimeAccumulator;
    m_firstKeyTimeAccumulator = -1.0;
    PublishKeyRedraw();

    AdvanceButtons();

    m_mouseDeltaX = m_mouseX - m_previousMouseX;
    m_mouseDeltaY = m_mouseY - m_previousMouseY;
    m_wheel = m_wheelTotal;
    m_wheelDelta = m_wheel - m_previousWheel;
    m_previousMouseX = m_mouseX;
    m_previousMouseY = m_mouseY;
    m_previousWheel = m_wheel;
}

void InputManager::AdvanceButtons() {
    for (ButtonState& button : m_buttons) {
        button.held = button.raw;
        button.wentDown = button.raw && !button.previous;
        button.cameUp = !button.raw && button.previous;
        button.previous = button.raw;
    }
    m_doubleClick = false;
    m_repeatPulse = false;
    ButtonState& left = m_buttons[static_cast<size_t>(MouseButton::Left)];
    if (!left.wentDown && !left.held)
        return;
    const double now = GetTimeSeconds();
    if (left.wentDown) {
        // The second press of a double click is reported only as the double click.
        if (now - m_lastLeftPress < kDoubleClickSeconds) {
            m_doubleClick = true;
            left.wentDown = false;
        }
        m_highestRepeatTick = 0;
        m_lastLeftPress = now;
    }
    if (left.held) {
        const int ticks = static_cast<int>((now - m_lastLeftPress) / kRepeatSeconds);
        if (ticks >= kFirstRepeatTick && ticks > m_highestRepeatTick) {
            m_highestRepeatTick = ticks;
            m_repeatPulse = true;
        }
    }
}

void InputManager::OnFocusGained(bool ctrlPhysicallyDown) {
    m_active = true;
    m_pressedAccumulator.fill(0);
    m_releasedAccumulator.fill(0);
    g_keyHeld.fill(0);
    // Keys released while another window had the focus must not stay held; Ctrl may really be
    // down (a Ctrl+Tab switch back), so it is asked for.
    if (ctrlPhysicallyDown)
        g_keyHeld[kKeyCtrl] = 1;
    RequestRedraw();
}

void InputManager::OnFocusLost() {
    m_active = false;
    m_mouseX = m_mouseY = -1;
}

void InputManager::OnMouseLeftWindow() {
    m_mouseX = m_mouseY = -1;
}

bool InputManager::RecordKey(int code, const char* event) {
    SeriousErrorCheck(code >= 0 && code < 256, "Keypress value out of range (%s: wParam = %d)",
                      event, code);
    return code >= 0 && code < 256;
}

void InputManager::OnKeyDown(int code, bool system) {
    RequestFrameForKey(code, system);
    if (!RecordKey(code, system ? "WM_SYSKEYDOWN" : "WM_KEYDOWN"))
        return;
    if (!system && code == kKeyDeletePlatform) {
        code = kKeyDelete;
        // Delete also arrives as a typed character, so text widgets delete forwards.
        if (m_typedAccumulatorCount < kMaxTypedChars)
            m_typedAccumulator[m_typedAccumulatorCount++] = kKeyDelete;
    }
    g_keyHeld[code] = 1;
    m_pressedAccumulator[code] = 1;
    if (m_firstKeyTimeAccumulator < 0.0)
        m_firstKeyTimeAccumulator = GetTimeSeconds();
}

void InputManager::OnKeyUp(int code, bool system) {
    RequestFrameForKey(code, system);
    if (!RecordKey(code, system ? "WM_SYSKEYUP" : "WM_KEYUP"))
        return;
    if (code == kKeyDeletePlatform || code == kKeyDelete) {
        // Delete went down under one code and may come up under the other (Alt pressed or let
        // go in between); neither may stay held.
        g_keyHeld[kKeyDeletePlatform] = g_keyHeld[kKeyDelete] = 0;
        if (!system)
            code = kKeyDelete;
    }
    g_keyHeld[code] = 0;
    m_releasedAccumulator[code] = 1;
}

void InputManager::OnCharacter(char32_t value) {
    RequestFrameForKey(static_cast<int>(value), false);
    if (m_typedAccumulatorCount >= kMaxTypedChars || g_keyHeld[kKeyCtrl] || g_keyHeld[kKeyAlt] ||
        value == kKeyEscape)
        return;
    // Only Unicode scalar values are characters: no surrogate halves, nothing past U+10FFFF.
    const bool scalar = value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    SeriousErrorCheck(scalar, "Keypress value out of range (WM_CHAR: wParam = %u)",
                      static_cast<unsigned>(value));
    if (!scalar)
        return;
    m_typedAccumulator[m_typedAccumulatorCount++] = value;
}

void InputManager::OnMouseMove(int x, int y) {
    m_mouseX = x;
    m_mouseY = y;
    if (m_mouseMoveCallback)
        m_mouseMoveCallback(x, y);
}

void InputManager::OnButton(MouseButton button, bool down) {
    RequestRedraw();
    m_buttons[static_cast<size_t>(button)].raw = down;
}

void InputManager::OnWheel(int delta) {
    RequestRedraw();
    m_wheelTotal += delta / 120;
}

bool InputManager::RemoveTypedCharacter(char32_t value) {
    for (int i = 0; i < m_typedCount; ++i) {
        if (m_typed[static_cast<size_t>(i)] == value) {
            m_typed[static_cast<size_t>(i)] = m_typed[static_cast<size_t>(m_typedCount - 1)];
            --m_typedCount;
            return true;
        }
    }
    return false;
}

bool InputManager::TakeCloseRequest() {
    const bool requested = m_closeRequested;
    m_closeRequested = false;
    return requested;
}
