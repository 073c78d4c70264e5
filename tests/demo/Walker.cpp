#include "Walker.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Letterbox.h"

namespace {

// The mouse id of the script's events. The X server's own pointer stays out of the game: where it sits and when
// its events arrive depends on the server, not on the frame.
constexpr Uint32 SCRIPTED_MOUSE = 0x5C13;

int KeepScriptedMouse(void*, SDL_Event* event) {
    switch (event->type) {
    case SDL_MOUSEMOTION:
        return event->motion.which == SCRIPTED_MOUSE;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event->button.which == SCRIPTED_MOUSE;
    case SDL_MOUSEWHEEL:
        return 0;
    default:
        return 1;
    }
}

} // namespace

Walker::Walker(int screenWidth, int screenHeight, float frameTime, int frameLimit)
    : m_screenWidth(screenWidth), m_screenHeight(screenHeight), m_frameTime(frameTime), m_frameLimit(frameLimit) {}

Walker::~Walker() { Finish(); }

void Walker::Start(Engine* engine, GameWorld* world, std::function<void()> script) {
    m_engine = engine;
    m_world = world;
    m_window = SDL_GL_GetCurrentWindow(); // current on the engine's thread only
    SDL_SetEventFilter(&KeepScriptedMouse, nullptr);
    m_thread = std::thread([this, script = std::move(script)] {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_scriptTurn || m_gameEnded; });
        }
        try {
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
    if (m_world) SDL_SetEventFilter(nullptr, nullptr);
}

void Walker::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_gameEnded) throw GameEnded{};
        m_scriptTurn = false;
        m_wake.notify_all();
        m_wake.wait(lock, [this] { return m_scriptTurn || m_gameEnded; });
        if (m_gameEnded) throw GameEnded{};
    }
}

void Walker::Snapshot(const std::string& path) {
    m_snapshot = path;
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
        SDL_Event event{};
        event.type = type;
        event.key.windowID = m_window ? SDL_GetWindowID(m_window) : 0;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&event);
        RunFrames(type == SDL_KEYDOWN ? 1 : 2);
    }
}

// Screen coordinates go through the window's letterbox, as the engine maps them back.
void Walker::PushMouse(std::uint32_t type, const Vector2& at) {
    int width = m_screenWidth, height = m_screenHeight;
    if (m_window) SDL_GetWindowSize(m_window, &width, &height);
    float wx = at.x, wy = at.y;
    Letterbox(m_screenWidth, m_screenHeight, width, height).ToWindow(at.x, at.y, &wx, &wy);
    const Uint32 windowId = m_window ? SDL_GetWindowID(m_window) : 0;
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = windowId;
        event.motion.which = SCRIPTED_MOUSE;
        event.motion.x = static_cast<int>(wx + 0.5f);
        event.motion.y = static_cast<int>(wy + 0.5f);
    } else {
        event.button.windowID = windowId;
        event.button.which = SCRIPTED_MOUSE;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = static_cast<int>(wx + 0.5f);
        event.button.y = static_cast<int>(wy + 0.5f);
    }
    SDL_PushEvent(&event);
}
