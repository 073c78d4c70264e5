#pragma once
// Mouse and key events that a test's script puts into SDL's queue for the real engine, and the event filter that
// keeps the X server's own pointer out of the game: where that pointer sits and when its events arrive depends on
// the server, not on the script.
#include <SDL.h>

#include <cstdint>
#include <string>

class Engine;

namespace scripted {

// The mouse id of the script's events.
constexpr Uint32 MOUSE_ID = 0x5C12;

// An SDL event filter: lets every event through except mouse events of other mice and wheel events.
int KeepScriptedMouse(void* unused, SDL_Event* event);

// A motion, press or release of the left button at (x, y) on the game's screen of screenWidth x screenHeight,
// mapped through `window`'s letterbox as the engine maps it back.
void PushMouse(SDL_Window* window, std::uint32_t type, float x, float y, int screenWidth, int screenHeight);

// A key going down or up, as the keyboard sends it.
void PushKey(SDL_Window* window, std::uint32_t type, SDL_Keycode key);

// The seed of the engine's random numbers in a scripted run: the game's random choices (particles, effects,
// mini-games' shuffles) come out the same on every run, and so do its screens.
constexpr int WALK_SEED = 20261213;

// The real engine as a scripted test runs the game: the program folder `folder`, every frame lasting `frameTime`
// whatever the wall clock says (so frames need not wait for the display), the random numbers seeded with
// WALK_SEED, and the game kept running when the focus comes and goes (there is no window manager). Null when the
// engine cannot be made.
Engine* CreateEngine(const std::string& folder, float frameTime);

// Makes the particles' clock, which reads the system's tick count, follow the game's time instead (the engine's
// Timer_GetTime, which counts the fixed frame times), so that particle effects look the same at every frame
// however long frames take on the machine. Called once the game is made (it makes the particles), on the
// engine's thread.
void ParticlesFollowTheGameTime(Engine* engine);

} // namespace scripted
