/*
 * Runs a test script on its own thread in lockstep with the engine's frames, with one mutex and
 * condition variable passing the turn through m_scriptTurn. EngineFrame sets the flag and waits
 * for it to clear; RunFrames clears it and waits for it to be set again. m_gameEnded wakes either
 * side when the game shuts down, and m_scriptDone lets frames run without waiting once the script
 * has returned.
 */
#include "Walker.h"

#include "platform/engine/Engine.h"
#include "support/ScriptedInput.h"

Walker::Walker(int screenWidth, int screenHeight, float frameTime, int frameLimit)
    : m_screenWidth(screenWidth), m_screenHeight(screenHeight), m_frameTime(frameTime), m_frameLimit(frameLimit) {}

Walker::~Walker() { Finish(); }

void Walker::Start(Engine* engine, GameWorld* world, std::function<void()> script) {
    Finish(); // a walk before this one, if any
    // The flags are reset before the thread starts, because a leftover m_gameEnded from the last
    // walk would make the new script skip at once.
    m_scriptTurn = m_scriptDone = m_gameEnded = m_quit = false;
    m_frames = 0;
    m_engine = engine;
    m_world = world;
    m_window = SDL_GL_GetCurrentWindow(); // current on the engine's thread only
    SDL_SetEventFilter(&scripted::KeepScriptedMouse, nullptr);
    scripted::ParticlesFollowTheGameTime(engine);
    m_thread = std::thread([this, script = std::move(script)] {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_scriptTurn || m_gameEnded; });
        }
        try {
            // If the game ended before the first frame, the script never runs.
            if (!m_gameEnded) script();
        } catch (const GameEnded&) {
            // The game ended while the script ran frames: the script's caller tells whether it should have.
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_scriptDone = true;
        m_scriptTurn = false;
        m_wake.notify_all();
    });
}

bool Walker::EngineFrame() {
    if (!m_snapshot.empty()) {
        m_engine->System_Snapshot(m_snapshot.c_str());
        m_snapshot.clear();
    }
    ++m_frames;
    std::unique_lock<std::mutex> lock(m_mutex);
    // Once the script is done, frames run on without waiting until m_quit is set or the limit is
    // passed. With a limit of 100, the 101st frame returns true.
    if (!m_scriptDone) {
        m_scriptTurn = true;
        m_wake.notify_all();
        m_wake.wait(lock, [this] { return !m_scriptTurn; });
    }
    return m_quit || m_frames > m_frameLimit;
}

void Walker::Finish() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_gameEnded = true;
        m_wake.notify_all();
    }
    if (m_thread.joinable()) m_thread.join();
    // Only a Start, which sets m_world, installed the filter. Finish also runs from the
    // destructor, and a second call finds the thread already joined.
    if (m_world) SDL_SetEventFilter(nullptr, nullptr);
}

void Walker::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_gameEnded) throw GameEnded{};
        m_scriptTurn = false;
        m_wake.notify_all();
        // The wait ends when the next EngineFrame hands the turn back; a shutdown in the meantime
        // throws GameEnded.
        m_wake.wait(lock, [this] { return m_scriptTurn || m_gameEnded; });
        if (m_gameEnded) throw GameEnded{};
    }
}

void Walker::Snapshot(const std::string& path) {
    m_snapshot = path;
    // The path is read by the next EngineFrame, after this turn has been handed over.
    RunFrames(1);
}

void Walker::MoveMouse(const Vector2& at) {
    m_mouse = at;
    PushMouse(SDL_MOUSEMOTION, at);
}

void Walker::PressButton() { PushMouse(SDL_MOUSEBUTTONDOWN, m_mouse); }

void Walker::ReleaseButton() { PushMouse(SDL_MOUSEBUTTONUP, m_mouse); }

void Walker::Type(SDL_Keycode key) {
    for (const std::uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
        scripted::PushKey(m_window, type, key);
        // One frame runs after the press and two after the release, three frames per key.
        RunFrames(type == SDL_KEYDOWN ? 1 : 2);
    }
}

void Walker::PushMouse(std::uint32_t type, const Vector2& at) {
    scripted::PushMouse(m_window, type, at.x, at.y, m_screenWidth, m_screenHeight);
}
