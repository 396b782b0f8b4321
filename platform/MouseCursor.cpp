/*
 * Switches the window's pointer to an SDL system cursor, creating each of the four on first use
 * and keeping it in a function-static array until exit.
 */
#include "platform/MouseCursor.h"

#include <SDL.h>

#include <array>
#include <memory>

namespace {

struct CursorDeleter {
    void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
};

} // namespace

void SetMouseCursor(PointerShape shape) {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    static std::array<std::unique_ptr<SDL_Cursor, CursorDeleter>, 4> cursors;
    static int shown = -1;
    const int index = static_cast<int>(shape);
    if (index < 0 || index >= static_cast<int>(cursors.size()) || index == shown)
        return;
    static constexpr std::array<SDL_SystemCursor, 4> kSystemCursors = {
        SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_IBEAM, SDL_SYSTEM_CURSOR_SIZEWE,
        SDL_SYSTEM_CURSOR_SIZENS};
    auto& cursor = cursors[static_cast<size_t>(index)];
    if (!cursor)
        cursor.reset(SDL_CreateSystemCursor(kSystemCursors[static_cast<size_t>(index)]));
    // When creation failed, shown stays as it was, so a later call with this shape tries again.
    if (!cursor)
        return;
    SDL_SetCursor(cursor.get());
    shown = index;
}
