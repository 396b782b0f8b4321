#pragma once

// Internal to platform/: turns SDL's keyboard and mouse events into the input manager's.

#include <SDL.h>

class InputManager;

// The editor's key code for an SDL key, or -1 for keys it does not know. Letters and digits go
// by the key's symbol (the layout); punctuation by its position (scan code); keypad digits give
// 96..105 with NumLock on and the navigation codes without; Delete gives 46.
int KeyCodeFromSdl(const SDL_Keysym& key);

// True for the AltGr key of layouts that have one: it chooses characters and is not Alt.
bool IsAltGr(const SDL_Keysym& key);

// Feeds one keyboard, text, mouse or wheel event to the input manager; false for other events.
bool TranslateInputEvent(const SDL_Event& event, InputManager& input);
