// The recording test engine: scripted frames and input, recorded drawing, CPU textures.
#include "RecordingEngine.h"

#include "platform/os/StopSignals.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace {
// Install hands this to hgeSetFactory; each call makes a fresh engine.
Engine* MakeRecordingEngine() { return new RecordingEngine(); }
} // namespace

Engine* hgeCurrentInstance(); // EngineFactory.cpp

// A fixed seed, so every run draws the same random numbers.
RecordingEngine::RecordingEngine() { Random_Seed(12345); }

void RecordingEngine::Install() { hgeSetFactory(&MakeRecordingEngine); }

// Null when there is no current instance or it is some other kind of engine.
RecordingEngine* RecordingEngine::Instance() { return dynamic_cast<RecordingEngine*>(hgeCurrentInstance()); }

bool RecordingEngine::System_Initiate() {
    if (m_initiateFails) return false;
    m_initiated = true;
    // Each initiate restarts the clock at zero.
    m_time = 0;
    return true;
}

void RecordingEngine::System_Shutdown() {
    // Channels are stopped while the engine still counts as initiated.
    Channel_StopAll();
    m_initiated = false;
}

bool RecordingEngine::System_Start() {
    // Without a frame callback no frame runs at all.
    if (!m_funcStates.count(HGE_FRAMEFUNC)) return false;
    // As the real engine: a stop signal (noted by the handlers the program installs) ends the loop after the
    // frame in which it is seen.
    for (int i = 0; i < m_maxFrames; ++i)
        if (Frame() || os::TakeStopRequest()) break;
    // True whether the loop ended by a quit, a stop signal or the frame limit.
    return true;
}

void* RecordingEngine::Resource_Load(const char* filename, std::uint32_t* size) {
    // Counted before loading, so a failed load counts too; a null name is passed on uncounted.
    if (filename) ++m_loads[filename];
    return EngineBase::Resource_Load(filename, size);
}

int RecordingEngine::ResourceLoads(const std::string& filename) const {
    const auto found = m_loads.find(filename);
    return found == m_loads.end() ? 0 : found->second;
}

void RecordingEngine::Texture_Prefetch(const std::vector<std::string>& filenames, PictureUse use) {
    // Records whether System_Initiate had run, so a test can tell prefetches made before it from
    // those made after.
    for (const std::string& name : filenames) m_namedPictures.push_back({name, use, m_initiated});
    EngineBase::Texture_Prefetch(filenames, use);
}

std::vector<std::string> RecordingEngine::Prefetched(PictureUse use) const {
    std::vector<std::string> names;
    for (const NamedPicture& named : m_namedPictures)
        if (named.use == use) names.push_back(named.name);
    return names;
}

bool RecordingEngine::System_Snapshot(const char* /*pngPath*/) {
    System_Log("The recording engine has no screen to take a snapshot of");
    return false;
}

// Rounded to the nearest whole number: a delta of 1/60 gives 60.0 + 0.5, so 60; before the first
// frame the delta is 0 and so is the answer.
int RecordingEngine::Timer_GetFPS() { return m_delta > 0 ? static_cast<int>(1.0f / m_delta + 0.5f) : 0; }

// ---------------------------------------------------------------------------------------------------------------
// Frames and input
// ---------------------------------------------------------------------------------------------------------------

std::vector<RecordingEngine::InputEvent>& RecordingEngine::Batch(std::size_t index) {
    while (m_pending.size() <= index) m_pending.emplace_back();
    // Grows the queue so the batch exists; on an empty queue, Batch(1) first adds an empty batch 0
    // for the next frame.
    return m_pending[index];
}

void RecordingEngine::PressKey(int key) { Batch(0).push_back({InputEvent::KEY_DOWN, key}); }
void RecordingEngine::ReleaseKey(int key) { Batch(0).push_back({InputEvent::KEY_UP, key}); }
// A typed key also counts as pressed in its frame but never as held.
void RecordingEngine::TypeKey(int vkCode, int ch) { Batch(0).push_back({InputEvent::TYPED, vkCode, ch}); }

void RecordingEngine::Click(float x, float y) {
    // The move and the press share the next frame's batch, joining any input already queued there;
    // the release waits one frame more.
    Batch(0).push_back({InputEvent::MOVE, 0, 0, x, y});
    Batch(0).push_back({InputEvent::KEY_DOWN, vk::LBUTTON});
    Batch(1).push_back({InputEvent::KEY_UP, vk::LBUTTON});
}

bool RecordingEngine::Frame() {
    // Down and up flags last one frame, while held keys carry over until a release.
    std::fill(std::begin(m_keyDown), std::end(m_keyDown), false);
    std::fill(std::begin(m_keyUp), std::end(m_keyUp), false);
    m_typedKey = m_typedChar = 0;
    // Wheel steps queued since the last frame show in this frame only.
    m_wheel = m_pendingWheel;
    m_pendingWheel = 0;
    if (!m_pending.empty()) {
        for (const InputEvent& e : m_pending.front()) {
            // Only the low byte indexes the 256-entry tables, so 0x141 lands on 0x41.
            const int k = e.key & 0xFF;
            switch (e.kind) {
            case InputEvent::KEY_DOWN:
                m_keyDown[k] = true;
                m_keyHeld[k] = true;
                break;
            case InputEvent::KEY_UP:
                m_keyUp[k] = true;
                m_keyHeld[k] = false;
                break;
            case InputEvent::TYPED:
                m_typedKey = e.key;
                m_typedChar = e.ch;
                m_keyDown[k] = true;
                break;
            case InputEvent::MOVE:
                m_mouseX = e.x;
                m_mouseY = e.y;
                break;
            }
        }
        // One batch per frame; later batches wait for later frames.
        m_pending.pop_front();
    }
    // The delta is always the fixed frame time, never measured.
    m_delta = m_frameTime;
    m_time += m_frameTime;
    ++m_frames;
    // Cleared before the callbacks run, so the recorded lists hold this frame's drawing only.
    ClearDrawn();
    const bool quit = RunUpdate();
    // A frame that asks to quit draws nothing.
    if (!quit) CallFunc(HGE_RENDERFUNC);
    return quit;
}

