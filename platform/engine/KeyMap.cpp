/*
 * Turns an SDL key into the engine's virtual-key code. It checks the contiguous keycode runs first
 * (letters, digits, keypad digits, function keys), then the table of single keys, and only when
 * both give 0 does it check the physical scancode of the letter and digit rows.
 */
#include "KeyMap.h"

#include "Engine.h"

namespace {

// Several keycodes may map to one code; both Shift keys give vk::SHIFT, for example.
struct KeyPair {
    SDL_Keycode key;
    int code;
};

// Keys whose code is not derived from a range.
constexpr KeyPair KEY_TABLE[] = {
    {SDLK_BACKSPACE, vk::BACKSPACE},
    {SDLK_TAB, vk::TAB},
    {SDLK_RETURN, vk::ENTER},
    {SDLK_RETURN2, vk::ENTER},
    {SDLK_KP_ENTER, vk::ENTER},
    {SDLK_LSHIFT, vk::SHIFT},
    {SDLK_RSHIFT, vk::SHIFT},
    {SDLK_LCTRL, vk::CTRL},
    {SDLK_RCTRL, vk::CTRL},
    {SDLK_LALT, vk::ALT},
    {SDLK_RALT, vk::ALT},
    {SDLK_PAUSE, vk::PAUSE},
    {SDLK_CAPSLOCK, vk::CAPSLOCK},
    {SDLK_ESCAPE, vk::ESCAPE},
    {SDLK_SPACE, vk::SPACE},
    {SDLK_PAGEUP, vk::PGUP},
    {SDLK_PAGEDOWN, vk::PGDN},
    {SDLK_END, vk::END},
    {SDLK_HOME, vk::HOME},
    {SDLK_LEFT, vk::LEFT},
    {SDLK_UP, vk::UP},
    {SDLK_RIGHT, vk::RIGHT},
    {SDLK_DOWN, vk::DOWN},
    {SDLK_INSERT, vk::INSERT},
    {SDLK_DELETE, vk::DEL},
    {SDLK_KP_MULTIPLY, vk::MULTIPLY},
    {SDLK_KP_PLUS, vk::ADD},
    {SDLK_KP_MINUS, vk::SUBTRACT},
    {SDLK_KP_PERIOD, vk::DECIMAL},
    {SDLK_KP_DIVIDE, vk::DIVIDE},
    {SDLK_SEMICOLON, vk::SEMICOLON},
    {SDLK_EQUALS, vk::EQUALS},
    {SDLK_COMMA, vk::COMMA},
    {SDLK_MINUS, vk::MINUS},
    {SDLK_PERIOD, vk::PERIOD},
    {SDLK_SLASH, vk::SLASH},
    {SDLK_BACKQUOTE, vk::GRAVE},
    {SDLK_LEFTBRACKET, vk::LBRACKET},
    {SDLK_BACKSLASH, vk::BACKSLASH},
    {SDLK_RIGHTBRACKET, vk::RBRACKET},
    {SDLK_QUOTE, vk::APOSTROPHE},
    {SDLK_LGUI, 0x5B},
    {SDLK_RGUI, 0x5C},
    {SDLK_APPLICATION, 0x5D},
    {SDLK_PRINTSCREEN, 0x2C},
    {SDLK_NUMLOCKCLEAR, 0x90},
    {SDLK_SCROLLLOCK, 0x91},
};

int FromKeycode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return vk::LETTER_A + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return vk::DIGIT0 + (key - SDLK_0);
    // The keypad 0 is not part of SDL's 1..9 run, while the codes start at 0, so 1..9 are shifted
    // by one; SDLK_KP_3 gives NUMPAD0 + 1 + 2.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return vk::NUMPAD0 + 1 + (key - SDLK_KP_1);
    if (key == SDLK_KP_0) return vk::NUMPAD0;
    if (key >= SDLK_F1 && key <= SDLK_F12) return vk::F1 + (key - SDLK_F1);
    // F13..F24 continue the codes after F12; SDLK_F13 gives F1 + 12.
    if (key >= SDLK_F13 && key <= SDLK_F24) return vk::F1 + 12 + (key - SDLK_F13);
    // A linear search where the first match wins; a key in no range and no entry gives 0.
    for (const KeyPair& pair : KEY_TABLE)
        if (pair.key == key) return pair.code;
    return 0;
}

// The letter and digit rows by position, for layouts whose keycodes there are not Latin letters or digits.
int FromScancode(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return vk::LETTER_A + (scancode - SDL_SCANCODE_A);
    // The scancode row runs 1..9 with 0 apart, the same as the keypad; SDL_SCANCODE_5 gives DIGIT0
    // + 5.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return vk::DIGIT0 + 1 + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return vk::DIGIT0;
    return 0;
}

} // namespace

int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode) {
    const int code = FromKeycode(key);
    return code ? code : FromScancode(scancode);
}
