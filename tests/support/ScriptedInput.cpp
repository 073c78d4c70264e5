/*
 * Puts scripted mouse and key events into SDL's queue and builds the real engine for a repeatable
 * scripted run. PushMouse maps game-screen points into window pixels through the same letterbox
 * the engine uses and tags them with MOUSE_ID. KeepScriptedMouse, installed as the event filter,
 * lets those through and drops other mice and the wheel. CreateEngine fixes the frame time and the
 * random seed; ParticlesFollowTheGameTime, called once the game exists, ties the particle clock to
 * the engine's timer.
 */
#include "support/ScriptedInput.h"

#include "platform/engine/Letterbox.h"
#include "media/MP_Manager.h"
#include "media/MP_Platform_POSIX.h"
#include "platform/engine/SdlEngine.h"

#include <cmath>

namespace scripted {

int KeepScriptedMouse(void*, SDL_Event* event) {
    switch (event->type) {
    case SDL_MOUSEMOTION:
        // An SDL filter that returns 0 drops the event, so motion from any other mouse never
        // reaches the engine.
        return event->motion.which == MOUSE_ID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event->button.which == MOUSE_ID;
    case SDL_MOUSEWHEEL:
        return 0;
    default:
        return 1;
    }
}

void PushMouse(SDL_Window* window, std::uint32_t type, float x, float y, int screenWidth, int screenHeight) {
    int width = screenWidth, height = screenHeight;
    // Without a window, the window's size is taken to be the screen's size.
    if (window) SDL_GetWindowSize(window, &width, &height);
    float wx = x, wy = y;
    Letterbox(screenWidth, screenHeight, width, height).ToWindow(x, y, &wx, &wy);
    const Uint32 windowId = window ? SDL_GetWindowID(window) : 0;
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = windowId;
        event.motion.which = MOUSE_ID;
        // Adding 0.5 before truncation rounds a non-negative coordinate to the nearest pixel, e.g.
        // 99.6 becomes 100.
        event.motion.x = static_cast<int>(wx + 0.5f);
        event.motion.y = static_cast<int>(wy + 0.5f);
    } else {
        event.button.windowID = windowId;
        event.button.which = MOUSE_ID;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = static_cast<int>(wx + 0.5f);
        event.button.y = static_cast<int>(wy + 0.5f);
    }
    SDL_PushEvent(&event);
}

void PushKey(SDL_Window* window, std::uint32_t type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = window ? SDL_GetWindowID(window) : 0;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    // The scancode is derived from the keycode, so code that reads either field sees the same key.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
}

Engine* CreateEngine(const std::string& folder, float frameTime) {
    // The factory is set before hgeCreate so that the engine it makes is an SdlEngine, which the
    // static_cast below relies on.
    hgeSetFactory(&CreateSdlEngine);
    Engine* engine = hgeCreate(ENGINE_VERSION);
    if (!engine) return nullptr;
    auto* sdl = static_cast<SdlEngine*>(engine);
    sdl->SetProgramFolder(folder);
    sdl->SetFixedDelta(frameTime);
    engine->Random_Seed(WALK_SEED);
    // With no frame cap and a fixed delta, frames run as fast as they can while game time still
    // advances by frameTime per frame.
    engine->System_SetStateInt(HGE_FPS, FPS_UNLIMITED);
    engine->System_SetStateBool(HGE_DONTSUSPEND, true);
    return engine;
}

void ParticlesFollowTheGameTime(Engine* engine) {
    auto* platform = dynamic_cast<MP_Platform_POSIX*>(MP_Manager::GetInstance().GetPlatform());
    // On any other platform the particle clock is left as it is.
    if (!platform) return;
    // The first step after the switch is longer than the longest step the particles take (500 ms), so they take
    // their fixed short step then, however long the start-up took.
    const std::uint32_t start = platform->GetTick() + 1000;
    platform->SetTickSource([engine, start] {
        // Example: engine time 2.5 s gives start + 2500; lround rounds to the nearest millisecond.
        return start + static_cast<std::uint32_t>(std::lround(static_cast<double>(engine->Timer_GetTime()) * 1000.0));
    });
}

} // namespace scripted
