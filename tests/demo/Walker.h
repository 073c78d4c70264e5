#pragma once
// The hands of a scripted player on the real SDL engine. The script runs on a thread of its own and takes turns
// with the game's frame function: each frame the engine hands the turn to the script and waits until the script
// hands it back by running frames, so only one of them runs at a time. Between frames the script may read the live
// world, the open mini-game and the menus; its mouse and key events go into SDL's event queue and reach the game
// with the next frame, as a player's do. Snapshots are taken on the engine's thread, which owns the GL context.

#include "MiniGameSolvers.h"

#include <SDL.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class Engine;

// Thrown into the script when the game has ended while the script still runs frames.
struct GameEnded {};

class Walker : public PlayerHands {
public:
    Walker(int screenWidth, int screenHeight, float frameTime, int frameLimit);
    ~Walker() override;
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    // ---- the engine's side ----
    // The game has started: keeps the world, the window and the engine, installs the event filter that keeps the X
    // server's own pointer out, and starts the script, which waits for the first frame. The hands may play one
    // game after another.
    void Start(Engine* engine, GameWorld* world, std::function<void()> script);
    // Called by the frame function: takes a requested snapshot, then gives the script its turn and waits for it.
    // True when the game should end (the script gave up, or the frame limit is reached).
    bool EngineFrame();
    // The game has shut down: a script still waiting for a frame gets GameEnded; waits for the script to finish.
    void Finish();
    int FrameCount() const { return m_frames; }

    // ---- the script's side ----
    void MoveMouse(const Vector2& at) override;
    void PressButton() override;
    void ReleaseButton() override;
    void RunFrames(int count) override;
    float FrameTime() const override { return m_frameTime; }
    GameWorld& World() const override { return *m_world; }
    // Presses and releases a key, as the keyboard sends it.
    void Type(SDL_Keycode key);
    // Saves a screenshot of the frame shown last to `path` (taken with the next frame).
    void Snapshot(const std::string& path);
    // The script asks the game to end at once (it could not go on).
    void GiveUp() { m_quit = true; }

private:
    void PushMouse(std::uint32_t type, const Vector2& at);

    int m_screenWidth, m_screenHeight;
    float m_frameTime;
    int m_frameLimit;
    Engine* m_engine = nullptr;
    GameWorld* m_world = nullptr;
    SDL_Window* m_window = nullptr;
    Vector2 m_mouse{512, 384};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_scriptTurn = false;
    bool m_scriptDone = false;
    bool m_gameEnded = false;
    bool m_quit = false;
    int m_frames = 0;
    std::string m_snapshot;
    std::thread m_thread;
};