void RecordingEngine::RestoreGraphics() { CallFunc(HGE_GFXRESTOREFUNC); }

void RecordingEngine::Input_GetMousePos(float* x, float* y) {
    if (x) *x = m_mouseX;
    if (y) *y = m_mouseY;
}

void RecordingEngine::Input_SetMousePos(float x, float y) {
    m_mouseX = x;
    m_mouseY = y;
}

// Keys outside 0 to 255 read as false here rather than being masked as Frame masks them.
bool RecordingEngine::Input_KeyDown(int key) { return key >= 0 && key < 256 && m_keyDown[key]; }
bool RecordingEngine::Input_KeyUp(int key) { return key >= 0 && key < 256 && m_keyUp[key]; }
bool RecordingEngine::Input_GetKeyState(int key) { return key >= 0 && key < 256 && m_keyHeld[key]; }

// ---------------------------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------------------------

void RecordingEngine::ClearDrawn() {
    m_quads.clear();
    m_triples.clear();
    m_lines.clear();
    m_clears.clear();
}

bool RecordingEngine::Gfx_BeginScene(HTARGET target) {
    // Target 0, the screen, is always accepted; an unknown target opens no scene.
    if (target && !m_targets.count(target)) return false;
    m_sceneStack.push_back(target);
    return true;
}

void RecordingEngine::Gfx_EndScene() {
    // An end with no open scene does nothing.
    if (!m_sceneStack.empty()) m_sceneStack.pop_back();
}

void RecordingEngine::Gfx_Clear(std::uint32_t color) {
    const HTARGET target = CurrentTarget();
    // Every clear is recorded; on a target its texture's pixels are also filled with the colour.
    m_clears.push_back({color, target});
    if (target) {
        if (TextureData* t = FindTexture(m_targets[target])) std::fill(t->pixels.begin(), t->pixels.end(), color);
    }
}

void RecordingEngine::Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color, float) {
    m_lines.push_back({x1, y1, x2, y2, color, CurrentTarget()});
}

void RecordingEngine::Gfx_RenderStrip(const float* points, int count, std::uint32_t color, float z) {
    if (!points) return;
    // Points are x, y pairs, so count points give count - 1 lines: 3 points (6 floats) give 2
    // lines, and fewer than 2 give none.
    for (int i = 1; i < count; ++i)
        Gfx_RenderLine(points[(i - 1) * 2], points[(i - 1) * 2 + 1], points[i * 2], points[i * 2 + 1], color, z);
}

void RecordingEngine::Gfx_RenderTriple(const Triple* triple) {
    if (triple) m_triples.push_back({*triple, CurrentTarget()});
}

void RecordingEngine::Gfx_RenderQuad(const Quad* quad) {
    if (quad) m_quads.push_back({*quad, CurrentTarget()});
}

void RecordingEngine::Gfx_RenderRect(float cx, float cy, float w, float h, std::uint32_t color) {
    // An outline centred on (cx, cy): cx = 10 and w = 4 span x from 8 to 12.
    const float x1 = cx - w * 0.5f, y1 = cy - h * 0.5f, x2 = cx + w * 0.5f, y2 = cy + h * 0.5f;
    Gfx_RenderLine(x1, y1, x2, y1, color);
    Gfx_RenderLine(x2, y1, x2, y2, color);
    Gfx_RenderLine(x2, y2, x1, y2, color);
    Gfx_RenderLine(x1, y2, x1, y1, color);
}

void RecordingEngine::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
    const float t[7] = {x, y, dx, dy, rot, hscale, vscale};
    // Kept in argument order so Transform() reads back x, y, dx, dy, rot, hscale, vscale.
    std::copy(std::begin(t), std::end(t), m_transform);
}

// ---------------------------------------------------------------------------------------------------------------
// Render targets: a texture that drawing is recorded against
// ---------------------------------------------------------------------------------------------------------------

HTARGET RecordingEngine::Target_Create(int width, int height, bool) {
    const HTEXTURE tex = NewTexture(width, height, true);
    // No texture, no target, and no id is used up.
    if (!tex) return 0;
    // Ids count up from 1 and are never reused, leaving 0 for the screen.
    const HTARGET id = m_nextTarget++;
    m_targets[id] = tex;
    return id;
}

HTARGET RecordingEngine::Target_CreateScreen(int width, int height, bool zbuffer) {
    // A screen target is recorded like any other target.
    return Target_Create(width, height, zbuffer);
}

void RecordingEngine::Target_Free(HTARGET target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    // Freeing a target frees its texture; an unknown target is ignored.
    Texture_Free(it->second);
    m_targets.erase(it);
}

HTEXTURE RecordingEngine::Target_GetTexture(HTARGET target) {
    auto it = m_targets.find(target);
    // 0 for a target not made or already freed.
    return it == m_targets.end() ? 0 : it->second;
}
