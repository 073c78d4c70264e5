#pragma once
// The real engine: an SDL2 window with an OpenGL 3.3 context, SDL events and a monotonic timer, the sound
// mixer on an SDL audio device. The game draws into a fixed-size screen (states 170 x 180) that is shown
// letterboxed in a window of any size or on the whole desktop; mouse positions are mapped back into it.

#include "EngineBase.h"
#include "FramePacer.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

struct SDL_Window;
union SDL_Event;
class AudioDevice;
class GlRenderer;

class SdlEngine : public EngineBase {
public:
    SdlEngine();
    ~SdlEngine() override;

    bool System_Initiate() override;
    void System_Shutdown() override;
    bool System_Start() override;
    bool System_Snapshot(const char* pngPath) override;

    float Timer_GetTime() override;
    float Timer_GetDelta() override { return m_delta; }
    int Timer_GetFPS() override { return m_fps; }

    void Input_GetMousePos(float* x, float* y) override;
    void Input_SetMousePos(float x, float y) override;
    int Input_GetMouseWheel() override { return m_wheel; }
    bool Input_IsMouseOver() override { return m_mouseOver; }
    bool Input_KeyDown(int key) override;
    bool Input_KeyUp(int key) override;
    bool Input_GetKeyState(int key) override;
    int Input_GetKey() override { return m_typedKey; }
    int Input_GetChar() override { return m_typedChar; }

    bool Gfx_BeginScene(HTARGET target = 0) override;
    void Gfx_EndScene() override;
    void Gfx_Clear(std::uint32_t color) override;
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color = 0xFFFFFFFF,
                        float z = 0.5f) override;
    void Gfx_RenderStrip(const float* points, int count, std::uint32_t color, float z = 0.5f) override;
    void Gfx_RenderTriple(const Triple* triple) override;
    void Gfx_RenderQuad(const Quad* quad) override;
    void Gfx_RenderRect(float cx, float cy, float w, float h, std::uint32_t color) override;
    void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0, float hscale = 0,
                          float vscale = 0) override;

    // Frames a locked picture keeps its CPU copy after its last lock: a video locks its texture at its own rate,
    // some frames apart; a particle atlas is written once and then only drawn.
    static constexpr std::uint64_t CPU_COPY_FRAMES = 30;
    // A picture the game locks keeps its CPU copy while it is locked again and again (a video); one not locked for
    // CPU_COPY_FRAMES frames gives it up at a frame's end and is read back from the GPU when locked again.
    std::uint32_t* Texture_Lock(HTEXTURE tex, bool readOnly = true, int left = 0, int top = 0, int width = 0,
                                int height = 0) override;

    HTARGET Target_Create(int width, int height, bool zbuffer) override;
    HTARGET Target_CreateScreen(int width, int height, bool zbuffer) override;
    void Target_Free(HTARGET target) override;
    HTEXTURE Target_GetTexture(HTARGET target) override;

    // ---- for tests and tools ----
    // Draw calls issued since System_Initiate.
    unsigned DrawCallCount() const;
    // Bytes of primitives recorded for the screen's current or last frame.
    std::size_t RecordedFrameBytes() const;
    // The share of the screen's pixels the last frame shown drew again (0 none, 1 all).
    double LastFrameDrawnShare() const;
    // The environment variable that turns damage tracking off (HGE_DAMAGETRACKING), and whether a value of it
    // does: any but none, "" and "0".
    static constexpr const char* NO_DAMAGE_TRACKING_VARIABLE = "ADVENTURE_NO_DAMAGE_TRACKING";
    static bool TurnsDamageTrackingOff(const char* variableValue);
    // Pictures whose pixels still wait for their upload to the GPU (they go up when first drawn or between frames).
    std::size_t TexturesAwaitingUpload() const;
    // Handles one SDL event as the main loop does (tests feed events through it or through SDL's queue).
    void HandleEvent(const SDL_Event& event);
    // Reads SDL's queue and starts a new input frame, as the main loop does before each frame.
    void PollEvents();
    // Gives every frame the same delta in seconds instead of the time measured since the last one; 0 or less
    // goes back to the clock. Timer_GetTime then counts those deltas from the time it read when this was called.
    // Recorded or scripted input then replays alike on a fast and a slow machine.
    void SetFixedDelta(float seconds);
    // Called with the window's framebuffer bound for reading, after a frame is composed in it and before it is
    // shown (tests read what the window shows with it). An empty function removes it.
    void SetBeforeSwapHook(std::function<void()> hook) { m_beforeSwap = std::move(hook); }

