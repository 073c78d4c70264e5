/*
 * Checks that VirtualKeyFromSdl maps an SDL keycode and scancode to a virtual key code. Letters
 * and digits give their uppercase ASCII values, and left and right modifiers share one code. When
 * the keycode names a Latin letter it decides, while a non-Latin or symbol keycode falls back to
 * the scancode's place. Keys with no mapping give 0.
 */
#include "platform/engine/KeyMap.h"

#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the keycode and scancode an SDL key event carries, and the code expected
// back.
struct KeyCase {
    SDL_Keycode key;
    SDL_Scancode scancode;
    int expected;
};

TEST(KeyMap, TranslatesKeysToVirtualKeyCodes) {
    // F13 follows F12 at 124, so the function keys run on from 112. Both Enter keys give 13, and
    // keypad digits count up from vk::NUMPAD0.
    const KeyCase cases[] = {
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {SDLK_0, SDL_SCANCODE_0, 48},
        {SDLK_5, SDL_SCANCODE_5, 53},
        {SDLK_9, SDL_SCANCODE_9, 57},
        {SDLK_a, SDL_SCANCODE_A, 65},
        {SDLK_m, SDL_SCANCODE_M, 77},
        {SDLK_z, SDL_SCANCODE_Z, 90},
        {SDLK_F1, SDL_SCANCODE_F1, 112},
        {SDLK_F12, SDL_SCANCODE_F12, 123},
        {SDLK_F13, SDL_SCANCODE_F13, 124},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, vk::SHIFT},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, vk::SHIFT},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, vk::CTRL},
        {SDLK_LALT, SDL_SCANCODE_LALT, vk::ALT},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, vk::LEFT},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, vk::DOWN},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, vk::DEL},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, vk::NUMPAD0},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, vk::NUMPAD0 + 7},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, vk::ADD},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, vk::MINUS},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, vk::GRAVE},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, vk::APOSTROPHE},
        // A layout puts the letter on another key: the keycode decides (AZERTY's A key).
        {SDLK_a, SDL_SCANCODE_Q, 65},
        // Keys of non-Latin layouts, or AZERTY's digit row ('&' on the 1 key), fall back to the key's place.
        {0x0434 /* Cyrillic de */, SDL_SCANCODE_L, 76},
        {SDLK_AMPERSAND, SDL_SCANCODE_1, 49},
        // No code at all.
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
        {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0},
    };
    // The keycode is streamed on failure to identify the row, although SDLK_a appears in two rows.
    for (const KeyCase& c : cases)
        EXPECT_EQ(VirtualKeyFromSdl(c.key, c.scancode), c.expected) << "keycode " << c.key;
}

} // namespace
