/*
 * Routes the core message-box call to SDL's native dialog, and falls back to a text box on
 * standard error when no one could answer a window or the dialog cannot be shown. It also converts
 * between the editor's numeric kind and answer codes and the enums. InstallPlatformMessageBox must
 * run before ShowMessageBox reaches ShowWithSdl. ShowWithSdl builds one SDL button per choice,
 * converts both texts to UTF-8, and parents the dialog to the main window when one exists.
 */
#include "platform/PlatformMessageBox.h"

#include "core/Charset.h"
#include "platform/MainWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A null driver name counts as not headless. The names are compared without regard to case, so
// "Dummy" matches.
bool IsHeadlessDriver(const char* driver) {
    return driver &&
           (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

struct Button {
    const char* label;
    MessageBoxAnswer answer;
    Uint32 flags;
};

// Enter and Escape pick the defaults: a lone OK takes both, and Cancel or No takes Escape. In
// Yes/No/Cancel, No answers to neither key. A kind outside the switch gives no buttons.
std::vector<Button> ButtonsFor(MessageBoxKind kind) {
    constexpr Uint32 kEnter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    constexpr Uint32 kEscape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    switch (kind) {
    case MessageBoxKind::Ok:
        return {{"OK", MessageBoxAnswer::Ok, kEnter | kEscape}};
    case MessageBoxKind::OkCancel:
        return {{"OK", MessageBoxAnswer::Ok, kEnter},
                {"Cancel", MessageBoxAnswer::Cancel, kEscape}};
    case MessageBoxKind::YesNo:
        return {{"Yes", MessageBoxAnswer::Yes, kEnter}, {"No", MessageBoxAnswer::No, kEscape}};
    case MessageBoxKind::YesNoCancel:
        return {{"Yes", MessageBoxAnswer::Yes, kEnter},
                {"No", MessageBoxAnswer::No, 0},
                {"Cancel", MessageBoxAnswer::Cancel, kEscape}};
    }
    return {};
}

MessageBoxAnswer ShowWithSdl(std::string_view title, std::string_view text, MessageBoxKind kind) {
    if (IsHeadless())
        return ShowMessageBoxOnStandardError(title, text, kind);
    const std::vector<Button> buttons = ButtonsFor(kind);
    std::vector<SDL_MessageBoxButtonData> data;
    // Each button's id is its index in buttons, so the id SDL hands back indexes straight into
    // buttons at the end.
    for (size_t i = 0; i < buttons.size(); ++i)
        data.push_back({buttons[i].flags, static_cast<int>(i), buttons[i].label});
    // Texts naming files hold the names' UTF-8; others are 8-bit.
    const std::string utf8Title = AnyTextToUtf8(title);
    const std::string utf8Text = AnyTextToUtf8(text);
    MainWindow* owner = GetMainWindowForDialogs();
    SDL_MessageBoxData box{};
    // Only the plain OK box gets the information icon; every box that asks a question gets the
    // warning icon.
    box.flags = kind == MessageBoxKind::Ok ? SDL_MESSAGEBOX_INFORMATION : SDL_MESSAGEBOX_WARNING;
    box.window = owner ? static_cast<SDL_Window*>(owner->NativeHandle()) : nullptr;
    // The pointers stay valid because both strings live until the function returns, after the
    // dialog has closed.
    box.title = utf8Title.c_str();
    box.message = utf8Text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int chosen = -1;
    // A failed call, or a negative or out-of-range id, shows the same box on standard error
    // instead of answering for the user.
    if (SDL_ShowMessageBox(&box, &chosen) != 0 || chosen < 0 ||
        chosen >= static_cast<int>(buttons.size()))
        return ShowMessageBoxOnStandardError(title, text, kind);
    return buttons[static_cast<size_t>(chosen)].answer;
}

} // namespace

// The checks run in this order: the SDL_VIDEODRIVER variable, then the driver actually in use once
// video is up, and only before that the display variables. An empty DISPLAY counts as unset, so
// DISPLAY="" with no WAYLAND_DISPLAY is headless.
bool IsHeadless() {
    if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER")))
        return true;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return IsHeadlessDriver(SDL_GetCurrentVideoDriver());
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(display && *display) && !(wayland && *wayland);
}

void InstallPlatformMessageBox() {
    SetMessageBoxFunction(ShowWithSdl);
}

std::optional<MessageBoxKind> MessageBoxKindFromCode(int code) {
    switch (code) {
    case 0:
        return MessageBoxKind::YesNo;
    case 1:
        return MessageBoxKind::YesNoCancel;
    case 2:
        return MessageBoxKind::Ok;
    case 3:
        return MessageBoxKind::OkCancel;
    default:
        return std::nullopt;
    }
}

// Only four answers are mapped; any other enum value gives -1.
int MessageBoxAnswerCode(MessageBoxAnswer answer) {
    switch (answer) {
    case MessageBoxAnswer::Cancel:
        return 1;
    case MessageBoxAnswer::No:
        return 2;
    case MessageBoxAnswer::Ok:
        return 3;
    case MessageBoxAnswer::Yes:
        return 5;
    }
    return -1;
}

// For example, kind 2 shows an OK box and an OK click returns 3. Kind 7 shows nothing and returns
// -1.
int ShowMessageBoxWithCode(std::string_view title, std::string_view text, int kind) {
    const std::optional<MessageBoxKind> known = MessageBoxKindFromCode(kind);
    if (!known)
        return -1;
    return MessageBoxAnswerCode(ShowMessageBox(title, text, *known));
}
