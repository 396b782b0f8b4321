/*
 * Wraps SDL's clipboard. 8-bit text is converted with Utf8ToBytes and BytesToUtf8; UTF-8 text
 * passes through unchanged.
 */
#include "platform/Clipboard.h"

#include "core/Charset.h"

#include <SDL.h>

std::string GetClipboardText() {
    // SDL's clipboard needs the video subsystem; until it is up, each call returns empty or false.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return {};
    char* text = SDL_GetClipboardText();
    if (!text)
        return {};
    std::string bytes = Utf8ToBytes(text);
    // SDL allocates the returned text, so it is freed with SDL_free once copied.
    SDL_free(text);
    return bytes;
}

std::string GetClipboardUtf8() {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return {};
    char* text = SDL_GetClipboardText();
    if (!text)
        return {};
    std::string utf8(text);
    SDL_free(text);
    return utf8;
}

bool PutClipboardUtf8(std::string_view text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    return SDL_SetClipboardText(std::string(text).c_str()) == 0;
}

bool PutClipboardText(std::string_view text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    // SDL takes NUL-terminated text, so a NUL byte ends what is copied.
    return SDL_SetClipboardText(BytesToUtf8(text).c_str()) == 0;
}
