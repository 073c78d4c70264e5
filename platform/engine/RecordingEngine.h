#pragma once
// The recording test engine: no window and no graphics device. Textures are CPU pixels, every quad, triple,
// line and clear is recorded with the target it went to, input is scripted, the frame time is fixed and the
// random generator is seeded. Sound goes through the real mixer, which tests can pull samples from.

#include "EngineBase.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

class RecordingEngine : public EngineBase {
public:
    struct DrawnQuad {
        Quad quad;
        HTARGET target; // 0 = the screen
    };
    struct DrawnTriple {
        Triple triple;
        HTARGET target;
    };
    struct DrawnLine {
        float x1, y1, x2, y2;
        std::uint32_t color;
        HTARGET target;
    };
    struct Clear {
        std::uint32_t color;
        HTARGET target;
    };

    RecordingEngine();

    // Makes hgeCreate build a RecordingEngine (call before the first hgeCreate).
    static void Install();
    // The current process-wide instance as a RecordingEngine, or null.
    static RecordingEngine* Instance();

    bool System_Initiate() override; // false after SetInitiateFails(true), as a machine without a display gives
    void System_Shutdown() override;
    void SetInitiateFails(bool fails) { m_initiateFails = fails; }
    // Runs Frame() until the frame callback returns true, a stop signal has come or MaxFrames is reached.
    bool System_Start() override;
    bool System_Snapshot(const char* pngPath) override;

    float Timer_GetTime() override { return m_time; }
    float Timer_GetDelta() override { return m_delta; }
    int Timer_GetFPS() override;

    void Input_GetMousePos(float* x, float* y) override;
    void Input_SetMousePos(float x, float y) override;
    int Input_GetMouseWheel() override { return m_wheel; }
    bool Input_IsMouseOver() override { return true; }
    bool Input_KeyDown(int key) override;
    bool Input_KeyUp(int key) override;
    bool Input_GetKeyState(int key) override;
    int Input_GetKey() override { return m_typedKey; }
    int Input_GetChar() override { return m_typedChar; }

    bool Gfx_BeginScene(HTARGET target = 0) override;
    void Gfx_EndScene() override;
    void Gfx_Clear(std::uint32_t color) override;
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color = 0xFFFFFFFF, float z = 0.5f) override;
    void Gfx_RenderStrip(const float* points, int count, std::uint32_t color, float z = 0.5f) override;
    void Gfx_RenderTriple(const Triple* triple) override;
    void Gfx_RenderQuad(const Quad* quad) override;
    void Gfx_RenderRect(float cx, float cy, float w, float h, std::uint32_t color) override;
    void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0, float hscale = 0,
                          float vscale = 0) override;

    HTARGET Target_Create(int width, int height, bool zbuffer) override;
    HTARGET Target_CreateScreen(int width, int height, bool zbuffer) override;
    void Target_Free(HTARGET target) override;
    HTEXTURE Target_GetTexture(HTARGET target) override;

    // ---- scripting a test ----
    // One frame: applies the queued input, advances the clock by the frame time, calls the frame callback,
    // then (unless it asked to quit) the render callback. Returns the frame callback's result.
    bool Frame();
    void SetFrameTime(float seconds) { m_frameTime = seconds; }
    void SetMaxFrames(int frames) { m_maxFrames = frames; }
    void SetMouse(float x, float y) { m_mouseX = x; m_mouseY = y; }
    // Queue input for the next frame: a key or button going down or up, a typed key, wheel steps.
    void PressKey(int key);
    void ReleaseKey(int key);
    void TypeKey(int vkCode, int ch = 0);
    void Wheel(int steps) { m_pendingWheel += steps; }
    void Click(float x, float y); // left press in the next frame, release in the one after
    // Calls the graphics-restore callback as the real engine does.
    void RestoreGraphics();

    int FrameCount() const { return m_frames; }
    // What was drawn since the start of the current frame (or since ClearDrawn).
    const std::vector<DrawnQuad>& Quads() const { return m_quads; }
    const std::vector<DrawnTriple>& Triples() const { return m_triples; }
    const std::vector<DrawnLine>& Lines() const { return m_lines; }
    const std::vector<Clear>& Clears() const { return m_clears; }
    void ClearDrawn();
    // The transform last set (x, y, dx, dy, rot, hscale, vscale).
    const float* Transform() const { return m_transform; }
    // Depth of open scenes (0 between frames).
    int SceneDepth() const { return static_cast<int>(m_sceneStack.size()); }
    // Render targets made and not freed yet.
    std::size_t LiveTargets() const { return m_targets.size(); }

    // Loads as every engine does, and counts the requests by name.
    void* Resource_Load(const char* filename, std::uint32_t* size = nullptr) override;
    // How often Resource_Load was asked for `filename` (the name exactly as given). Resource_Load runs on the
    // engine's own thread only (the picture workers read files through picture_file, never through it), so the
    // counts need no lock; ask from that thread.
    int ResourceLoads(const std::string& filename) const;
    // A picture named to Texture_Prefetch: its name, its use, and whether the engine was initiated then.
    struct NamedPicture {
        std::string name;
        PictureUse use;
        bool initiated;
    };
    // Names as every engine does, and records the names in the order they came.
    void Texture_Prefetch(const std::vector<std::string>& filenames, PictureUse use) override;
    // The names given for one use, in the order given.
    std::vector<std::string> Prefetched(PictureUse use) const;
    void ClearPrefetched() { m_namedPictures.clear(); }
    const std::vector<NamedPicture>& NamedPictures() const { return m_namedPictures; }

private:
    // One input event; events are queued per frame, the front batch applies to the next frame.
    struct InputEvent {
        enum Kind { KEY_DOWN, KEY_UP, TYPED, MOVE } kind;
        int key = 0;
        int ch = 0;
        float x = 0, y = 0;
    };
    std::vector<InputEvent>& Batch(std::size_t index);
    HTARGET CurrentTarget() const { return m_sceneStack.empty() ? 0 : m_sceneStack.back(); }

    bool m_initiated = false;
    bool m_initiateFails = false;
    float m_frameTime = 1.0f / 60.0f;
    float m_time = 0, m_delta = 0;
    int m_frames = 0;
    int m_maxFrames = 100000;
    float m_mouseX = 0, m_mouseY = 0;
    int m_wheel = 0, m_pendingWheel = 0;
    int m_typedKey = 0, m_typedChar = 0;
    std::deque<std::vector<InputEvent>> m_pending;
    bool m_keyHeld[256] = {};
    bool m_keyDown[256] = {};
    bool m_keyUp[256] = {};
    std::vector<HTARGET> m_sceneStack;
    std::map<std::string, int> m_loads;
    std::vector<NamedPicture> m_namedPictures;
    std::map<HTARGET, HTEXTURE> m_targets;
    HTARGET m_nextTarget = 1;
    std::vector<DrawnQuad> m_quads;
    std::vector<DrawnTriple> m_triples;
    std::vector<DrawnLine> m_lines;
    std::vector<Clear> m_clears;
    float m_transform[7] = {};
};
