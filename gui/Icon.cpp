/*
 * Loads an icon's texture, sizes the widget to it, and tracks a press-release click and its
 * pressed look.
 */
#include "gui/Icon.h"

#include "core/Application.h"
#include "core/ErrorReport.h"
#include "platform/InputManager.h"
#include "platform/ResourceManager.h"
#include "platform/Texture.h"

#include <string>

Icon::Icon(std::string_view name, std::string_view fileName, Widget* parent)
    : Widget(name, parent, 20) {
    // Without a resource manager no texture is loaded, so the check below reports the file as
    // unopened and the size stays as it was.
    if (g_resourceManager)
        m_texture = &g_resourceManager->GetTexture("data/icons/" + std::string(fileName));
    const std::string file(fileName);
    SeriousErrorCheck(m_texture != nullptr, "Couldn't open icon file %s", file.c_str());
    if (!m_texture)
        return;
    SetWidth(m_texture->Width());
    SetHeight(m_texture->Height());
}

bool Icon::WasClicked() {
    if (!g_inputManager)
        return false;
    const ButtonState& left = g_inputManager->Button(MouseButton::Left);
    if (IsMouseOver()) {
        if (left.wentDown) {
            g_inputManager->ConsumeLeftPress();
            m_armed = true;
        }
        if (left.cameUp && m_armed) {
            m_armed = false;
            return true;
        }
        return false;
    }
    // Moving off with the button still held keeps it armed, so returning and releasing over the
    // icon still clicks.
    if (!left.held)
        m_armed = false;
    return false;
}

void Icon::Render() {
    if (!m_texture)
        return;
    const bool pressed = m_armed && IsMouseOver();
    m_texture->Draw(X() + (pressed ? 1 : 0), Y() + (pressed ? 1 : 0));
}
