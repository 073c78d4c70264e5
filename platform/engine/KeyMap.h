#pragma once
// Translation of SDL keyboard keys into the Windows virtual-key codes that Input_GetKey and Input_KeyDown
// report (see vk:: in Engine.h).

#include <SDL_keycode.h>

// The virtual-key code of a key, 0 when it has none. The keycode (which follows the keyboard layout) decides;
// a key whose keycode has no code of its own (a letter or digit key of a non-Latin or AZERTY layout) falls
// back to its position, as the Windows codes of the letter and digit rows do.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);