protected:
    void OnTextureChanged(HTEXTURE tex, TextureData& data) override;
    void OnTextureFreed(HTEXTURE tex) override;
    void OnPictureGone(PictureCache::Id record) override;
    void OnTextureRead(HTEXTURE tex, TextureData& data) override;
    // A target's pixels live in its framebuffer; a lock reads them back.
    bool TargetsStartWithCpuPixels() const override { return false; }
    bool DefersDecoding() const override { return m_renderer != nullptr; }
    void OnTextureDeferred(HTEXTURE tex) override;
    void OnTextureShared(HTEXTURE tex, const TextureData& source, TextureData& data) override;
    void OnStateChanged(int state) override;
    // The size in pixels of the window's drawable area; 0 x 0 while the window is minimised.
    virtual void GetDrawableSize(int* width, int* height);

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int KEY_COUNT = 256;

    // Starts SDL's video, events and timer on a display the player can see; false (logged) when there is none.
    bool StartVideo();
    bool CreateWindowAndContext();
    void ApplyWindowMode();
    void WindowedSize(int display, int* width, int* height) const;
    void ApplyIcon();
    void ApplyFrameLimit();
    void ApplyDamageTracking();
    void OpenAudio();
    void KeepTexturesOnTheCpu();
    // Drops the CPU copies of pictures not locked for CPU_COPY_FRAMES frames (their GPU copy is current); called
    // at a frame's end.
    void DropIdleCpuCopies();
    void Present();
    void TickTimer();
    void LimitFrameRate();
    void RequestQuit();
    // True for a mouse button event whose button has already changed this frame.
    bool IsSecondButtonChange(const SDL_Event& event) const;
    // True for a key press that types a key while this frame has already taken one.
    bool IsSecondTypedKey(const SDL_Event& event) const;
    void SetKey(int key, bool down);
    void MapMouse(int windowX, int windowY);

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr; // SDL_GLContext
    std::unique_ptr<GlRenderer> m_renderer;
    std::unique_ptr<AudioDevice> m_audio;
    bool m_initiated = false;
    bool m_windowed = false; // the window mode in effect
    bool m_damageTrackingVetoed = false; // by the environment, read at System_Initiate

    // Render targets and the open scenes (0: the screen), innermost last.
    std::map<HTARGET, HTEXTURE> m_targets;
    HTARGET m_nextTarget = 1;
    std::vector<HTARGET> m_sceneStack;
    // Every texture that is not a target's: uploaded again when a context is made. Once uploaded, a texture
    // keeps no CPU copy unless the game has locked it lately (m_lockedTextures, with the number of the frame of
    // its last lock): a lock reads it back from the GPU.
    std::set<HTEXTURE> m_textures;
    std::map<HTEXTURE, std::uint64_t> m_lockedTextures;
    std::uint64_t m_frameNumber = 0; // frames the main loop has run

    // Main loop
    bool m_quitRequested = false;
    bool m_restorePending = false;
    bool m_suspended = false;
    bool m_exposed = false; // the window must be drawn again
    bool m_warnedOpenScene = false;

    // Timer
    Clock::time_point m_start;
    Clock::time_point m_lastFrame;
    Clock::time_point m_fpsStamp;
    FramePacer m_pacer;
    float m_delta = 0.0f;
    float m_fixedDelta = 0.0f; // 0: measured
    double m_fixedTime = 0.0;  // Timer_GetTime while the deltas are fixed: their sum
    int m_fps = 0;
    int m_framesCounted = 0;

    std::function<void()> m_beforeSwap;

    // Input of the current frame
    bool m_held[KEY_COUNT] = {};
    bool m_wentDown[KEY_COUNT] = {};
    bool m_wentUp[KEY_COUNT] = {};
    int m_typedKey = 0;
    int m_typedChar = 0;
    int m_wheel = 0;
    float m_mouseX = 0.0f, m_mouseY = 0.0f;
    bool m_mouseOver = false;
};

// Makes a new SdlEngine with one reference (the default factory of hgeCreate).
Engine* CreateSdlEngine();

// Process-wide: SDL installs no SIGINT/SIGTERM handlers of its own, so the program's (os::StopSignals) stay in
// charge. Called by the program's main before any thread starts and before SDL is initialised.
void LeaveStopSignalsToTheProgram();

// Process-wide: SDL_image's JPEG reader is set up now rather than at its first use, which is not safe from two
// picture workers at once. Called by the program's main before any thread starts.
void PrepareImageDecoders();
